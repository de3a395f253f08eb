#include "view/tavelin_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "dialogs/composition_panel.h"
#include "dialogs/dialog_support.h"
#include "dialogs/document_work.h"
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
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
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
    // The displayed image may be another one now: the reduced copy is made afresh, and Fit and
    // Pixel follow the new image.
    m_drawing.Invalidate();
    if (m_zoomMode != ZoomMode::Factor) {
        ApplyZoomMode(HasSources() ? m_zoomMode : ZoomMode::Factor);
    }
    // Erase and repaint now, before returning.
    viewport()->repaint();
    emit commandStateChanged();
}

void CTavelinView::OnDraw(QPainter& painter, const QRect& deviceArea) {
    m_drawing.Draw(painter, *m_pDocument, m_pDocument->m_nDisplayIndex, m_zoom,
                   viewport()->logicalDpiX(), viewport()->logicalDpiY(), deviceArea,
                   GetScrollPosition());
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
    const int visibleW = qRound(viewport()->width() * 1000.0 / ZoomedDpiX());
    const int visibleH = qRound(viewport()->height() * 1000.0 / ZoomedDpiY());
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
    if (m_zoomMode == ZoomMode::Fit) {
        ApplyZoomMode(ZoomMode::Fit);
    }
    UpdateScrollBars();
}

double CTavelinView::ZoomedDpiX() const {
    const int dpi = viewport()->logicalDpiX();
    return (dpi > 0 ? dpi : 96) * m_zoom;
}

double CTavelinView::ZoomedDpiY() const {
    const int dpi = viewport()->logicalDpiY();
    return (dpi > 0 ? dpi : 96) * m_zoom;
}

void CTavelinView::SetZoom(double factor, QPoint anchor) {
    factor = zoom::Clamp(factor);
    if (factor == m_zoom) {
        return;
    }
    // The logical point under the anchor before and after.
    const QPointF scroll = GetScrollPosition();
    const QPointF fixed(scroll.x() + anchor.x() * 1000.0 / ZoomedDpiX(),
                        scroll.y() + anchor.y() * 1000.0 / ZoomedDpiY());
    m_zoom = factor;
    UpdateScrollBars();
    ScrollToPosition(QPoint(qRound(fixed.x() - anchor.x() * 1000.0 / ZoomedDpiX()),
                            qRound(fixed.y() - anchor.y() * 1000.0 / ZoomedDpiY())));
    viewport()->update();
    emit zoomChanged();
}

void CTavelinView::SetZoom(double factor) {
    SetZoom(factor, viewport()->rect().center());
}

double CTavelinView::ModeFactor() const {
    const int index = m_pDocument->m_nDisplayIndex;
    const std::pair<int, int> size = m_pDocument->GetPhysicalSize(index);
    const ImageSlot* slot = m_pDocument->SlotAt(index);
    const double dpiX = viewport()->logicalDpiX();
    const double dpiY = viewport()->logicalDpiY();
    switch (m_zoomMode) {
        case ZoomMode::Fit: {
            // The whole image in the area the viewport has without scroll bars.
            const QSize area = maximumViewportSize();
            return zoom::FitFactor(size.first, size.second, area.width(), area.height(), dpiX,
                                   dpiY);
        }
        case ZoomMode::Pixel:
            return slot != nullptr && slot->image != nullptr
                       ? zoom::PixelFactor(slot->image->Width(), size.first, dpiX)
                       : 1.0;
        case ZoomMode::Factor:
            break;
    }
    return m_zoom;
}

void CTavelinView::ApplyZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    SetZoom(ModeFactor());
    if (mode == ZoomMode::Fit) {
        ScrollToPosition(QPoint());
    }
    emit zoomChanged();  // the mode may have changed where the factor did not
}

void CTavelinView::OnViewZoomFit() {
    ApplyZoomMode(ZoomMode::Fit);
}

void CTavelinView::OnViewZoomActual() {
    m_zoomMode = ZoomMode::Factor;
    SetZoom(1.0);
}

void CTavelinView::OnViewZoomPixel() {
    ApplyZoomMode(ZoomMode::Pixel);
}

void CTavelinView::OnViewZoomIn() {
    m_zoomMode = ZoomMode::Factor;
    SetZoom(zoom::StepIn(m_zoom));
}

void CTavelinView::OnViewZoomOut() {
    m_zoomMode = ZoomMode::Factor;
    SetZoom(zoom::StepOut(m_zoom));
}

void CTavelinView::dragEnterEvent(QDragEnterEvent* event) {
    if (HasPanel() && !CCompositionPanel::DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CTavelinView::dragMoveEvent(QDragMoveEvent* event) {
    if (HasPanel() && !CCompositionPanel::DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CTavelinView::dropEvent(QDropEvent* event) {
    const QStringList paths = CCompositionPanel::DroppedFiles(event->mimeData());
    if (!HasPanel() || paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has returned, as the posted File Open is; a panel destroyed in the
    // meantime drops it.
    QPointer<CCompositionPanel> panel(m_pCompositionPanel);
    QMetaObject::invokeMethod(
        m_pCompositionPanel,
        [panel, paths] {
            if (panel) {
                panel->OpenDroppedFiles(paths);
            }
        },
        Qt::QueuedConnection);
}

void CTavelinView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        m_zoomMode = ZoomMode::Factor;
        const QPoint anchor = event->position().toPoint();
        SetZoom(delta > 0 ? zoom::StepIn(m_zoom) : zoom::StepOut(m_zoom), anchor);
    }
    event->accept();
}

void CTavelinView::scrollContentsBy(int, int) {
    // The offset is in logical units, not pixels: repaint rather than shift the pixels.
    viewport()->update();
}

const std::vector<Command<CTavelinView>>& CTavelinView::Commands() {
    // Ctrl+Up and Ctrl+Down, which the accelerator table binds to the panel's move commands,
    // are passed on like File Open and File Close, so that the keys do what they say.
    static const std::vector<Command<CTavelinView>> table = {
        {ID_FILE_SAVE, &CTavelinView::OnFileSave, &CTavelinView::OnUpdateNeedsSources},
        {ID_FILE_SAVE_AS, &CTavelinView::OnFileSaveAs, &CTavelinView::OnUpdateNeedsSources},
        {ID_FILE_PRINT, &CTavelinView::OnFilePrint, &CTavelinView::OnUpdateNeedsSources},
        {ID_FILE_PRINT_PREVIEW, &CTavelinView::OnFilePrintPreview,
         &CTavelinView::OnUpdateNeedsSources},
        // The command line may always print.
        {ID_FILE_PRINT_DIRECT, &CTavelinView::PrintDirectCommand},
        {ID_TOOLS_SIZE_CALCULATOR, &CTavelinView::OnToolsSizeCalculator},
        {ID_FILE_OPEN, &CTavelinView::OnFileOpen, &CTavelinView::HasPanel},
        {ID_FILE_CLOSE, &CTavelinView::OnFileClose, &CTavelinView::HasPanel},
        {ID_IMAGE_MOVE_UP, &CTavelinView::OnImageMoveUp, &CTavelinView::HasPanel},
        {ID_IMAGE_MOVE_DOWN, &CTavelinView::OnImageMoveDown, &CTavelinView::HasPanel},
        {ID_VIEW_COMPOSITION_PANEL, &CTavelinView::OnViewCompositionPanel, &CTavelinView::HasPanel},
        {ID_VIEW_ZOOM_FIT, &CTavelinView::OnViewZoomFit, &CTavelinView::OnUpdateNeedsSources},
        {ID_VIEW_ZOOM_ACTUAL, &CTavelinView::OnViewZoomActual},
        {ID_VIEW_ZOOM_PIXEL, &CTavelinView::OnViewZoomPixel, &CTavelinView::OnUpdateNeedsSources},
        {ID_VIEW_ZOOM_IN, &CTavelinView::OnViewZoomIn},
        {ID_VIEW_ZOOM_OUT, &CTavelinView::OnViewZoomOut},
    };
    return table;
}

bool CTavelinView::OnUpdateCommandUI(int id, QAction* action) const {
    const Command<CTavelinView>* command = FindCommand(id);
    if (command == nullptr || command->enabled == nullptr) {
        return false;
    }
    action->setEnabled((this->*command->enabled)());
    return true;
}

void CTavelinView::PostToPanel(void (CCompositionPanel::*slot)()) {
    if (m_pCompositionPanel != nullptr) {
        QMetaObject::invokeMethod(m_pCompositionPanel, slot, Qt::QueuedConnection);
    }
}

void CTavelinView::OnFileOpen() {
    PostToPanel(&CCompositionPanel::OnOpenImages);
}

void CTavelinView::OnFileClose() {
    // Removes the images selected in the panel; the composition itself is never closed.
    PostToPanel(&CCompositionPanel::OnCloseImages);
}

void CTavelinView::OnImageMoveUp() {
    PostToPanel(&CCompositionPanel::OnMoveUp);
}

void CTavelinView::OnImageMoveDown() {
    PostToPanel(&CCompositionPanel::OnMoveDown);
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
    // A cancelled save is the user's own choice: nothing to say.
    if (dlg::SaveImageInBackground(this, *doc, doc->m_nDisplayIndex, doc->GetPathName(),
                                   doc->m_nSaveFormat) == dlg::SaveOutcome::kFailed) {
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
    // The name says the format, so that a file's name never lies about its content: an
    // extension of a format Save As writes chooses that format, whatever the filter; any other
    // name is written in the filter's format with its extension added.
    const ImageFormatInfo* named = FindImageFormat(ImageFormatOfPath(ToNativePath(path)));
    int format = named != nullptr ? named->saveFilterIndex : 0;
    if (format == 0) {
        format = chosen.filterIndex;
        const ImageFormatInfo* info = FindImageFormat(ImageFormatOfSaveFilter(format));
        if (info == nullptr) {
            return;
        }
        path += QLatin1Char('.') + QLatin1String(info->extensions[0]);
    }
    if (!dlg::MayReplace(this, path)) {
        return;
    }
    switch (
        dlg::SaveImageInBackground(this, *doc, doc->m_nDisplayIndex, ToNativePath(path), format)) {
        case dlg::SaveOutcome::kSaved:
            doc->SetPathName(ToNativePath(path));
            doc->m_nSaveFormat = format;
            break;
        case dlg::SaveOutcome::kFailed:
            ShowSaveFailed();
            break;
        case dlg::SaveOutcome::kCancelled:
            break;  // the name and format stay as they were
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

CommandRoute CTavelinView::ContextMenuRoute() {
    return CommandRoute({this, m_pDocument});
}

QMenu* CTavelinView::CreateContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const PopupResource& resource = ContextMenuResource();
    menu->setTitle(UiText(resource.title));
    for (const MenuItemResource& item : resource.items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(UiText(item.text));
        action->setObjectName(CommandName(item.id));
        action->setData(item.id);
        action->setStatusTip(CommandPrompt(item.id));
        const int id = item.id;
        // The view's commands and the document's (Refresh); no other target serves this menu.
        connect(action, &QAction::triggered, this,
                [this, id] { ContextMenuRoute().OnCommand(id); });
        action->setEnabled(ContextMenuRoute().IsEnabled(id));
        if (id == ID_VIEW_COMPOSITION_PANEL) {
            menu->setDefaultAction(action);  // shown in bold
        }
    }
    return menu;
}

void CTavelinView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu(this);
    menu->exec(event->globalPos());
    delete menu;
}
