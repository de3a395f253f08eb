/*
 * Converts between a finished print size and an image size in pixels, for a lens pitch in LPI and
 * a number of pixels per lens. The constructor builds the lens group, then the finished-size and
 * source-size groups with the two conversion buttons between them, then the close button. Each
 * button reads the lens values as currently typed and converts width and height separately,
 * through the free functions ::ImageSizeFromFinishedSize and ::FinishedSizeFromImageSize. Those
 * functions work on text and a unit index, and their text goes into the other group's fields.
 * Nothing is kept between clicks; the fields are the only state.
 */
#include "dialogs/size_calculator_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "dialogs/field_rules.h"

CSizeCalculatorDialog::CSizeCalculatorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QString::number(dlg::kCalculatorDialog));
    setWindowTitle(UiText(txt::kCalculatorTitle));
    setModal(true);
    setFont(dlg::DialogFont());
    // Each unit list's current index is what the conversions receive as the unit, so this order
    // sets which index means which unit.
    const QStringList units = {UiText(txt::kMillimetres), UiText(txt::kCentimetres),
                               UiText(txt::kInches)};
    const auto label = [](QWidget* parent, const char* text) {
        return dlg::MakeLabel(parent, UiText(text));
    };

    // The controls in template order, which is also the tab order; the layouts size them to
    // their texts in either language and in whatever font the desktop has.
    auto* lens = new QGroupBox(UiText(txt::kLensGroup), this);
    auto* lensGrid = new QGridLayout(lens);
    lensGrid->addWidget(label(lens, txt::kCalculatorLensPitchLabel), 0, 0);
    m_lensPitch = dlg::MakeEdit(lens, dlg::kLensPitch, 8, 6, false);
    lensGrid->addWidget(m_lensPitch, 0, 1);
    lensGrid->addWidget(label(lens, txt::kLpi), 0, 2);
    lensGrid->addWidget(label(lens, txt::kCalculatorLensDirectionLabel), 1, 0);
    m_lensDirection = dlg::MakeDropDownList(
        lens, dlg::kLensDirection, {UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)});
    // The direction list spans the field and unit columns, and is aligned left so it keeps its own
    // width.
    lensGrid->addWidget(m_lensDirection, 1, 1, 1, 2, Qt::AlignLeft);
    lensGrid->addWidget(label(lens, txt::kCalculatorPixelsPerLensLabel), 2, 0);
    m_pixelsPerLens = dlg::MakeEdit(lens, dlg::kPixelsPerLens, 8, 2, true);
    lensGrid->addWidget(m_pixelsPerLens, 2, 1);
    lensGrid->addWidget(label(lens, txt::kPixels), 2, 2);
    // The empty fourth column takes any extra width, keeping the three used columns packed at the
    // left.
    lensGrid->setColumnStretch(3, 1);

    auto* finished = new QGroupBox(UiText(txt::kFinishedSizeGroup), this);
    auto* finishedGrid = new QGridLayout(finished);
    finishedGrid->addWidget(label(finished, txt::kWidthLabel), 0, 0);
    m_finishedWidth = dlg::MakeEdit(finished, dlg::kFinishedWidth, 8, 7, false);
    finishedGrid->addWidget(m_finishedWidth, 0, 1);
    m_widthUnit = dlg::MakeDropDownList(finished, dlg::kWidthUnit, units);
    finishedGrid->addWidget(m_widthUnit, 0, 2);
    finishedGrid->addWidget(label(finished, txt::kHeightLabel), 1, 0);
    m_finishedHeight = dlg::MakeEdit(finished, dlg::kFinishedHeight, 8, 7, false);
    finishedGrid->addWidget(m_finishedHeight, 1, 1);
    m_heightUnit = dlg::MakeDropDownList(finished, dlg::kHeightUnit, units);
    finishedGrid->addWidget(m_heightUnit, 1, 2);
    QPushButton* toPixels = dlg::MakeButton(this, UiText(txt::kImageSizeFromFinishedButton),
                                            dlg::kImageSizeFromFinished);
    QPushButton* toSize = dlg::MakeButton(this, UiText(txt::kFinishedFromImageSizeButton),
                                          dlg::kFinishedFromImageSize);

    auto* source = new QGroupBox(UiText(txt::kSourceSizeGroup), this);
    auto* sourceGrid = new QGridLayout(source);
    sourceGrid->addWidget(label(source, txt::kWidthLabel), 0, 0);
    m_imageWidth = dlg::MakeEdit(source, dlg::kMaxWidth, 8, 7, true);
    sourceGrid->addWidget(m_imageWidth, 0, 1);
    sourceGrid->addWidget(label(source, txt::kPixels), 0, 2);
    sourceGrid->addWidget(label(source, txt::kHeightLabel), 1, 0);
    m_imageHeight = dlg::MakeEdit(source, dlg::kMaxHeight, 8, 7, true);
    sourceGrid->addWidget(m_imageHeight, 1, 1);
    sourceGrid->addWidget(label(source, txt::kPixels), 1, 2);
    QPushButton* close =
        dlg::MakeButton(this, UiText(txt::kCalculatorCloseButton), dlg::kCalculatorClose);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(toPixels);
    arrows->addWidget(toSize);
    arrows->addStretch();
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(finished);
    sizes->addLayout(arrows);
    sizes->addWidget(source);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lens);
    layout->addLayout(sizes);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The fixed size constraint sizes the dialog to its layout and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
        // Keys the helper does not handle get the ordinary dialog handling.
        QDialog::keyPressEvent(event);
    }
}

void CSizeCalculatorDialog::OnImageSizeFromFinishedSize() {
    ImageSizeFromFinishedSize(m_finishedWidth, m_widthUnit, m_imageWidth);
    // Width and height convert independently with the same lens values, each writing only its own
    // pixel field.
    ImageSizeFromFinishedSize(m_finishedHeight, m_heightUnit, m_imageHeight);
}

void CSizeCalculatorDialog::OnFinishedSizeFromImageSize() {
    FinishedSizeFromImageSize(m_imageWidth, m_widthUnit, m_finishedWidth);
    // Each axis is converted in its own unit, and each may reset that unit on its own.
    FinishedSizeFromImageSize(m_imageHeight, m_heightUnit, m_finishedHeight);
}

void CSizeCalculatorDialog::OnCalculatorClose() {
    // The close button accepts the dialog rather than rejecting it.
    QDialog::accept();
}

void CSizeCalculatorDialog::ImageSizeFromFinishedSize(QLineEdit* sizeField, QComboBox* unitField,
                                                      QLineEdit* pixelField) {
    // The lens pitch and pixels per lens are read again on every click, so editing them and
    // clicking again recomputes from the text now shown.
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
    // When the conversion reports a unit reset, the list goes back to mm before the text is
    // written, so the number shown is read in the unit shown.
    if (size.unitReset) {
        unitField->setCurrentIndex(kUnitMillimetre);
    }
    sizeField->setText(QString::fromStdString(size.text));
}
