// The single view of the document: a scrolling area whose scroll range is in logical units
// (0.001 inch) and which shows the image the document's display index selects at its physical
// size. It carries the file commands that act on images (Save, Save As), the print commands and
// the context menu, and hosts the composition panel: it creates the panel hidden with itself,
// shows it at its first update and on its command, posts File Open, File Close and the move keys
// on to it, and destroys it with itself. It also opens the size calculator.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <memory>

#include "base/command_target.h"
#include "view/painter_dc.h"
#include "view/zoomed_drawing.h"

class CTavelinDoc;
class CCompositionPanel;
class QAction;
class QMenu;
class QPainter;
class QPrinter;

class CTavelinView : public QAbstractScrollArea, public CommandTable<CTavelinView> {
    Q_OBJECT

  public:
    // `parent` is the main frame: it owns the composition panel's window.
    explicit CTavelinView(CTavelinDoc* document, QWidget* parent = nullptr);
    ~CTavelinView() override;

    CTavelinDoc* GetDocument() const { return m_pDocument; }

    // Document/view protocol. OnInitialUpdate runs at start-up and after every File New, and
    // shows the composition panel with what the document holds; OnUpdate runs whenever the
    // document updates its views: it recomputes the scroll range and repaints, and tells the
    // frame to refresh the enabled state of its commands.
    void OnInitialUpdate();
    void OnUpdate();
    // Paints the displayed image through the renderer; `deviceArea` is the area being painted,
    // in the viewport's pixels.
    void OnDraw(QPainter& painter, const QRect& deviceArea);

    // Scrolling in logical units.
    void SetScrollSizes(QSize totalSize);
    QSize GetTotalSize() const { return m_totalLog; }
    QPoint GetScrollPosition() const;
    void ScrollToPosition(QPoint logical);

    // The view's commands (OnCommand and HandlesCommand come from the table): Save, Save As,
    // Print and Print Preview are enabled while the document holds a source, the panel's
    // commands while the panel exists.
    static const std::vector<Command<CTavelinView>>& Commands();
    // Sets the enabled state of an action whose command has an enabling rule in the view's
    // table, returning false for other commands.
    bool OnUpdateCommandUI(int id, QAction* action) const;

    // Commands.
    void OnFileSave();
    void OnFileSaveAs();
    void OnFilePrint();
    bool OnFilePrintDirect();  // false when the job could not be started
    void OnFilePrintPreview();
    // The enabling rule of Save, Save As, Print and Print Preview: the document holds a source.
    bool OnUpdateNeedsSources() const { return HasSources(); }
    // Commands of the composition panel and the calculator. File Open, File Close and the move
    // keys are posted to the panel, which runs them once the current event has been handled.
    void OnFileOpen();
    void OnFileClose();
    void OnImageMoveUp();
    void OnImageMoveDown();
    void OnViewCompositionPanel();
    void OnToolsSizeCalculator();

    // The zoom, a factor over the physical size (1, the default, shows the image at its size on
    // paper). Fit follows the window's size and Pixel the displayed image until the zoom is
    // changed otherwise; both need a displayed image.
    enum class ZoomMode { Factor, Fit, Pixel };
    double Zoom() const { return m_zoom; }
    ZoomMode GetZoomMode() const { return m_zoomMode; }
    // Sets the zoom (clamped to 1/32 .. 32), keeping the image point under `anchor` (viewport
    // pixels) where it is.
    void SetZoom(double factor, QPoint anchor);
    void SetZoom(double factor);  // around the viewport's centre
    // The reduction of the area-averaged copy the last paint drew (1: none).
    int DrawnReduction() const { return m_drawing.ReductionInUse(); }
    void OnViewZoomFit();
    void OnViewZoomActual();
    void OnViewZoomPixel();
    void OnViewZoomIn();
    void OnViewZoomOut();

    // Destroys the composition panel's window; the main frame calls it when it closes, and the
    // destructor when the view goes. The panel's commands do nothing afterwards.
    void OnDestroy();

    // Printing. OnPreparePrinting gives the number of pages for the printer's current paper
    // (pages across times pages down; 0 when there is nothing to print). OnPrint draws page
    // `page` (from 1) on a painter open on `printer`. PrintPages prints the pages the printer's
    // range selects (all by default); it returns false when the job could not be started.
    int OnPreparePrinting(const QPrinter& printer) const;
    void OnPrint(QPainter& painter, const QPrinter& printer, int page,
                 PainterDC::TileMemory tileMemory = PainterDC::TileMemory::Borrow) const;
    bool PrintPages(QPrinter& printer,
                    PainterDC::TileMemory tileMemory = PainterDC::TileMemory::Borrow) const;

    // The printer that print, preview and print setup share. The shell hands in its own; without
    // one the view makes one for the default printer when first needed.
    void SetPrinter(QPrinter* printer) { m_pPrinter = printer; }
    QPrinter* Printer();

    // The right-click menu, built afresh each time; the caller owns it.
    QMenu* CreateContextMenu(QWidget* parent);

    // The composition panel this view hosts (owned).
    CCompositionPanel* m_pCompositionPanel = nullptr;

  signals:
    // The view has updated from the document: command states and the image shown may have
    // changed.
    void commandStateChanged();
    // The zoom has changed.
    void zoomChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+wheel zooms around the pointer; the wheel alone scrolls.
    void wheelEvent(QWheelEvent* event) override;
    // Image files dropped on the view (the main window's client) are opened by the panel, as
    // its "開く" opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool HasSources() const;
    bool HasPanel() const { return m_pCompositionPanel != nullptr; }
    // Print Direct as a command: its result matters only to the command line.
    void PrintDirectCommand() { OnFilePrintDirect(); }
    // Runs one of the panel's slots once the current event has been handled, as the panel's own
    // buttons would; a panel destroyed in the meantime drops it.
    void PostToPanel(void (CCompositionPanel::*slot)());
    // The context menu reaches the view and the document.
    CommandRoute ContextMenuRoute();
    void UpdateScrollBars();
    // The screen's pixels per inch at the current zoom.
    double ZoomedDpiX() const;
    double ZoomedDpiY() const;
    // The factor Fit or Pixel stands for now; the current factor in Factor mode.
    double ModeFactor() const;
    void ApplyZoomMode(ZoomMode mode);
    void ShowSaveFailed();

    CTavelinDoc* m_pDocument;
    int m_nViewId = 0;
    QSize m_totalLog{1, 1};
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = ZoomMode::Factor;
    ZoomedDrawing m_drawing;
    QPrinter* m_pPrinter = nullptr;
    std::unique_ptr<QPrinter> m_ownPrinter;
};
