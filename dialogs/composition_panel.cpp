/*
 * Keeps a non-modal panel in step with a CTavelinDoc: a list of the document's source images and
 * the settings used to compose its finished image. Row 0 of the list always stands for the
 * finished image, and row k stands for m_sources[k-1]; the document's m_nDisplayIndex uses source
 * indices, so -1 is the finished row and selecting the displayed row means selecting index + 1.
 * Opening, dropping, closing and reordering images change m_sources, rebuild or patch the rows,
 * recompose through ComposeWithWaitCursor and refresh the views. Settings edits are copied into a
 * PanelFields, recomputed by free functions when focus leaves an edit, written back, and stored in
 * m_settings only by Apply. Create must run once, which installs drag handling and fills the list,
 * before the panel is used.
 */
#include "dialogs/composition_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataStream>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "dialogs/dialog_support.h"
#include "dialogs/document_work.h"
#include "dialogs/job_commands.h"
#include "dialogs/ui_services.h"
#include "document/device_context.h"
#include "document/tavelin_doc.h"

namespace {

// The background of the panel window's device context: the composite's unused area is white.
constexpr std::uint32_t kWindowBackground = 0x00FFFFFF;

// The image list: a report list whose double click anywhere, empty space included, is reported.
class ImageListWidget : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    // Set by the panel to show the selected row; when it is empty a double click does only what
    // the tree itself does.
    std::function<void()> onDoubleClick;

  protected:
    // The base handler runs first, so the row under the cursor is already selected when the
    // callback reads the selection; the callback runs even when the click hit no row.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTreeWidget::mouseDoubleClickEvent(event);
        if (onDoubleClick) {
            onDoubleClick();
        }
    }
};

}  // namespace

// Gives a titled window with minimize and close boxes. Only the controls are built here; drag
// handling, list headings and the field values wait for Create.
CCompositionPanel::CCompositionPanel(QWidget* mainFrame, CTavelinDoc* doc)
    : QDialog(mainFrame, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      m_pDoc(doc) {
    // Each control's object name is its dialog id written as a number; FocusControl finds controls
    // again by that name.
    setObjectName(QString::number(dlg::kPanelDialog));
    setWindowTitle(UiText(txt::kPanelTitle));
    setModal(false);
    BuildControls();
}

void CCompositionPanel::BuildControls() {
    setFont(dlg::DialogFont());
    const QStringList units = {UiText(txt::kMillimetres), UiText(txt::kCentimetres),
                               UiText(txt::kInches)};

    // The controls in template order, which is also the tab order; the layouts size them to
    // their texts in either language and in whatever font the desktop has.
    auto* images = new QGroupBox(UiText(txt::kImagesGroup), this);
    // A double click goes to OnImageListDblClk, which displays the selected row as the display
    // button does.
    auto* list = new ImageListWidget(images);
    list->onDoubleClick = [this] { OnImageListDblClk(); };
    m_list = list;
    m_list->setObjectName(QString::number(dlg::kImageList));
    // A flat list with one selected row at a time: no tree decoration, indentation, expanding or
    // in-place editing.
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    m_list->setItemsExpandable(false);
    m_list->setExpandsOnDoubleClick(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSortingEnabled(false);
    m_list->setAllColumnsShowFocus(true);
    // Wide enough for a camera's file name beside its row number; wider names scroll.
    m_list->setMinimumWidth(
        m_list->fontMetrics().horizontalAdvance(QStringLiteral("  1: IMG_00000000_000000.jpg")));
    m_open = dlg::MakeButton(images, UiText(txt::kOpenButton), dlg::kOpen);
    m_close = dlg::MakeButton(images, UiText(txt::kCloseButton), dlg::kClose);
    m_moveUp = dlg::MakeButton(images, UiText(txt::kMoveUpButton), dlg::kMoveUp);
    m_moveDown = dlg::MakeButton(images, UiText(txt::kMoveDownButton), dlg::kMoveDown);
    m_display = dlg::MakeButton(images, UiText(txt::kDisplayButton), dlg::kDisplay);
    auto* imageButtons = new QVBoxLayout;
    imageButtons->addWidget(m_open);
    imageButtons->addWidget(m_close);
    // Half a button's height of space separates the open and close buttons from the move buttons
    // and from the display button.
    imageButtons->addSpacing(m_open->sizeHint().height() / 2);
    imageButtons->addWidget(m_moveUp);
    imageButtons->addWidget(m_moveDown);
    imageButtons->addSpacing(m_open->sizeHint().height() / 2);
    imageButtons->addWidget(m_display);
    imageButtons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(imageButtons);

    auto* counts = new QGridLayout;
    // Each call puts a label, an edit and a unit label in a new row below the existing ones and
    // returns the edit. The three count edits are filled only by RefreshImageList.
    const auto countRow = [&](const char* label, int id, const char* unit) {
        const int row = counts->rowCount();
        counts->addWidget(dlg::MakeLabel(images, UiText(label)), row, 0);
        QLineEdit* edit = dlg::MakeEdit(images, id, 6, 0, true, true);
        counts->addWidget(edit, row, 1);
        counts->addWidget(dlg::MakeLabel(images, UiText(unit)), row, 2);
        return edit;
    };
    m_sourceCount = countRow(txt::kSourceCountLabel, dlg::kSourceCount, txt::kSheets);
    m_maxWidth = countRow(txt::kMaxWidthLabel, dlg::kMaxWidth, txt::kPixels);
    m_maxHeight = countRow(txt::kMaxHeightLabel, dlg::kMaxHeight, txt::kPixels);
    // An empty stretching fourth column keeps the three columns at their natural widths and pushed
    // to the left.
    counts->setColumnStretch(3, 1);
    auto* imagesLayout = new QVBoxLayout(images);
    imagesLayout->addLayout(listRow, 1);
    imagesLayout->addLayout(counts);

    auto* compose = new QGroupBox(UiText(txt::kComposeGroup), this);
    auto* fields = new QGridLayout;
    // The buddy lets the label's mnemonic move focus to its field.
    const auto fieldLabel = [&](const char* text, QWidget* buddy, int row) {
        QLabel* label = dlg::MakeLabel(compose, UiText(text));
        label->setBuddy(buddy);
        fields->addWidget(label, row, 0);
    };
    m_lensDirection = dlg::MakeDropDownList(
        compose, dlg::kLensDirection, {UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)});
    fieldLabel(txt::kPanelLensDirectionLabel, m_lensDirection, 0);
    // The list spans both the field column and the unit column, aligned left so that it is not
    // stretched across them.
    fields->addWidget(m_lensDirection, 0, 1, 1, 2, Qt::AlignLeft);
    m_pixelsPerLens = dlg::MakeEdit(compose, dlg::kPixelsPerLens, 6, 2, true);
    fieldLabel(txt::kPanelPixelsPerLensLabel, m_pixelsPerLens, 1);
    fields->addWidget(m_pixelsPerLens, 1, 1);
    fields->addWidget(dlg::MakeLabel(compose, UiText(txt::kPixels)), 1, 2);
    m_lensPitch = dlg::MakeEdit(compose, dlg::kLensPitch, 7, 6, false);
    fieldLabel(txt::kPanelLensPitchLabel, m_lensPitch, 2);
    fields->addWidget(m_lensPitch, 2, 1);
    fields->addWidget(dlg::MakeLabel(compose, UiText(txt::kLpi)), 2, 2);
    m_finishedWidth = dlg::MakeEdit(compose, dlg::kFinishedWidth, 7, 7, false);
    fieldLabel(txt::kFinishedWidthLabel, m_finishedWidth, 3);
    fields->addWidget(m_finishedWidth, 3, 1);
    m_widthUnit = dlg::MakeDropDownList(compose, dlg::kWidthUnit, units);
    fields->addWidget(m_widthUnit, 3, 2);
    m_finishedHeight = dlg::MakeEdit(compose, dlg::kFinishedHeight, 7, 7, false);
    fieldLabel(txt::kFinishedHeightLabel, m_finishedHeight, 4);
    fields->addWidget(m_finishedHeight, 4, 1);
    m_heightUnit = dlg::MakeDropDownList(compose, dlg::kHeightUnit, units);
    fields->addWidget(m_heightUnit, 4, 2);
    // Read into PanelFields::aspectLink, where the linking functions take it into account;
    // OnInitDialog turns it on.
    m_aspectLink = new QCheckBox(UiText(txt::kAspectLinkCheck), compose);
    m_aspectLink->setObjectName(QString::number(dlg::kAspectLink));
    fields->addWidget(m_aspectLink, 5, 0, 1, 3);
    m_reset = dlg::MakeButton(compose, UiText(txt::kResetButton), dlg::kReset);
    m_apply = dlg::MakeButton(compose, UiText(txt::kApplyButton), dlg::kApply);
    m_print = dlg::MakeButton(compose, UiText(txt::kPrintButton), dlg::kPrint);
    m_export = dlg::MakeButton(compose, UiText(txt::kPanelExportButton), dlg::kPanelExport);
    auto* applyRow = new QHBoxLayout;
    applyRow->addWidget(m_reset);
    applyRow->addWidget(m_apply);
    applyRow->addWidget(m_print);
    auto* composeLayout = new QVBoxLayout(compose);
    composeLayout->addLayout(fields);
    composeLayout->addStretch();
    composeLayout->addWidget(m_export);
    composeLayout->addLayout(applyRow);

    auto* panelLayout = new QHBoxLayout(this);
    panelLayout->addWidget(images, 1);
    panelLayout->addWidget(compose);

    // Commands.
    connect(m_open, &QPushButton::clicked, this, &CCompositionPanel::OnOpenImages);
    connect(m_close, &QPushButton::clicked, this, &CCompositionPanel::OnCloseImages);
    connect(m_moveUp, &QPushButton::clicked, this, &CCompositionPanel::OnMoveUp);
    connect(m_moveDown, &QPushButton::clicked, this, &CCompositionPanel::OnMoveDown);
    connect(m_display, &QPushButton::clicked, this, &CCompositionPanel::OnDisplayImage);
    connect(m_reset, &QPushButton::clicked, this, &CCompositionPanel::OnResetSettings);
    connect(m_apply, &QPushButton::clicked, this, &CCompositionPanel::OnApplySettings);
    // Print and export are not handled here; they are passed on as signals to whoever owns the
    // panel.
    connect(m_print, &QPushButton::clicked, this, &CCompositionPanel::printRequested);
    connect(m_export, &QPushButton::clicked, this, &CCompositionPanel::exportRequested);
    // Every selection change re-enables the image buttons to fit the selected row.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &CCompositionPanel::OnImageListItemChanged);

    // Linking: choosing an item in a list, or the focus leaving an edit (see eventFilter).
    connect(m_lensDirection, &QComboBox::activated, this, &CCompositionPanel::OnLensSettingChanged);
    connect(m_widthUnit, &QComboBox::activated, this, &CCompositionPanel::OnFinishedWidthChanged);
    connect(m_heightUnit, &QComboBox::activated, this, &CCompositionPanel::OnFinishedHeightChanged);
    // Typed values are linked when focus leaves the edit, not on each keystroke; eventFilter sends
    // each edit to its handler.
    for (QLineEdit* e : {m_pixelsPerLens, m_lensPitch, m_finishedWidth, m_finishedHeight}) {
        e->installEventFilter(this);
    }

    // The red text of a value outside its recommended range, re-evaluated as it is typed.
    const std::pair<QLineEdit*, int> coloured[] = {{m_lensPitch, dlg::kLensPitch},
                                                   {m_pixelsPerLens, dlg::kPixelsPerLens},
                                                   {m_finishedWidth, dlg::kFinishedWidth},
                                                   {m_finishedHeight, dlg::kFinishedHeight}};
    // The pair is copied into plain locals because a C++17 lambda cannot capture structured
    // bindings. The call after connect colours the text the edit already has.
    for (const auto& [field, id] : coloured) {
        QLineEdit* e = field;
        const int fieldId = id;
        connect(e, &QLineEdit::textChanged, this,
                [this, e, fieldId] { UpdateFieldColour(e, fieldId); });
        UpdateFieldColour(e, fieldId);
    }
}

CCompositionPanel::~CCompositionPanel() {
    // The edits lose the focus as the window goes; no linking may run on a panel being taken
    // apart.
    for (QLineEdit* e : {m_pixelsPerLens, m_lensPitch, m_finishedWidth, m_finishedHeight}) {
        // The filters are removed before the edits are destroyed, so a focus-out sent during
        // teardown never reaches the linking handlers.
        e->removeEventFilter(this);
    }
    // The viewport filter is installed only by OnInitDialog; removing a filter that was never
    // installed does nothing.
    m_list->viewport()->removeEventFilter(this);
}

// Only the first call initialises the panel. Later calls do nothing, and every call returns true.
bool CCompositionPanel::Create() {
    if (!m_created) {
        OnInitDialog();
        m_created = true;
    }
    return true;
}

void CCompositionPanel::OnInitDialog() {
    // Image files dropped anywhere on the panel are opened; rows dragged in the list move.
    setAcceptDrops(true);
    // InternalMove lets rows be dragged inside the list. eventFilter takes every drop that comes
    // from this list, so the list never moves a row by itself and m_sources stays in the same
    // order as the rows.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    // Columns as wide as their headings in the list's font, left-aligned.
    const QStringList headings = {UiText(txt::kFileNameHeading), UiText(txt::kImageWidthHeading),
                                  UiText(txt::kImageHeightHeading)};
    // The column count comes from the headings: file name, width and height.
    m_list->setColumnCount(static_cast<int>(headings.size()));
    m_list->setHeaderLabels(headings);
    QHeaderView* header = m_list->header();
    // With no stretching last column, the widths set by FitColumns stay as they are and long names
    // make the list scroll sideways.
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The columns are as wide as their headings and their rows: a file name shows whole
    // without dragging the column (see FitColumns).

    RefreshImageList();
    // Linking starts with the aspect link on. OnResetSettings then loads the fields from the
    // document's settings, after the list has been filled.
    m_aspectLink->setChecked(true);
    OnResetSettings();
}

// Rebuilds the rows and reloads the fields from the document, dropping any edits that have not
// been applied.
void CCompositionPanel::RefreshFromDocument() {
    RefreshImageList();
    OnResetSettings();
}

// Clears only the minimized state bit, so a maximized panel comes back maximized.
void CCompositionPanel::ShowRestore() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

void CCompositionPanel::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 only hide the panel; its rows and fields stay.
    hide();
    event->accept();
}

// Enter and Escape go to the shared dialog helper first. Only keys it does not take reach QDialog,
// where Escape would otherwise close the panel.
void CCompositionPanel::keyPressEvent(QKeyEvent* event) {
    if (!dlg::HandleEnterAndEscape(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

// Handles drag events on the list's viewport and focus leaving the four linked edits. Anything not
// taken by a drag is passed to QDialog::eventFilter.
bool CCompositionPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool onList = m_list != nullptr && watched == m_list->viewport();
    if (onList && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // A row of this list: taken here, before the list's own check of the drag's source.
        auto* drag = static_cast<QDropEvent*>(event);
        // Only a payload from this list whose row still matches is accepted here; file drags go on
        // to the panel's own dragEnterEvent.
        if (DraggedRow(drag->mimeData()) >= 0) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (onList && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const int from = DraggedRow(drop->mimeData());
        if (from >= 0) {
            // Over empty space indexAt gives an invalid index with row -1. For example, with the
            // finished row and three sources, a drop below the rows becomes row 3; MoveRowTo
            // clamps a drop on row 0 to row 1.
            int to = m_list->indexAt(drop->position().toPoint()).row();
            if (to < 0) {
                to = m_list->topLevelItemCount() - 1;  // below the last row
            }
            // Not a move for the list: it would remove the dragged row once the drag ends.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            MoveRowTo(from, to);
            return true;
        }
    }
    // Focus lost to a popup, such as an edit's context menu, does not count as leaving the field,
    // so no linking runs until the user really moves on.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_pixelsPerLens || watched == m_lensPitch) {
            OnLensSettingChanged();
        } else if (watched == m_finishedWidth) {
            OnFinishedWidthChanged();
        } else if (watched == m_finishedHeight) {
            OnFinishedHeightChanged();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The image list ----------------------------------------------------------------------

int CCompositionPanel::SourceCount() const {
    // The number of source images, which is the number of list rows minus the finished row once
    // the list is in step with the document.
    return static_cast<int>(m_pDoc->m_sources.size());
}

bool CCompositionPanel::IsRowSelected(int row) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item != nullptr && item->isSelected();
}

// Scans from the top. The list allows one selected row, so this is that row, or -1 when nothing is
// selected.
int CCompositionPanel::FirstSelectedRow() const {
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (IsRowSelected(row)) {
            return row;
        }
    }
    return -1;
}

// An index outside the rows, such as -1 or the row count, leaves the selection unchanged.
void CCompositionPanel::SelectRow(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr) {
        return;  // no such row: the selection stays as it is
    }
    // One selected row at a time; the keyboard continues from it.
    const QModelIndex index = m_list->indexFromItem(item);
    m_list->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without changing the selection made just before it.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Removing a selected row does not always report a selection change; the buttons follow the
    // selection made here in any case.
    OnImageListItemChanged();
}

// Rebuilds every row from the document: row 0 is the finished image and rows 1..n are the sources
// in order. Then it fills the three count edits, sizes the columns and selects the displayed
// image's row, which is row 0 when m_nDisplayIndex is -1.
void CCompositionPanel::RefreshImageList() {
    m_list->clear();
    m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{UiText(txt::kFinishedImageRow)}));
    const int n = SourceCount();
    for (int i = 0; i < n; ++i) {
        InsertImageRow(i + 1, m_pDoc->m_sources[static_cast<std::size_t>(i)]);
    }
    // The largest source width and height, shown in the count edits as unsigned numbers.
    const std::pair<int, int> maxSize = m_pDoc->GetMaxSourceSize();
    m_sourceCount->setText(QString::number(static_cast<unsigned>(n)));
    m_maxWidth->setText(QString::number(static_cast<unsigned>(maxSize.first)));
    m_maxHeight->setText(QString::number(static_cast<unsigned>(maxSize.second)));
    FitColumns();
    SelectRow(m_pDoc->m_nDisplayIndex + 1);
}

void CCompositionPanel::FitColumns() {
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
    }
}

// The row label is built from the row number and the file's title; a slot with no image shows 0 by
// 0. qMin turns an insert past the end into an append; for example, row 5 in a three-row list is
// inserted at position 3.
void CCompositionPanel::InsertImageRow(int row, const ImageSlot& slot) {
    const QString label = PathText(ImageRowLabel(row, FileTitle(slot.path)));
    const unsigned width = slot.image != nullptr ? static_cast<unsigned>(slot.image->Width()) : 0;
    const unsigned height = slot.image != nullptr ? static_cast<unsigned>(slot.image->Height()) : 0;
    auto* item =
        new QTreeWidgetItem(QStringList{label, QString::number(width), QString::number(height)});
    m_list->insertTopLevelItem(qMin(row, m_list->topLevelItemCount()), item);
    FitColumns();
}

// Returns the result of whichever document call runs under the wait cursor. With dropWhenNoSources
// and no sources left, the finished image is removed through RemoveSourceImage(-1) instead of
// being composed.
bool CCompositionPanel::ComposeWithWaitCursor(bool dropWhenNoSources) {
    return dlg::ComposeUnderWaitCursor(Ui(), this, [this, dropWhenNoSources] {
        if (dropWhenNoSources && m_pDoc->m_sources.empty()) {
            // Nothing left to compose: drop the finished image and its file.
            return m_pDoc->RemoveSourceImage(-1);
        }
        // The device context only supplies the background colour the composite is laid on.
        BackgroundOnlyDC dc(kWindowBackground);
        return m_pDoc->ComposeFinishedImage(dc, dlg::ComposeStepsInBackground(this));
    });
}

void CCompositionPanel::OnOpenImages() {
    const UiServices::FileDialogResult chosen =
        Ui().GetOpenFileNames(this, UiText(txt::kOpenFilter));
    // A cancelled file dialog opens nothing and leaves the document and views unchanged.
    if (!chosen.accepted) {
        return;
    }
    OpenImageFiles(chosen.paths);
}

// Keeps only URLs that name local files, in the order given. A null payload or one without URLs
// gives an empty list, which the drag handlers treat as refusal.
QStringList CCompositionPanel::DroppedFiles(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

// A drag with no local file is not accepted, so the cursor shows that the panel will not take it.
void CCompositionPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CCompositionPanel::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CCompositionPanel::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened after the drop has returned, so that the application the files came from is not
    // held while files load or a message waits for an answer.
    QMetaObject::invokeMethod(
        this, [this, paths] { OpenDroppedFiles(paths); }, Qt::QueuedConnection);
}

// A single job file dropped alone is passed on as jobDropped. A job file dropped together with
// other files is opened as an image like the rest.
void CCompositionPanel::OpenDroppedFiles(const QStringList& paths) {
    if (paths.size() == 1 && IsJobFileName(paths.first())) {
        emit jobDropped(paths.first());
        return;
    }
    OpenImageFiles(paths);
}

// Loads every path, then adopts the images that loaded in path order and reports each failure in
// its own message box.
void CCompositionPanel::OpenImageFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) {
        files.push_back(PathBytes(path));
    }
    // Read off the window's thread; then taken in, or named as unreadable, in their order.
    std::vector<dlg::LoadedImage> images = dlg::LoadImagesInBackground(this, files);
    // Holds the document index of the last adopted image, or -1 when none loaded; in that case the
    // rows, settings and composite are left untouched and only the views are updated.
    int last = -1;
    for (int k = 0; k < paths.size(); ++k) {
        const dlg::LoadedImage& image = images[static_cast<std::size_t>(k)];
        if (!image.tried) {
            break;  // cancelled: the files after this one were not read
        }
        if (!image.loaded) {
            Ui().MessageBox(this, paths[k] + UiText(txt::kCannotRead), AppCaption(),
                            UiServices::Icon::Error);
        } else {
            last = m_pDoc->AdoptSourceImage(image.slot);
        }
    }
    if (last != -1) {
        // The view shows the last file that loaded.
        m_pDoc->m_nDisplayIndex = last;
        RefreshImageList();
        // The order matters: the rows are rebuilt first, the finished size is derived from the new
        // sources, and only then are the fields reloaded, so they show the settings after the
        // derivation; composing comes last.
        m_pDoc->DeriveFinishedSize();
        OnResetSettings();
        ComposeWithWaitCursor();
    }
    m_pDoc->UpdateAllViews();
}

void CCompositionPanel::OnCloseImages() {
    const int n = m_list->topLevelItemCount();
    // The list holds only the finished row, so there is nothing to close.
    if (n - 1 < 1) {
        return;
    }
    // From the bottom up, so that the source index of every row still to visit stays valid.
    bool removed = false;
    for (int row = n - 1; row >= 1; --row) {
        if (IsRowSelected(row)) {
            // The removal call comes before the ||, so every selected row is removed even after an
            // earlier removal has succeeded.
            removed = m_pDoc->RemoveSourceImage(row - 1) || removed;
        }
    }
    if (!removed) {
        return;
    }
    const int count = SourceCount();
    // The display index is pulled back into range. For example, showing index 3 when two sources
    // are left makes it 1, and with none left it becomes -1, the finished image.
    if (count - 1 < m_pDoc->m_nDisplayIndex) {
        m_pDoc->m_nDisplayIndex = count - 1;
    }
    RefreshImageList();
    m_pDoc->DeriveFinishedSize();
    OnResetSettings();
    // true: once the last source is closed, the finished image is dropped instead of being
    // composed from nothing.
    ComposeWithWaitCursor(true);
    m_pDoc->UpdateAllViews();
}

// upper is a list row, and its source is upper-1. The lower row is taken out first so that upper
// still names the right item; both rows are then rebuilt from the swapped slots. For example,
// upper 2 swaps sources 1 and 2 and the rows 2 and 3.
void CCompositionPanel::SwapWithNextRow(int upper) {
    delete m_list->takeTopLevelItem(upper + 1);
    delete m_list->takeTopLevelItem(upper);
    // Whole slots change places with their ownership; the temporary frees nothing.
    std::vector<ImageSlot>& sources = m_pDoc->m_sources;
    const auto first = static_cast<std::size_t>(upper - 1);
    const ImageSlot temporary(sources[first]);
    sources[first] = sources[first + 1];
    sources[first + 1] = temporary;
    InsertImageRow(upper, sources[first]);
    InsertImageRow(upper + 1, sources[first + 1]);
    // The display index follows the image it showed.
    if (m_pDoc->m_nDisplayIndex == upper - 1) {
        m_pDoc->m_nDisplayIndex = upper;
    } else if (m_pDoc->m_nDisplayIndex == upper) {
        m_pDoc->m_nDisplayIndex = upper - 1;
    }
}

// Moves the selected row by one place. Afterwards the selection goes to the displayed image's row,
// wherever the moved row ends up.
void CCompositionPanel::MoveSelectedRow(Direction direction) {
    const bool up = direction == Direction::Up;
    m_list->setUpdatesEnabled(false);
    // The selected row is found before any row is taken out: taking out the selected row makes
    // the list select a neighbour, which must not move as well.
    const int row = FirstSelectedRow();
    const int n = m_list->topLevelItemCount();
    // Rows 0 and 1 never move up and the last row never moves down; a row beyond the document's
    // sources (left by an emptied document) never moves.
    const int upper = up ? row - 1 : row;
    // For example, with the finished row and three sources (n = 4), row 2 may move up with upper
    // 1, while row 3 may not move down because row 3 is above n - 2 = 2.
    const bool moved = (up ? row >= 2 : row >= 1 && row <= n - 2) && upper < SourceCount();
    if (moved) {
        SwapWithNextRow(upper);
    }
    SelectRow(m_pDoc->m_nDisplayIndex + 1);
    m_list->setUpdatesEnabled(true);
    // The views are updated only after a successful compose while they show the finished image,
    // the only image the reorder changes.
    if (moved && ComposeWithWaitCursor() && m_pDoc->m_nDisplayIndex == -1) {
        m_pDoc->UpdateAllViews();
    }
}

// Reads the first dragged cell from Qt's item-model drag format. A read error, a row that no
// longer exists, or a text that differs from that row's current text returns -1, so a stale or
// foreign payload is refused.
int CCompositionPanel::DraggedRow(const QMimeData* mime) const {
    const QString format = QStringLiteral("application/x-qabstractitemmodeldatalist");
    if (mime == nullptr || !mime->hasFormat(format)) {
        return -1;
    }
    // The list's own encoding: row, column and the item's data for each cell dragged. The row
    // counts only when its file name is that of the same row here now.
    QByteArray bytes = mime->data(format);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    int row = -1;
    int column = -1;
    QMap<int, QVariant> data;
    stream >> row >> column >> data;
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (stream.status() != QDataStream::Ok || item == nullptr ||
        data.value(Qt::DisplayRole).toString() != item->text(column)) {
        return -1;
    }
    return row;
}

void CCompositionPanel::MoveRowTo(int from, int to) {
    const int sources = SourceCount();
    // A drop on the finished row lands as the first source. Both ends must be source rows, 1 to
    // the source count, or nothing moves.
    to = std::max(1, to);
    if (from < 1 || from > sources || to > sources) {
        return;
    }
    // The selection follows the dragged row to where it lands, as a drag leads the eye there.
    if (from == to) {
        SelectRow(to);
        return;
    }
    m_list->setUpdatesEnabled(false);
    // The row moves one place at a time with neighbour swaps. For example, from 1 to 3 swaps rows
    // 1 and 2, then rows 2 and 3; from 3 to 1 swaps rows 2 and 3, then rows 1 and 2.
    for (; from < to; ++from) {
        SwapWithNextRow(from);
    }
    for (; from > to; --from) {
        SwapWithNextRow(from - 1);
    }
    SelectRow(to);
    m_list->setUpdatesEnabled(true);
    // As with the buttons, the views are refreshed only when the finished image is on show and the
    // compose succeeded.
    if (ComposeWithWaitCursor() && m_pDoc->m_nDisplayIndex == -1) {
        m_pDoc->UpdateAllViews();
    }
}

void CCompositionPanel::OnMoveUp() {
    MoveSelectedRow(Direction::Up);
}

void CCompositionPanel::OnMoveDown() {
    MoveSelectedRow(Direction::Down);
}

// Takes the last selected row. Row 0 gives index -1, the finished image, and any other row must
// name an existing source before it is shown.
void CCompositionPanel::OnDisplayImage() {
    int last = -1;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (IsRowSelected(row)) {
            last = row;
        }
    }
    if (last < 0) {
        return;
    }
    const int index = last - 1;
    if (index == -1 || (index >= 0 && index < SourceCount())) {
        m_pDoc->m_nDisplayIndex = index;
        m_pDoc->UpdateAllViews();
        SelectRow(last);
    }
}

void CCompositionPanel::OnImageListDblClk() {
    OnDisplayImage();
}

// The four image buttons are set from the selected row and the row count; with no selection the
// row passed is -1.
void CCompositionPanel::OnImageListItemChanged() {
    const ImageButtonStates states =
        ImageButtonsFor(FirstSelectedRow(), m_list->topLevelItemCount());
    m_display->setEnabled(states.display);
    m_close->setEnabled(states.close);
    m_moveDown->setEnabled(states.moveDown);
    m_moveUp->setEnabled(states.moveUp);
}

// ---- The settings fields -----------------------------------------------------------------

void CCompositionPanel::OnResetSettings() {
    // Copies the document's settings into the fields. The setText calls recolour the edits through
    // textChanged, while setCurrentIndex starts no linking because the lists link only on
    // activated.
    const CompositionSettings& s = m_pDoc->m_settings;
    m_lensDirection->setCurrentIndex(s.lensDirection);
    m_pixelsPerLens->setText(QString::number(static_cast<unsigned>(s.pixelsPerLens)));
    m_lensPitch->setText(QString::fromStdString(FormatFixed2(s.lensPitch)));
    m_finishedHeight->setText(QString::fromStdString(FormatFixed2(s.finishedHeight)));
    m_heightUnit->setCurrentIndex(s.heightUnit);
    m_finishedWidth->setText(QString::fromStdString(FormatFixed2(s.finishedWidth)));
    m_widthUnit->setCurrentIndex(s.widthUnit);
}

// A snapshot of the fields as raw text plus the list indexes and the check box; parsing is left to
// the linking and checking functions.
PanelFields CCompositionPanel::ReadFields() const {
    PanelFields f;
    f.lensPitch = m_lensPitch->text().toStdString();
    f.pixelsPerLens = m_pixelsPerLens->text().toStdString();
    f.finishedWidth = m_finishedWidth->text().toStdString();
    f.finishedHeight = m_finishedHeight->text().toStdString();
    f.maxWidth = m_maxWidth->text().toStdString();
    f.maxHeight = m_maxHeight->text().toStdString();
    f.lensDirection = m_lensDirection->currentIndex();
    f.widthUnit = m_widthUnit->currentIndex();
    f.heightUnit = m_heightUnit->currentIndex();
    f.aspectLink = m_aspectLink->isChecked();
    return f;
}

// Only the pitch and the two finished sizes are written back. A field whose text is already the
// same is left alone, so its cursor stays put and no extra textChanged fires.
void CCompositionPanel::WriteLinkedFields(const PanelFields& fields) {
    const std::pair<QLineEdit*, const std::string*> linked[] = {
        {m_lensPitch, &fields.lensPitch},
        {m_finishedWidth, &fields.finishedWidth},
        {m_finishedHeight, &fields.finishedHeight}};
    for (const auto& [edit, text] : linked) {
        const QString value = QString::fromStdString(*text);
        if (edit->text() != value) {
            edit->setText(value);
        }
    }
}

// Each call starts from the panel's palette, so a value that comes back into range loses its red
// text.
void CCompositionPanel::UpdateFieldColour(QLineEdit* edit, int id) {
    QPalette palette = this->palette();
    if (FieldTextIsRed(id, edit->text().toStdString())) {
        palette.setColor(QPalette::Text, QColor(255, 0, 0));
    }
    edit->setPalette(palette);
}

void CCompositionPanel::OnLensSettingChanged() {
    PanelFields fields = ReadFields();
    ::OnLensSettingChanged(fields);
    WriteLinkedFields(fields);
}

void CCompositionPanel::OnFinishedWidthChanged() {
    PanelFields fields = ReadFields();
    ::OnFinishedWidthChanged(fields);
    WriteLinkedFields(fields);
}

void CCompositionPanel::OnFinishedHeightChanged() {
    PanelFields fields = ReadFields();
    ::OnFinishedHeightChanged(fields);
    WriteLinkedFields(fields);
}

void CCompositionPanel::FocusControl(int id) {
    // Looks up a child by the number set as its object name; an unknown id moves focus nowhere.
    if (auto* control = findChild<QWidget*>(QString::number(id))) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void CCompositionPanel::OnApplySettings() {
    const ApplyCheck check = CheckApplyFields(ReadFields());
    // A failing field gets the focus and a beep, and the stored settings stay as they were.
    if (check.failingId != 0) {
        FocusControl(check.failingId);
        Ui().MessageBeep();
    } else {
        // Stored as read, with their full precision.
        CompositionSettings& s = m_pDoc->m_settings;
        s.lensPitch = check.lensPitch;
        s.lensDirection = check.lensDirection;
        s.heightUnit = check.heightUnit;
        s.finishedHeight = check.finishedHeight;
        s.widthUnit = check.widthUnit;
        s.finishedWidth = check.finishedWidth;
        s.pixelsPerLens = check.pixelsPerLens;
        // With no sources there is nothing to compose; the views are still updated to the new
        // settings.
        if (SourceCount() > 0) {
            ComposeWithWaitCursor();
        }
        m_pDoc->UpdateAllViews();
    }
    // Both branches end by reselecting the displayed image's row.
    SelectRow(m_pDoc->m_nDisplayIndex + 1);
}
