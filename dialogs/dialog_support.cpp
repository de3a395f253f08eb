#include "dialogs/dialog_support.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include "image/muldiv.h"
#include "view/ui_services.h"

namespace dlg {

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("IPAGothic")});
    font.setPointSize(9);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded, as the dialog manager measures a font.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
    if (baseX_ < 1) {
        baseX_ = 1;
    }
    if (baseY_ < 1) {
        baseY_ = 1;
    }
}

int DialogUnits::X(int units) const {
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

void Place(QWidget* control, int id, const QRect& rect) {
    if (id > 0) {
        control->setObjectName(QString::number(id));
    }
    control->setGeometry(rect);
}

TypingLimitValidator::TypingLimitValidator(QLineEdit* edit, int maxChars, bool digitsOnly)
    : QValidator(edit), maxChars_(maxChars), digitsOnly_(digitsOnly) {
    currentLength_ = static_cast<int>(edit->text().size());
    // The length the edit holds now, whoever set it: typing is judged against it.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { currentLength_ = static_cast<int>(text.size()); });
}

QValidator::State TypingLimitValidator::validate(QString& input, int&) const {
    const int length = static_cast<int>(input.size());
    if (length > maxChars_ && length > currentLength_) {
        return Invalid;
    }
    if (digitsOnly_) {
        for (const QChar ch : input) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                return Invalid;
            }
        }
    }
    return Acceptable;
}

bool ComposeUnderWaitCursor(UiServices& ui, QWidget* owner, const std::function<bool()>& step) {
    ui.BeginWaitCursor();
    struct EndWait {
        UiServices& ui;
        ~EndWait() { ui.EndWaitCursor(); }
    } endWait{ui};

    bool ok = false;
    try {
        ok = step();
    } catch (...) {
        // Nothing may escape into the event loop: a step that throws (out of memory, say) has
        // failed like any other.
        ok = false;
    }
    // The step may have changed the cursor meanwhile.
    ui.RestoreWaitCursor();
    if (!ok) {
        ui.MessageBox(owner, QStringLiteral("仕上がりイメージの合成に失敗しました。"), AppCaption(),
                      UiServices::Icon::Warning);
    }
    return ok;
}

}  // namespace dlg
