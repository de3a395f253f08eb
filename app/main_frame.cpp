/*
 * Builds the main window from the resource tables and routes its commands; OnCreate must be called
 * after construction. It creates one QAction per command identifier, shared by menus, accelerators
 * and toolbar, then the bars, the view and the helper command objects. Every triggered action goes
 * through RouteCommand, which walks a CommandRoute over the view, the job, chart and lens-preview
 * helpers, the document, the frame and the application. UpdateCommandUI asks that same route which
 * actions to enable. The status-bar panes follow the view's signals and, under X11, the lock state
 * carried by every key event.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/language.h"
#include "app/toolbar_art.h"
#include "dialogs/chart_commands.h"
#include "dialogs/composition_panel.h"
#include "dialogs/dialog_support.h"
#include "dialogs/field_rules.h"
#include "dialogs/job_commands.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/qt_resources.h"
#include "document/tavelin_doc.h"
#include "view/tavelin_view.h"

namespace {
// Modifier bits of the X11 core protocol's key state: caps lock is the Lock bit; num lock is
// conventionally bound to Mod2.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11Mod2Mask = 1u << 4;
}  // namespace

CMainFrame::CMainFrame(CTavelinDoc* document, CommandTarget* application, QWidget* parent)
    : QMainWindow(parent), m_pDocument(document), m_pApplication(application) {
    setObjectName(QStringLiteral("CMainFrame"));
    // The caption is the application's title only, never the document's name.
    setWindowTitle(LoadStringResource(IDR_MAINFRAME).section(QLatin1Char('\n'), 0, 0));
    // The icon theme's "tavelin" icon is preferred, and the built-in icon is the fallback when the
    // theme has none.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("tavelin"), ApplicationIcon()));
}

CMainFrame::~CMainFrame() {
    // CreateStatusBar may have installed this filter on the whole application. Removing it stops
    // the application from calling into a destroyed frame; Qt ignores the call when no filter was
    // installed.
    qApp->removeEventFilter(this);
}

bool CMainFrame::OnCreate() {
    // Order matters. The toolbar only reuses actions that the menus and accelerators have already
    // made, and skips any button id without one.
    CreateMenus();
    CreateAccelerators();
    CreateToolBar();
    CreateStatusBar();
    if (m_wndToolBar == nullptr || m_wndStatusBar == nullptr) {
        return false;
    }
    // The view comes after the status bar because OnCreateClient at once fills the zoom panes
    // created there. UpdateCommandUI then sets the first enabled and checked states.
    OnCreateClient();
    UpdateCommandUI();
    return true;
}

QAction* CMainFrame::CreateCommandAction(int id, const QString& text) {
    // One action per id: a command found both in a menu and in the accelerator table shares one
    // action, keeping the first caller's text. For example, Ctrl+N is added to the menu's
    // ID_FILE_NEW action.
    if (QAction* existing = m_actions.value(id, nullptr)) {
        return existing;
    }
    auto* action = new QAction(text, this);
    action->setObjectName(CommandName(id));
    action->setData(id);
    action->setStatusTip(CommandPrompt(id));
    action->setToolTip(CommandTooltip(id));
    // The id is captured by value, so each action routes its own command however many places show
    // it.
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    m_actions.insert(id, action);
    addAction(action);  // its shortcut works anywhere in the window
    return action;
}

void CMainFrame::CreateMenus() {
    for (const PopupResource& popup : MainMenuResource()) {
        QMenu* menu = menuBar()->addMenu(UiText(popup.title));
        // Command states are brought up to date whenever a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        for (const MenuItemResource& item : popup.items) {
            // An id of 0 marks a separator in the menu tables.
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            // This item stands for a submenu built from LanguageMenuResource. Its own menu action
            // carries the ID_VIEW_LANGUAGE name and data but is not in m_actions, so
            // UpdateCommandUI never enables, disables or checks it.
            if (item.id == ID_VIEW_LANGUAGE) {
                const PopupResource& languages = LanguageMenuResource();
                QMenu* submenu = menu->addMenu(UiText(languages.title));
                submenu->menuAction()->setObjectName(CommandName(ID_VIEW_LANGUAGE));
                submenu->menuAction()->setData(ID_VIEW_LANGUAGE);
                connect(submenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
                for (const MenuItemResource& language : languages.items) {
                    QAction* action = CreateCommandAction(language.id, UiText(language.text));
                    // Language items are checkable; UpdateCommandUI checks the one matching the
                    // stored choice.
                    action->setCheckable(true);
                    submenu->addAction(action);
                }
                continue;
            }
            QAction* action = CreateCommandAction(item.id, UiText(item.text));
            // Only these two commands in the main menus show a check mark; it mirrors whether the
            // bar is hidden.
            if (item.id == ID_VIEW_TOOLBAR || item.id == ID_VIEW_STATUS_BAR) {
                action->setCheckable(true);
            }
            menu->addAction(action);
        }
    }
}

void CMainFrame::CreateAccelerators() {
    for (const AcceleratorResource& accelerator : AcceleratorTable()) {
        // Ctrl+Up and Ctrl+Down belong to commands that no menu item shows.
        QAction* action = CreateCommandAction(accelerator.id, CommandName(accelerator.id));
        QList<QKeySequence> keys = action->shortcuts();
        // Keys are appended to the action's existing shortcuts, so an id listed twice keeps both.
        // PortableText parses names such as "Ctrl+E" the same way in every locale.
        keys << QKeySequence(QString::fromLatin1(accelerator.keys), QKeySequence::PortableText);
        action->setShortcuts(keys);
    }
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(QString(), this);
    m_wndToolBar->setObjectName(QStringLiteral("AFX_IDW_TOOLBAR"));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    // Pictures are numbered only as buttons are actually added; separators and ids without an
    // action take none. With New, Open, Save, a separator, then Print, Print gets picture 3.
    int picture = 0;
    for (const int id : ToolbarButtons()) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = FindCommandAction(id);
        if (action == nullptr) {
            continue;
        }
        action->setIcon(ToolbarIcon(picture++));
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // However the toolbar comes to be shown or hidden, including by its own context menu, the
    // toolbar command's check follows.
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::CreateStatusBar() {
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("AFX_IDW_STATUS_BAR"));
    setStatusBar(m_wndStatusBar);
    // Panes 2 to 5: kana, caps, num and scroll lock, each as wide as its text.
    const struct {
        int id;
        const char* name;
    } panes[] = {{ID_INDICATOR_KANA, "ID_INDICATOR_KANA"},
                 {ID_INDICATOR_CAPS, "ID_INDICATOR_CAPS"},
                 {ID_INDICATOR_NUM, "ID_INDICATOR_NUM"},
                 {ID_INDICATOR_SCRL, "ID_INDICATOR_SCRL"}};
    for (const auto& entry : panes) {
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QString::fromLatin1(entry.name));
        pane->setAlignment(Qt::AlignCenter);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The pane is sized to its indicator text plus 10 pixels, so it keeps its width while the
        // text is cleared.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(LoadStringResource(entry.id)) +
                              10);
        m_wndStatusBar->addPermanentWidget(pane);
        m_indicators.insert(entry.id, pane);
    }
    // Left of the indicators, the image the view shows: the finished image is not always it.
    m_displayedImage = new QLabel(m_wndStatusBar);
    m_displayedImage->setObjectName(QStringLiteral("DisplayedImage"));
    // Indices 0, 1 and 2 put the displayed-image, resolution and zoom panes, in that order, to the
    // left of the four indicators.
    m_wndStatusBar->insertPermanentWidget(0, m_displayedImage);
    // Then the image's resolution and the view's zoom.
    m_resolutionPane = new QLabel(m_wndStatusBar);
    m_resolutionPane->setObjectName(QStringLiteral("Resolution"));
    m_wndStatusBar->insertPermanentWidget(1, m_resolutionPane);
    m_zoomPane = new QLabel(m_wndStatusBar);
    m_zoomPane->setObjectName(QStringLiteral("Zoom"));
    m_wndStatusBar->insertPermanentWidget(2, m_zoomPane);
    // The message pane shows the prompt of the command under the pointer, else the idle text.
    connect(m_wndStatusBar, &QStatusBar::messageChanged, this, &CMainFrame::ShowIdleMessage);
    ShowIdleMessage(QString());
    // The lock keys' state is known from the key events of the X11 platform; elsewhere the
    // panes stay empty.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The filter sits on the whole application, so key events in any window update the panes.
        qApp->installEventFilter(this);
    }
}

void CMainFrame::ShowIdleMessage(const QString& message) {
    if (message.isEmpty()) {
        m_wndStatusBar->showMessage(LoadStringResource(IDS_IDLE_MESSAGE));
    }
}

void CMainFrame::UpdateDisplayedImagePane() {
    const int index = m_pDocument->m_nDisplayIndex;
    const ImageSlot* slot = m_pDocument->SlotAt(index);
    // SlotAt may give null for the index, and a slot may hold no image; either case empties the
    // pane.
    if (slot == nullptr || slot->image == nullptr) {
        m_displayedImage->clear();  // nothing is shown
        return;
    }
    // Index -1 is named as the finished image. Any other index uses the file title of its slot's
    // path, decoded as a local 8-bit file name.
    const QString name = index == -1
                             ? LoadStringResource(IDS_FINISHED_IMAGE)
                             : QFile::decodeName(QByteArray::fromStdString(FileTitle(slot->path)));
    m_displayedImage->setText(LoadStringResource(IDS_DISPLAYED_IMAGE)
                                  .arg(name)
                                  .arg(slot->image->Width())
                                  .arg(slot->image->Height()));
}

void CMainFrame::UpdateZoomPanes() {
    if (m_pView == nullptr) {
        return;
    }
    // Below 10 % one decimal tells the small steps apart (3.1 %, 4.2 %, 6.3 %, 8.3 %).
    const double percent = 100.0 * m_pView->Zoom();
    const QString zoomText =
        percent < 10 ? QString::number(percent, 'f', 1) : QString::number(qRound(percent));
    m_zoomPane->setText(LoadStringResource(IDS_ZOOM_PANE).arg(zoomText));
    const int index = m_pDocument->m_nDisplayIndex;
    const ImageSlot* slot = m_pDocument->SlotAt(index);
    const std::pair<int, int> size = m_pDocument->GetPhysicalSize(index);
    // A size of zero or below clears the resolution pane, which also keeps perInch from dividing
    // by zero.
    if (slot == nullptr || slot->image == nullptr || size.first <= 0 || size.second <= 0) {
        m_resolutionPane->clear();
        return;
    }
    // Pixels per inch of the image on paper, across and down.
    const auto perInch = [](int pixels, int mils) { return qRound(pixels * 1000.0 / mils); };
    m_resolutionPane->setText(LoadStringResource(IDS_RESOLUTION_PANE)
                                  .arg(perInch(slot->image->Width(), size.first))
                                  .arg(perInch(slot->image->Height(), size.second)));
}

void CMainFrame::UpdateIndicators(quint32 nativeModifiers) {
    // Only the caps and num panes are written here; the kana and scroll lock panes are not given
    // text by this method.
    m_indicators[ID_INDICATOR_CAPS]->setText(
        (nativeModifiers & kX11LockMask) ? LoadStringResource(ID_INDICATOR_CAPS) : QString());
    m_indicators[ID_INDICATOR_NUM]->setText(
        (nativeModifiers & kX11Mod2Mask) ? LoadStringResource(ID_INDICATOR_NUM) : QString());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The state of a key event is the state before the key: after the release of caps
        // lock or num lock it shows the new lock state.
        UpdateIndicators(key->nativeModifiers());
    }
    // The frame only observes key events; the base class still decides whether the event goes on
    // to its target.
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // CanClose may ask whether to save a changed job; refusing ignores the close event, so the
    // window stays open.
    if (m_jobs != nullptr && !m_jobs->CanClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The view is told it is going away only when the base class has accepted the close as well.
    if (event->isAccepted() && m_pView != nullptr) {
        m_pView->OnDestroy();
    }
}

void CMainFrame::OnCreateClient() {
    m_pView = new CTavelinView(m_pDocument, this);
    setCentralWidget(m_pView);
    // commandStateChanged refreshes the command states, the image name and the zoom panes;
    // zoomChanged refreshes only the zoom panes.
    connect(m_pView, &CTavelinView::commandStateChanged, this, &CMainFrame::UpdateCommandUI);
    connect(m_pView, &CTavelinView::commandStateChanged, this,
            &CMainFrame::UpdateDisplayedImagePane);
    connect(m_pView, &CTavelinView::commandStateChanged, this, &CMainFrame::UpdateZoomPanes);
    connect(m_pView, &CTavelinView::zoomChanged, this, &CMainFrame::UpdateZoomPanes);
    // Fills the zoom and resolution panes once, since no signal has arrived yet.
    UpdateZoomPanes();
    // The panel's "印刷(&P)..." has no command of its own: it comes to the main window and takes
    // the route of the Print command.
    if (CCompositionPanel* panel = m_pView->m_pCompositionPanel) {
        connect(panel, &CCompositionPanel::printRequested, this,
                [this] { RouteCommand(ID_FILE_PRINT); });
        connect(panel, &CCompositionPanel::exportRequested, this,
                [this] { RouteCommand(ID_FILE_EXPORT_PRINT_READY); });
    }
    // After a job changes the document, this callback reloads the composition panel. It checks the
    // view and panel on every call, since either may be absent.
    m_jobs = std::make_unique<CJobCommands>(this, m_pDocument, [this] {
        if (m_pView != nullptr && m_pView->m_pCompositionPanel != nullptr) {
            m_pView->m_pCompositionPanel->RefreshFromDocument();
        }
    });
    // A job dropped on the window or the panel replaces the composition, once it may.
    if (CCompositionPanel* panel = m_pView->m_pCompositionPanel) {
        connect(panel, &CCompositionPanel::jobDropped, this,
                [this](const QString& path) { m_jobs->OpenDroppedJob(PathBytes(path)); });
    }
    m_charts = std::make_unique<CChartCommands>(this);
    // The lens preview reaches m_jobs through this callback. Members are destroyed in reverse
    // declaration order, so m_lensPreview goes before m_jobs.
    m_lensPreview = std::make_unique<CLensPreviewCommands>(
        this, m_pDocument, [this] { return m_jobs->ExportStart(); });
}

const std::vector<Command<CMainFrame>>& CMainFrame::Commands() {
    // Built once; the CommandTable base looks up the frame's own handlers in it.
    static const std::vector<Command<CMainFrame>> table = {
        {ID_APP_EXIT, &CMainFrame::OnAppExit},
        {ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolbar},
        {ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar},
    };
    return table;
}

void CMainFrame::OnAppExit() {
    close();
}

void CMainFrame::OnViewToolbar() {
    // isHidden reads the bar's own hidden flag, so the toggle works even while the window itself
    // is not shown, unlike isVisible.
    m_wndToolBar->setVisible(m_wndToolBar->isHidden());
    UpdateCommandUI();
}

void CMainFrame::OnViewStatusBar() {
    m_wndStatusBar->setVisible(m_wndStatusBar->isHidden());
    UpdateCommandUI();
}

CommandRoute CMainFrame::Route() {
    // The first target that handles an id runs it, so a command handled by both the view and the
    // document goes to the view.
    return CommandRoute({m_pView, m_jobs.get(), m_charts.get(), m_lensPreview.get(), m_pDocument,
                         this, m_pApplication});
}

void CMainFrame::RouteCommand(int id) {
    // The result is dropped: a command that no target handles does nothing.
    Route().OnCommand(id);
}

void CMainFrame::UpdateCommandUI() {
    const CommandRoute route = Route();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const int id = it.key();
        QAction* action = it.value();
        // A command that nothing in the window handles is disabled.
        action->setEnabled(route.IsEnabled(id));
        if (id == ID_VIEW_TOOLBAR && m_wndToolBar != nullptr) {
            action->setChecked(!m_wndToolBar->isHidden());
        } else if (id == ID_VIEW_STATUS_BAR && m_wndStatusBar != nullptr) {
            action->setChecked(!m_wndStatusBar->isHidden());
        } else if (id == ID_VIEW_LANGUAGE_JAPANESE || id == ID_VIEW_LANGUAGE_ENGLISH) {
            const QSettings settings;
            const UiLanguage chosen = ChosenLanguage(settings);
            // The check follows the stored setting and falls back to the running language only
            // when nothing is stored. With "en" stored, the English item is checked and the
            // Japanese one is cleared.
            action->setChecked((id == ID_VIEW_LANGUAGE_ENGLISH) == (chosen == UiLanguage::English));
        }
    }
}
