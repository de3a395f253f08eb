#include "view/tavelin_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/composition_panel.h"
#include "dialogs/qt_resources.h"
#include "dialogs/size_calculator_dialog.h"
#include "dialogs/ui_services.h"
#include "document/tavelin_doc.h"
#include "image/image_formats.h"
#include "view/pagination.h"

namespace {

// Paths cross into the toolkit-free library in the file system's encoding.
std::string ToNativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString FromNativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The printable area of the printer's current paper, in device pixels and in logical units.
struct PrintablePage {
    QRect devicePixels;
    int dpiX = 0;
    int dpiY = 0;
    int width = 0;   // 0.001 inch
    int height = 0;  // 0.001 inch
};

PrintablePage PrintableAreaOf(const QPrinter& printer) {
    PrintablePage page;
    page.dpiX = printer.logicalDpiX();
    page.dpiY = printer.logicalDpiY();
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the printable area's top-left corner.
    page.devicePixels = QRect(0, 0, paint.width(), paint.height());
    page.width = DeviceToMils(paint.width(), page.dpiX);
    page.height = DeviceToMils(paint.height(), page.dpiY);
    return page;
}

}  // namespace

CTavelinView::CTavelinView(CTavelinDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(document) {
    setObjectName(QStringLiteral("CTavelinView"));
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_nViewId = m_pDocument->AddView([this] { OnUpdate(); });
    UpdateScrollBars();

    // The composition panel: a window of its own, owned by the main frame, editing this view's
    // document. It stays hidden until the first update.
    m_pCompositionPanel = new CCompositionPanel(parent, m_pDocument);
    if (!m_pCompositionPanel->Create()) {
        OnDestroy();
    }
}

CTavelinView::~CTavelinView() {
    m_pDocument->RemoveView(m_nViewId);
    OnDestroy();
}

void CTavelinView::OnDestroy() {
    // The view owns the panel it hosts; deleting it also drops anything still posted to it.
    delete m_pCompositionPanel;
    m_pCompositionPanel = nullptr;
}

bool CTavelinView::HasSources() const {
    return !m_pDocument->m_sources.empty();
}

void CTavelinView::OnInitialUpdate() {
    SetScrollSizes(QSize(1, 1));
    OnUpdate();
    // At start-up and after every File New: the panel comes (back) into sight, showing the
    // document as it now is rather than the rows of the composition just emptied.
    if (m_pCompositionPanel != nullptr) {
        m_pCompositionPanel->RefreshFromDocument();
        m_pCompositionPanel->show();
    }
}

void CTavelinView::OnUpdate() {
    int width = 0;
    int height = 0;
    // Without sources the range stays 1 x 1 even when a finished size is set.
    if (HasSources()) {
        const std::pair<int, int> size = m_pDocument->GetPhysicalSize(m_pDocument->m_nDisplayIndex);
        width = size.first;
        height = size.second;
    }
    SetScrollSizes(QSize(std::max(width, 1), std::max(height, 1)));
    // Erase and repaint now, before returning.
    viewport()->repaint();
    emit commandStateChanged();
}

void CTavelinView::OnDraw(QPainter& painter, const QRect& deviceArea) {
    PainterDC dc(painter, viewport()->logicalDpiX(), viewport()->logicalDpiY(), deviceArea,
                 GetScrollPosition());
    m_pDocument->DrawImage(dc, m_pDocument->m_nDisplayIndex, 0, 0);
}

void CTavelinView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    OnDraw(painter, event->rect());
}

void CTavelinView::SetScrollSizes(QSize totalSize) {
    m_totalLog = totalSize;
    UpdateScrollBars();
}

QPoint CTavelinView::GetScrollPosition() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CTavelinView::ScrollToPosition(QPoint logical) {
    horizontalScrollBar()->setValue(logical.x());
    verticalScrollBar()->setValue(logical.y());
}

void CTavelinView::UpdateScrollBars() {
    // What the viewport shows, in logical units.
    const int visibleW = DeviceToMils(viewport()->width(), viewport()->logicalDpiX());
    const int visibleH = DeviceToMils(viewport()->height(), viewport()->logicalDpiY());
    // A page is a tenth of the total size and a line a tenth of a page.
    const auto configure = [](QScrollBar* bar, int total, int visible) {
        const int page = std::max(1, total / 10);
        bar->setRange(0, std::max(0, total - visible));
        bar->setPageStep(page);
        bar->setSingleStep(std::max(1, page / 10));
    };
    configure(horizontalScrollBar(), m_totalLog.width(), visibleW);
    configure(verticalScrollBar(), m_totalLog.height(), visibleH);
}

void CTavelinView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CTavelinView::scrollContentsBy(int, int) {
    // The offset is in logical units, not pixels: repaint rather than shift the pixels.
    viewport()->update();
}

bool CTavelinView::HandlesCommand(int id) const {
    switch (id) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
        case ID_FILE_PRINT_PREVIEW:
        case ID_TOOLS_SIZE_CALCULATOR:
            return true;
        // The panel's commands, while the panel exists. Ctrl+Up and Ctrl+Down, which the
        // accelerator table binds to the panel's move commands, are passed on like File Open
        // and File Close, so that the keys do what they say.
        case ID_FILE_OPEN:
        case ID_FILE_CLOSE:
        case ID_IMAGE_MOVE_UP:
        case ID_IMAGE_MOVE_DOWN:
        case ID_VIEW_COMPOSITION_PANEL:
            return m_pCompositionPanel != nullptr;
        default:
            return false;
    }
}

bool CTavelinView::OnCommand(int id) {
    switch (id) {
        case ID_FILE_SAVE:
            OnFileSave();
            return true;
        case ID_FILE_SAVE_AS:
            OnFileSaveAs();
            return true;
        case ID_FILE_PRINT:
            OnFilePrint();
            return true;
        case ID_FILE_PRINT_DIRECT:
            OnFilePrintDirect();
            return true;
        case ID_FILE_PRINT_PREVIEW:
            OnFilePrintPreview();
            return true;
        case ID_FILE_OPEN:
            OnFileOpen();
            return true;
        case ID_FILE_CLOSE:
            OnFileClose();
            return true;
        case ID_IMAGE_MOVE_UP:
            OnImageMoveUp();
            return true;
        case ID_IMAGE_MOVE_DOWN:
            OnImageMoveDown();
            return true;
        case ID_VIEW_COMPOSITION_PANEL:
            OnViewCompositionPanel();
            return true;
        case ID_TOOLS_SIZE_CALCULATOR:
            OnToolsSizeCalculator();
            return true;
        default:
            return false;
    }
}

bool CTavelinView::OnUpdateCommandUI(int id, QAction* action) const {
    switch (id) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_PREVIEW:
            OnUpdateNeedsSources(action);
            return true;
        default:
            return false;
    }
}

void CTavelinView::OnUpdateNeedsSources(QAction* action) const {
    action->setEnabled(HasSources());
}

// The panel's commands run after the current event has been handled, as the panel's own
// buttons would run them; a panel destroyed in the meantime drops them.
void CTavelinView::OnFileOpen() {
    if (m_pCompositionPanel != nullptr) {
        QMetaObject::invokeMethod(m_pCompositionPanel, &CCompositionPanel::OnOpenImages,
                                  Qt::QueuedConnection);
    }
}

void CTavelinView::OnFileClose() {
    // Removes the images selected in the panel; the composition itself is never closed.
    if (m_pCompositionPanel != nullptr) {
        QMetaObject::invokeMethod(m_pCompositionPanel, &CCompositionPanel::OnCloseImages,
                                  Qt::QueuedConnection);
    }
}

void CTavelinView::OnImageMoveUp() {
    if (m_pCompositionPanel != nullptr) {
        QMetaObject::invokeMethod(m_pCompositionPanel, &CCompositionPanel::OnMoveUp,
                                  Qt::QueuedConnection);
    }
}

void CTavelinView::OnImageMoveDown() {
    if (m_pCompositionPanel != nullptr) {
        QMetaObject::invokeMethod(m_pCompositionPanel, &CCompositionPanel::OnMoveDown,
                                  Qt::QueuedConnection);
    }
}

void CTavelinView::OnViewCompositionPanel() {
    // Shows the panel if it was closed (which only hides it), restores it if it was minimized,
    // and activates it.
    if (m_pCompositionPanel != nullptr) {
        m_pCompositionPanel->ShowRestore();
    }
}

void CTavelinView::OnToolsSizeCalculator() {
    // Modal over the main window; nothing is carried from one opening to the next.
    CSizeCalculatorDialog dialog(this);
    dialog.exec();
}

void CTavelinView::ShowSaveFailed() {
    Ui().MessageBox(this, LoadStringResource(IDS_SAVE_FAILED), AppCaption(),
                    UiServices::Icon::Error);
}

void CTavelinView::OnFileSave() {
    CTavelinDoc* doc = m_pDocument;
    if (doc->GetPathName().empty() || doc->m_nSaveFormat == kSaveNone) {
        OnFileSaveAs();
        return;
    }
    // The path and format stay as they are, whether this succeeds or not.
    if (!doc->SaveImage(doc->m_nDisplayIndex, doc->GetPathName(), doc->m_nSaveFormat)) {
        ShowSaveFailed();
    }
}

void CTavelinView::OnFileSaveAs() {
    CTavelinDoc* doc = m_pDocument;
    const UiServices::FileDialogResult chosen = Ui().GetSaveFileName(
        this, FromNativePath(doc->GetPathName()), UiText(txt::kSaveFilter), doc->m_nSaveFormat);
    if (!chosen.accepted || chosen.paths.isEmpty() || chosen.paths.first().isEmpty()) {
        return;
    }
    QString path = chosen.paths.first();
    // The filter chosen decides the format; the extension typed does not.
    const int format = chosen.filterIndex;
    if (QFileInfo(path).suffix().isEmpty()) {
        const ImageFormatInfo* info = FindImageFormat(ImageFormatOfSaveFilter(format));
        if (info == nullptr) {
            return;
        }
        path += QLatin1Char('.') + QLatin1String(info->extensions[0]);
    }
    // The question is asked about the name that is written, extension included, so that no
    // existing file is replaced without asking.
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        const QString question = target.fileName() + UiText(txt::kAlreadyExists);
        if (Ui().MessageBox(this, question, AppCaption(), UiServices::Icon::Warning, true) !=
            UiServices::Button::Yes) {
            return;
        }
    }
    if (doc->SaveImage(doc->m_nDisplayIndex, ToNativePath(path), format)) {
        doc->SetPathName(ToNativePath(path));
        doc->m_nSaveFormat = format;
    } else {
        ShowSaveFailed();
    }
}

QPrinter* CTavelinView::Printer() {
    if (m_pPrinter == nullptr) {
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_pPrinter = m_ownPrinter.get();
    }
    return m_pPrinter;
}

int CTavelinView::OnPreparePrinting(const QPrinter& printer) const {
    const PrintablePage page = PrintableAreaOf(printer);
    const std::pair<int, int> size = m_pDocument->GetPhysicalSize(m_pDocument->m_nDisplayIndex);
    return PageCount(size.first, size.second, page.width, page.height);
}

void CTavelinView::OnPrint(QPainter& painter, const QPrinter& printer, int page,
                           PainterDC::TileMemory tileMemory) const {
    const PrintablePage area = PrintableAreaOf(printer);
    const std::pair<int, int> size = m_pDocument->GetPhysicalSize(m_pDocument->m_nDisplayIndex);
    const PageOrigin origin = PageOriginOf(page, size.first, area.width, area.height);
    // Only the printable area is painted, so neighbouring pages abut and never overlap, also
    // where the paper's margins could take ink (a PDF file).
    painter.save();
    painter.setClipRect(area.devicePixels);
    PainterDC dc(painter, area.dpiX, area.dpiY, area.devicePixels, QPoint(), tileMemory);
    m_pDocument->DrawImage(dc, m_pDocument->m_nDisplayIndex, origin.x, origin.y);
    painter.restore();
}

bool CTavelinView::PrintPages(QPrinter& printer, PainterDC::TileMemory tileMemory) const {
    const int pageCount = OnPreparePrinting(printer);
    if (pageCount <= 0) {
        return true;  // nothing to print: no job is started
    }
    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = printer.toPage() > 0 ? std::min(pageCount, printer.toPage()) : pageCount;
    }
    if (first > last) {
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page != first && !printer.newPage()) {
            painter.end();
            return false;
        }
        OnPrint(painter, printer, page, tileMemory);
    }
    return painter.end();
}

namespace {
void ReportPrintFailure(QWidget* owner) {
    Ui().MessageBox(owner, UiText(txt::kPrintFailed), AppCaption(), UiServices::Icon::Error);
}
}  // namespace

void CTavelinView::OnFilePrint() {
    QPrinter* printer = Printer();
    QPrintDialog dialog(printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!PrintPages(*printer)) {
        ReportPrintFailure(this);
    }
}

bool CTavelinView::OnFilePrintDirect() {
    QPrinter* printer = Printer();
    printer->setPrintRange(QPrinter::AllPages);
    if (!PrintPages(*printer)) {
        ReportPrintFailure(this);
        return false;
    }
    return true;
}

void CTavelinView::OnFilePrintPreview() {
    QPrinter* printer = Printer();
    QPrintPreviewDialog preview(printer, this);
    // The preview keeps its pages after each drawing call: tiles are copied for it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        target->setPrintRange(QPrinter::AllPages);
        PrintPages(*target, PainterDC::TileMemory::Copy);
    });
    preview.exec();
}

QMenu* CTavelinView::CreateContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const PopupResource& resource = ContextMenuResource();
    menu->setTitle(QString::fromUtf8(resource.title));
    for (const MenuItemResource& item : resource.items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(CommandName(item.id));
        action->setData(item.id);
        action->setStatusTip(CommandPrompt(item.id));
        const int id = item.id;
        if (id == ID_VIEW_REFRESH) {
            // The refresh command belongs to the document.
            connect(action, &QAction::triggered, this, [this] { m_pDocument->OnViewRefresh(); });
        } else if (HandlesCommand(id)) {
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        } else {
            action->setEnabled(false);  // no handler for it in this window
        }
        if (id == ID_VIEW_COMPOSITION_PANEL) {
            menu->setDefaultAction(action);  // shown in bold
        }
        if ((id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW) && !HasSources()) {
            action->setEnabled(false);
        }
    }
    return menu;
}

void CTavelinView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu(this);
    menu->exec(event->globalPos());
    delete menu;
}
