// Pieces the composition panel and the size calculator share: the dialog font, controls named by
// their ids and sized by their texts for the dialogs' layouts, edits that limit what the user
// types (but not what the program writes), and the composition step under the wait cursor.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/qt_resources.h"

class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class UiServices;

struct Reason;

// Paths are bytes on this system; the dialogs show them in the user's file-name encoding.
std::string PathBytes(const QString& path);
QString PathText(const std::string& bytes);

namespace dlg {

// The dialogs' font: 9-point "ＭＳ Ｐゴシック", or the proportional Japanese Gothic that stands in
// for it where it is not installed.
QFont DialogFont();

// The controls of the dialogs built from the resources, each named by its id (when it has one)
// and sized by what it holds rather than placed: the dialog lays them out, so that every text
// fits whatever font the desktop draws it in.
QLabel* MakeLabel(QWidget* parent, const QString& text);
// A push button; Enter presses it only while it has the focus (see HandleEnterAndEscape).
QPushButton* MakeButton(QWidget* parent, const QString& text, int id);
// A right-aligned edit as wide as `widthChars` digits; `maxChars` 0 leaves typing unlimited.
QLineEdit* MakeEdit(QWidget* parent, int id, int widthChars, int maxChars, bool digitsOnly,
                    bool readOnly = false);
// A drop-down list, nothing selected, as wide as its longest item.
QComboBox* MakeDropDownList(QWidget* parent, int id, const QStringList& items);

// Enter presses the push button that has the focus and does nothing anywhere else; Esc does
// nothing. Returns true when the key was one of the two (and is consumed).
bool HandleEnterAndEscape(QWidget* dialog, QKeyEvent* event);

// Limits what the user can type into an edit: at most `maxChars` characters (a text that the
// program made longer may still be shortened) and, for a digits-only edit, nothing but the
// digits 0 to 9. Texts the program sets are never cut.
class TypingLimitValidator : public QValidator {
    Q_OBJECT
  public:
    TypingLimitValidator(QLineEdit* edit, int maxChars, bool digitsOnly);
    State validate(QString& input, int& pos) const override;

  private:
    int maxChars_;
    bool digitsOnly_;
    int currentLength_ = 0;
};

// Whether `path` may be written: true when nothing is there (not even a dangling link), else the
// user's answer to whether it is replaced, asked about the name that is written, extension
// included, so that no existing file is replaced without asking.
bool MayReplace(QWidget* owner, const QString& path);

// Cuts every signal from the dialog's children to the dialog itself. A dialog's destructor calls
// it first: its fields outlive that part of the dialog, and hiding them as they go may still
// change one (an editable list takes its text back on losing the focus), which must not reach a
// slot of a dialog half destroyed.
void DisconnectChildren(QObject* dialog);

// Runs one composition step under the wait cursor. The cursor is ended on every path; an
// exception out of the step counts as a failure. A failure shows the warning "仕上がりイメージの
// 合成に失敗しました。" while the cursor is still up. Returns the step's
// result.
bool ComposeUnderWaitCursor(UiServices& ui, QWidget* owner, const std::function<bool()>& step);

// The print-ready engine's reason in the interface's language; empty when nothing is refused.
QString UiReason(const Reason& reason);

// The printer resolutions the print-ready dialogs list, in dpi; any other can be typed.
const QStringList& ListedResolutions();

// A printer resolution as typed: "720" for both axes, or "1440x720", "1440 x 720", "1440×720"
// across and down. Nothing when it does not read or an axis lies outside 1 to 9600 dpi.
struct Resolution {
    int x = 0;
    int y = 0;
    bool twoAxes = false;  // typed as two numbers
};
std::optional<Resolution> ReadResolution(const QString& text);

}  // namespace dlg
