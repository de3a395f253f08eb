#include "dialogs/size_calculator_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_support.h"
#include "dialogs/field_rules.h"

namespace {

// Dialog 141, in dialog units.
constexpr int kDialogWidth = 278;
constexpr int kDialogHeight = 163;

}  // namespace

CSizeCalculatorDialog::CSizeCalculatorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QString::number(dlg::kCalculatorDialog));
    setWindowTitle(UiText(txt::kCalculatorTitle));
    setModal(true);
    dlg::TemplateBuilder t(this, kDialogWidth, kDialogHeight);
    const QStringList units = {UiText(txt::kMillimetres), UiText(txt::kCentimetres),
                               UiText(txt::kInches)};

    // The controls in template order, which is also the tab order.
    t.Group(UiText(txt::kLensGroup), 8, 4, 264, 68);
    t.Label(UiText(txt::kCalculatorLensPitchLabel), 16, 20, 40, 8);
    m_lensPitch = t.Edit(dlg::kLensPitch, 60, 20, 48, 12, 6, false);
    t.Label(UiText(txt::kLpi), 112, 20, 28, 8);
    t.Label(UiText(txt::kCalculatorLensDirectionLabel), 16, 36, 40, 8);
    m_lensDirection =
        t.DropDownList(dlg::kLensDirection,
                       {UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)}, 60, 36, 48);
    t.Label(UiText(txt::kCalculatorPixelsPerLensLabel), 16, 52, 40, 8);
    m_pixelsPerLens = t.Edit(dlg::kPixelsPerLens, 60, 52, 48, 12, 2, true);
    t.Label(UiText(txt::kPixels), 112, 52, 28, 8);

    t.Group(UiText(txt::kFinishedSizeGroup), 8, 80, 116, 52);
    t.Label(UiText(txt::kWidthLabel), 16, 96, 12, 8);
    m_finishedWidth = t.Edit(dlg::kFinishedWidth, 32, 96, 48, 12, 7, false);
    m_widthUnit = t.DropDownList(dlg::kWidthUnit, units, 84, 96, 32);
    t.Label(UiText(txt::kHeightLabel), 16, 112, 12, 8);
    m_finishedHeight = t.Edit(dlg::kFinishedHeight, 32, 112, 48, 12, 7, false);
    m_heightUnit = t.DropDownList(dlg::kHeightUnit, units, 84, 112, 32);
    QPushButton* toPixels = t.Button(UiText(txt::kImageSizeFromFinishedButton),
                                     dlg::kImageSizeFromFinished, 128, 92, 24, 12);
    QPushButton* toSize = t.Button(UiText(txt::kFinishedFromImageSizeButton),
                                   dlg::kFinishedFromImageSize, 128, 112, 24, 12);

    t.Group(UiText(txt::kSourceSizeGroup), 156, 80, 116, 52);
    t.Label(UiText(txt::kWidthLabel), 164, 96, 12, 8);
    m_imageWidth = t.Edit(dlg::kMaxWidth, 180, 96, 48, 12, 7, true);
    t.Label(UiText(txt::kPixels), 232, 96, 28, 8);
    t.Label(UiText(txt::kHeightLabel), 164, 112, 12, 8);
    m_imageHeight = t.Edit(dlg::kMaxHeight, 180, 112, 48, 12, 7, true);
    t.Label(UiText(txt::kPixels), 232, 112, 28, 8);
    QPushButton* close =
        t.Button(UiText(txt::kCalculatorCloseButton), dlg::kCalculatorClose, 116, 140, 48, 16);

    connect(toPixels, &QPushButton::clicked, this,
            &CSizeCalculatorDialog::OnImageSizeFromFinishedSize);
    connect(toSize, &QPushButton::clicked, this,
            &CSizeCalculatorDialog::OnFinishedSizeFromImageSize);
    connect(close, &QPushButton::clicked, this, &CSizeCalculatorDialog::OnCalculatorClose);

    // Both units start at "mm"; the lens direction starts with no selection.
    m_widthUnit->setCurrentIndex(kUnitMillimetre);
    m_heightUnit->setCurrentIndex(kUnitMillimetre);
}

void CSizeCalculatorDialog::keyPressEvent(QKeyEvent* event) {
    if (!dlg::HandleEnterAndEscape(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

void CSizeCalculatorDialog::OnImageSizeFromFinishedSize() {
    ImageSizeFromFinishedSize(m_finishedWidth, m_widthUnit, m_imageWidth);
    ImageSizeFromFinishedSize(m_finishedHeight, m_heightUnit, m_imageHeight);
}

void CSizeCalculatorDialog::OnFinishedSizeFromImageSize() {
    FinishedSizeFromImageSize(m_imageWidth, m_widthUnit, m_finishedWidth);
    FinishedSizeFromImageSize(m_imageHeight, m_heightUnit, m_finishedHeight);
}

void CSizeCalculatorDialog::OnCalculatorClose() {
    QDialog::accept();
}

void CSizeCalculatorDialog::ImageSizeFromFinishedSize(QLineEdit* sizeField, QComboBox* unitField,
                                                      QLineEdit* pixelField) {
    const std::string pixels = ::ImageSizeFromFinishedSize(
        m_lensPitch->text().toStdString(), m_pixelsPerLens->text().toStdString(),
        sizeField->text().toStdString(), unitField->currentIndex());
    pixelField->setText(QString::fromStdString(pixels));
}

void CSizeCalculatorDialog::FinishedSizeFromImageSize(QLineEdit* pixelField, QComboBox* unitField,
                                                      QLineEdit* sizeField) {
    const FinishedSizeText size = ::FinishedSizeFromImageSize(
        m_lensPitch->text().toStdString(), m_pixelsPerLens->text().toStdString(),
        pixelField->text().toStdString(), unitField->currentIndex());
    if (size.unitReset) {
        unitField->setCurrentIndex(kUnitMillimetre);
    }
    sizeField->setText(QString::fromStdString(size.text));
}
