// Pieces the composition panel and the size calculator share: the dialog font and its dialog
// units, controls placed at dialog-unit rectangles with their ids as object names, edits that
// limit what the user types (but not what the program writes), and the composition step under
// the wait cursor.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;
class QWidget;
class UiServices;

namespace dlg {

// Caption of the program's message boxes.
inline QString AppCaption() {
    return QStringLiteral("tavelin");
}

// The dialogs' font: 9-point "ＭＳ Ｐゴシック", or the proportional Japanese Gothic that stands in
// for it where it is not installed.
QFont DialogFont();

// Dialog units of a font: horizontally a quarter of its average character width, vertically an
// eighth of its height, as dialog templates measure.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

  private:
    int baseX_;
    int baseY_;
};

// Sets the object name of a control to its id and places it at a rectangle in dialog units.
void Place(QWidget* control, int id, const QRect& rect);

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

// Runs one composition step under the wait cursor. The cursor is ended on every path; an
// exception out of the step counts as a failure. A failure shows the warning "仕上がりイメージの
// 合成に失敗しました。" while the cursor is still up. Returns the step's
// result.
bool ComposeUnderWaitCursor(UiServices& ui, QWidget* owner, const std::function<bool()>& step);

}  // namespace dlg
