// The main window: menus, accelerators, the toolbar and the status bar built from the
// resources, the view as its client, and the routing of every command to the view, the
// document, the frame itself and the application in turn.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <memory>

#include "base/command_target.h"

class CChartCommands;
class CJobCommands;
class CLensPreviewCommands;
class CTavelinDoc;
class CTavelinView;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow, private CommandTable<CMainFrame> {
    Q_OBJECT

  public:
    // `application` receives the commands the application handles (New, Print Setup, About);
    // it may be null.
    CMainFrame(CTavelinDoc* document, CommandTarget* application, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creates the menus, accelerators, toolbar and status bar, then the view. Returns false
    // when a part cannot be created.
    bool OnCreate();

    CTavelinView* GetActiveView() const { return m_pView; }
    // Opening and saving jobs, and the question whether to save one before closing.
    CJobCommands* GetJobCommands() const { return m_jobs.get(); }
    CLensPreviewCommands* GetLensPreviewCommands() const { return m_lensPreview.get(); }
    // The action of a command identifier (objectName = symbolic name, data() = number).
    QAction* FindCommandAction(int id) const { return m_actions.value(id, nullptr); }

    // Routes a command: the view, then the document, then the frame, then the application; the
    // first that lists it runs it.
    void RouteCommand(int id);
    // Sets the enabled and checked states of every command action.
    void UpdateCommandUI();

    QToolBar* m_wndToolBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the main window ends the program: the composition panel, a window of its own,
    // goes with it. A job changed since it was last saved is offered for saving first.
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* CreateCommandAction(int id, const QString& text);
    void CreateMenus();
    void CreateAccelerators();
    void CreateToolBar();
    void CreateStatusBar();
    void OnCreateClient();
    // The frame's own commands: Exit and the toolbar and status bar switches.
    friend class CommandTable<CMainFrame>;
    static const std::vector<Command<CMainFrame>>& Commands();
    void OnAppExit();
    void OnViewToolbar();
    void OnViewStatusBar();
    CommandRoute Route();
    void ShowIdleMessage(const QString& message);
    // Names the image the view shows, and its size in pixels, in the status bar: what Save
    // writes and Print prints.
    void UpdateDisplayedImagePane();
    // The view's zoom and the displayed image's resolution, each in a pane of its own.
    void UpdateZoomPanes();
    void UpdateIndicators(quint32 nativeModifiers);

    CTavelinDoc* m_pDocument;
    CommandTarget* m_pApplication;
    CTavelinView* m_pView = nullptr;
    std::unique_ptr<CJobCommands> m_jobs;
    std::unique_ptr<CChartCommands> m_charts;  // the calibration charts
    std::unique_ptr<CLensPreviewCommands> m_lensPreview;
    QMap<int, QAction*> m_actions;
    QMap<int, QLabel*> m_indicators;
    QLabel* m_displayedImage = nullptr;
    QLabel* m_zoomPane = nullptr;
    QLabel* m_resolutionPane = nullptr;
};
