// The composition panel: the modeless dialog through which the user builds a composition. Its
// left half lists the finished image and the sources with the image commands (open, close, move
// up, move down, display); its right half holds the composition settings, validated and written
// into the document by Apply. Every change that alters the finished image composes it again
// under the wait cursor and, by each command's own rule, updates the document's views.
//
// The main window owns the panel's window; the view constructs the panel, calls Create() (the
// window stays hidden), shows it at its first update and with ShowRestore() on its command, and
// forwards File Open, File Close and the move keys to the slots below.
#pragma once

#include <QDialog>

#include "dialogs/field_rules.h"

class CTavelinDoc;
class ImageSlot;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QMimeData;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

class CCompositionPanel : public QDialog {
    Q_OBJECT

  public:
    // `mainFrame` owns the panel's window; `doc` outlives the panel and is never null.
    CCompositionPanel(QWidget* mainFrame, CTavelinDoc* doc);
    ~CCompositionPanel() override;

    // Fills the list and the fields from the document (once); the window stays hidden. Returns
    // true when the window is ready.
    bool Create();

    // Shows what the document holds: its rows, counts and settings. The view calls it when the
    // document has been emptied (File New); unapplied edits in the fields are dropped.
    void RefreshFromDocument();

    // Shows the panel, restores it from minimized and activates it.
    void ShowRestore();

    // Opens `paths` as the "開く" button opens the files chosen: each file that cannot be loaded
    // is named in a message; the last one that loads is displayed and the sources recomposed.
    void OpenImageFiles(const QStringList& paths);
    // The local files a drag carries (empty when it carries none): what a drop on the panel or
    // the main window opens.
    static QStringList DroppedFiles(const QMimeData* mime);
    // Opens what was dropped on the panel or the main window: a job dropped alone is handed on
    // (jobDropped), anything else opens as "開く" opens the files chosen.
    void OpenDroppedFiles(const QStringList& paths);

    // The panel stays open: Enter and Esc do nothing (the close box only hides).
    void accept() override {}
    void reject() override {}

  signals:
    // "印刷(&P)...": the panel has no print command of its own; the main window connects this
    // to the view's print command.
    void printRequested();
    // "印刷用に書き出し...": the main window connects this to its print-ready export command.
    void exportRequested();
    // A job was dropped alone: the main window opens it in place of the composition.
    void jobDropped(const QString& path);

  public slots:
    void OnOpenImages();
    void OnCloseImages();
    void OnMoveUp();
    void OnMoveDown();
    void OnDisplayImage();
    void OnResetSettings();
    void OnApplySettings();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the panel are opened once the drop has finished.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildControls();
    void OnInitDialog();
    void RefreshImageList();
    void InsertImageRow(int row, const ImageSlot& slot);
    // Widens the list's columns to their headings and rows.
    void FitColumns();
    // "↑" and "↓": the selected image changes places with its neighbour above or below.
    enum class Direction { Up, Down };
    void MoveSelectedRow(Direction direction);
    // Moves source row `from` to row `to` (rows of the list; row 0 is the finished image), as
    // that many presses of the up or down button would, and recomposes once; the moved row is
    // selected where it lands.
    void MoveRowTo(int from, int to);
    // The row an item drag from the list carries; -1 for any other drag.
    int DraggedRow(const QMimeData* mime) const;
    // Swaps list rows `upper` and `upper` + 1 with their two sources.
    void SwapWithNextRow(int upper);
    bool ComposeWithWaitCursor(bool dropWhenNoSources = false);

    void OnImageListItemChanged();
    void OnImageListDblClk();
    void OnLensSettingChanged();
    void OnFinishedWidthChanged();
    void OnFinishedHeightChanged();

    // The settings fields as texts and selections, and the linked fields written back.
    PanelFields ReadFields() const;
    void WriteLinkedFields(const PanelFields& fields);
    void UpdateFieldColour(QLineEdit* edit, int id);

    bool IsRowSelected(int row) const;
    int FirstSelectedRow() const;
    void SelectRow(int row);
    void FocusControl(int id);
    int SourceCount() const;

    CTavelinDoc* const m_pDoc;
    bool m_created = false;

    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
    QPushButton* m_display = nullptr;
    QLineEdit* m_sourceCount = nullptr;
    QLineEdit* m_maxWidth = nullptr;
    QLineEdit* m_maxHeight = nullptr;
    QComboBox* m_lensDirection = nullptr;
    QLineEdit* m_pixelsPerLens = nullptr;
    QLineEdit* m_lensPitch = nullptr;
    QLineEdit* m_finishedWidth = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QLineEdit* m_finishedHeight = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QCheckBox* m_aspectLink = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
};
