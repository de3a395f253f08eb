#include "dialogs/size_calculator_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_support.h"
#include "dialogs/field_rules.h"

namespace {

// Dialog 141, in dialog units.
constexpr int kDialogWidth = 278;
constexpr int kDialogHeight = 163;
constexpr int kComboHeight = 12;

}  // namespace

CSizeCalculatorDialog::CSizeCalculatorDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QString::number(dlg::kCalculatorDialog));
    setWindowTitle(QStringLiteral("仕上がりサイズと画像サイズの計算"));
    setModal(true);
    const QFont font = dlg::DialogFont();
    setFont(font);
    const dlg::DialogUnits du(font);
    setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));

    const auto group = [&](const QString& title, int x, int y, int w, int h) {
        auto* box = new QGroupBox(title, this);
        dlg::Place(box, 0, du.Rect(x, y, w, h));
    };
    const auto label = [&](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        dlg::Place(l, 0, du.Rect(x, y, w, h));
    };
    const auto edit = [&](int id, int x, int y, int w, int h, int maxChars, bool digitsOnly) {
        auto* e = new QLineEdit(this);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setValidator(new dlg::TypingLimitValidator(e, maxChars, digitsOnly));
        dlg::Place(e, id, du.Rect(x, y, w, h));
        return e;
    };
    const auto combo = [&](int id, const QStringList& items, int x, int y, int w) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->setCurrentIndex(-1);
        dlg::Place(c, id, du.Rect(x, y, w, kComboHeight));
        return c;
    };
    const auto button = [&](const QString& text, int id, int x, int y, int w, int h) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        dlg::Place(b, id, du.Rect(x, y, w, h));
        return b;
    };
    const QStringList units = {QStringLiteral("mm"), QStringLiteral("cm"),
                               QStringLiteral("インチ")};

    // The controls in template order, which is also the tab order.
    group(QStringLiteral("レンズ"), 8, 4, 264, 68);
    label(QStringLiteral("レンズの目幅"), 16, 20, 40, 8);
    m_lensPitch = edit(dlg::kLensPitch, 60, 20, 48, 12, 6, false);
    label(QStringLiteral("LPI"), 112, 20, 28, 8);
    label(QStringLiteral("レンズの方向"), 16, 36, 40, 8);
    m_lensDirection = combo(dlg::kLensDirection,
                            {QStringLiteral("縦ライン"), QStringLiteral("横ライン")}, 60, 36, 48);
    label(QStringLiteral("レンズあたり"), 16, 52, 40, 8);
    m_pixelsPerLens = edit(dlg::kPixelsPerLens, 60, 52, 48, 12, 2, true);
    label(QStringLiteral("ピクセル"), 112, 52, 28, 8);

    group(QStringLiteral("仕上がりサイズ"), 8, 80, 116, 52);
    label(QStringLiteral("幅"), 16, 96, 12, 8);
    m_finishedWidth = edit(dlg::kFinishedWidth, 32, 96, 48, 12, 7, false);
    m_widthUnit = combo(dlg::kWidthUnit, units, 84, 96, 32);
    label(QStringLiteral("高さ"), 16, 112, 12, 8);
    m_finishedHeight = edit(dlg::kFinishedHeight, 32, 112, 48, 12, 7, false);
    m_heightUnit = combo(dlg::kHeightUnit, units, 84, 112, 32);
    QPushButton* toPixels =
        button(QStringLiteral("→"), dlg::kImageSizeFromFinished, 128, 92, 24, 12);
    QPushButton* toSize =
        button(QStringLiteral("←"), dlg::kFinishedFromImageSize, 128, 112, 24, 12);

    group(QStringLiteral("合成元画像のサイズ"), 156, 80, 116, 52);
    label(QStringLiteral("幅"), 164, 96, 12, 8);
    m_imageWidth = edit(dlg::kMaxWidth, 180, 96, 48, 12, 7, true);
    label(QStringLiteral("ピクセル"), 232, 96, 28, 8);
    label(QStringLiteral("高さ"), 164, 112, 12, 8);
    m_imageHeight = edit(dlg::kMaxHeight, 180, 112, 48, 12, 7, true);
    label(QStringLiteral("ピクセル"), 232, 112, 28, 8);
    QPushButton* close =
        button(QStringLiteral("閉じる(&X)"), dlg::kCalculatorClose, 116, 140, 48, 16);

    connect(toPixels, &QPushButton::clicked, this,
            &CSizeCalculatorDialog::OnImageSizeFromFinishedSize);
    connect(toSize, &QPushButton::clicked, this,
            &CSizeCalculatorDialog::OnFinishedSizeFromImageSize);
    connect(close, &QPushButton::clicked, this, &CSizeCalculatorDialog::OnCalculatorClose);

    // Both units start at "mm"; the lens direction starts with no selection.
    m_widthUnit->setCurrentIndex(0);
    m_heightUnit->setCurrentIndex(0);
}

void CSizeCalculatorDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the push button that has the focus; anywhere else it does nothing.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused != nullptr && focused->isEnabled() && event->modifiers() == Qt::NoModifier) {
            focused->click();
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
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
        unitField->setCurrentIndex(0);
    }
    sizeField->setText(QString::fromStdString(size.text));
}
