/*
 * Implements the helpers the dialogs share: path conversions, the dialog font, control factories,
 * the Enter and Esc rule, the typing validator, the replace question, the guarded composition step
 * and resolution parsing. Each factory creates its control as a child of `parent`, names it by its
 * id when it has one, and leaves placement to the dialog's layout.
 */
#include "dialogs/dialog_support.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "base/muldiv.h"
#include "base/reason.h"
#include "base/units.h"
#include "dialogs/ui_services.h"

// QFile::encodeName uses the locale's file-name encoding, and PathText reverses it with
// decodeName, so a path read from the system converts back to the same bytes.
std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString PathText(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

namespace dlg {

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("IPAGothic")});
    font.setPointSize(9);
    return font;
}

namespace {
// An id of 0 or below leaves the control unnamed.
void Name(QWidget* control, int id) {
    if (id > 0) {
        control->setObjectName(QString::number(id));
    }
}
}  // namespace

QLabel* MakeLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, int id) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    Name(button, id);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id, int widthChars, int maxChars, bool digitsOnly,
                    bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(readOnly);
    // The validator is added only when something is to be limited. A digits-only edit with no
    // limit gets 32767, QLineEdit's own default maximum length.
    if (maxChars > 0 || digitsOnly) {
        edit->setValidator(
            new TypingLimitValidator(edit, maxChars > 0 ? maxChars : 32767, digitsOnly));
    }
    Name(edit, id);
    // The digits, the frame and the margins Qt keeps on each side of the text.
    const int digits = edit->fontMetrics().horizontalAdvance(QString(widthChars, QLatin1Char('0')));
    edit->setMinimumWidth(digits + 16);
    // The fixed vertical policy keeps the edit one line high, while the layout may still widen it
    // past its minimum width.
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return edit;
}

QComboBox* MakeDropDownList(QWidget* parent, int id, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    // addItems would select the first item; index -1 leaves the list empty-looking until the
    // dialog selects an entry.
    combo->setCurrentIndex(-1);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Name(combo, id);
    return combo;
}

bool HandleEnterAndEscape(QWidget* dialog, QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(dialog->focusWidget());
        // The keypad flag is masked out so that keypad Enter counts as plain. Shift+Enter or
        // Ctrl+Enter is still consumed but presses nothing.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (focused != nullptr && focused->isEnabled() && plain) {
            focused->click();
        }
        // Enter is consumed even when no button has the focus, so the caller stops it there.
        event->accept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return false;
}

TypingLimitValidator::TypingLimitValidator(QLineEdit* edit, int maxChars, bool digitsOnly)
    : QValidator(edit), maxChars_(maxChars), digitsOnly_(digitsOnly) {
    // Seeded from the edit's text at construction.
    currentLength_ = static_cast<int>(edit->text().size());
    // The length the edit holds now, whoever set it: typing is judged against it.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { currentLength_ = static_cast<int>(text.size()); });
}

QValidator::State TypingLimitValidator::validate(QString& input, int&) const {
    const int length = static_cast<int>(input.size());
    // A text over the limit is refused only when it grows. Example: maxChars 4 and the program
    // wrote "123456" (6); deleting to "12345" (5) is accepted, typing to "1234567" (7) is refused.
    if (length > maxChars_ && length > currentLength_) {
        return Invalid;
    }
    if (digitsOnly_) {
        // An empty text passes the loop, so the edit can be cleared. No Intermediate state is ever
        // returned.
        for (const QChar ch : input) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                return Invalid;
            }
        }
    }
    return Acceptable;
}

bool MayReplace(QWidget* owner, const QString& path) {
    const QFileInfo target(path);
    // exists() follows links and is false for a dangling one, which a write would still go
    // through.
    if (!target.exists() && !target.isSymLink()) {
        return true;
    }
    // Only the Yes button allows the write; any other answer refuses it.
    return Ui().MessageBox(owner, target.fileName() + UiText(txt::kAlreadyExists), AppCaption(),
                           UiServices::Icon::Warning, true) == UiServices::Button::Yes;
}

void DisconnectChildren(QObject* dialog) {
    // findChildren searches recursively, so nested controls are covered too. Only connections
    // aimed at the dialog are cut; those to other receivers stay.
    for (QObject* child : dialog->findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, dialog, nullptr);
    }
}

bool ComposeUnderWaitCursor(UiServices& ui, QWidget* owner, const std::function<bool()>& step) {
    ui.BeginWaitCursor();
    // The destructor ends the wait cursor on every way out, return or exception.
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
        ui.MessageBox(owner, LoadStringResource(IDS_COMPOSE_FAILED), AppCaption(),
                      UiServices::Icon::Warning);
    }
    return ok;
}

QString UiReason(const Reason& reason) {
    if (reason.empty()) {
        return QString();
    }
    // The detail's translated text is appended as the last value. Example: values {"A"} with a
    // detail gives {"A", detail text}, and nested details recurse the same way.
    std::vector<std::string> values = reason.values;
    if (reason.detail != nullptr) {
        values.push_back(UiReason(*reason.detail).toStdString());
    }
    return QString::fromStdString(FillReason(UiText(reason.text->text).toStdString(), values));
}

const QStringList& ListedResolutions() {
    static const QStringList listed = {QStringLiteral("300"),  QStringLiteral("360"),
                                       QStringLiteral("600"),  QStringLiteral("720"),
                                       QStringLiteral("1200"), QStringLiteral("1440"),
                                       QStringLiteral("2400"), QStringLiteral("2880")};
    return listed;
}

std::optional<Resolution> ReadResolution(const QString& text) {
    // One to six digits, optionally a second number after x, X or ×, with spaces allowed around
    // each part. "1440 x 720" gives 1440 and 720 with twoAxes set; "720" gives 720 on both axes.
    // "0" matches the pattern but fails the range check below.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,6})\\s*(?:[xX\u00D7]\\s*(\\d{1,6})\\s*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    Resolution resolution;
    resolution.twoAxes = match.hasCaptured(2);
    resolution.x = match.captured(1).toInt();
    resolution.y = resolution.twoAxes ? match.captured(2).toInt() : resolution.x;
    if (resolution.x < 1 || resolution.x > kMaxPrinterDpi || resolution.y < 1 ||
        resolution.y > kMaxPrinterDpi) {
        return std::nullopt;
    }
    return resolution;
}

}  // namespace dlg
