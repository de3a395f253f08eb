// The application shell: names and caption, menus, accelerators, toolbar, status bar, command
// enabling and routing, New, the version box, the command line and shutdown.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <utility>

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "app/toolbar_art.h"
#include "dialogs/composition_panel.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/qt_resources.h"
#include "dialogs/size_calculator_dialog.h"
#include "document/device_context.h"
#include "document/tavelin_doc.h"
#include "tests/support/controls.h"
#include "tests/support/print_dialog.h"
#include "tests/support/private_settings.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

// Builds an ImageSlot around a freshly created DibImage of the given pixel size and sets its
// ownsImage flag, so the tests can put images into a document without reading files.
ImageSlot FilledSlot(int width, int height) {
    ImageSlot slot;
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = true;
    return slot;
}

// One source and a finished image of 4 x 2 inches.
void AddComposition(CTavelinDoc& doc) {
    // The 40 x 20 pixel images over 4 x 2 inches give 40 / 4 = 10 and 20 / 2 = 10 pixels per inch,
    // which the resolution pane in zoomKeysAndStatusBarPanes expects to read as "10 x 10 ppi".
    doc.m_sources.push_back(FilledSlot(40, 20));
    doc.m_finished = FilledSlot(40, 20);
    doc.m_settings.widthUnit = kUnitInch;
    doc.m_settings.heightUnit = kUnitInch;
    doc.m_settings.finishedWidth = 4.0;
    doc.m_settings.finishedHeight = 2.0;
    // The document is filled directly, so the views learn of it only through this call; the tests
    // rely on it to refresh the command states and the status bar panes.
    doc.UpdateAllViews();
}

// Writes one small BMP frame per name into `dir` and returns their paths.
QStringList WriteFrames(const QTemporaryDir& dir, const QStringList& names) {
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        // Each frame is one pixel wider than the one before it (a.bmp 6 x 4, b.bmp 7 x 4, c.bmp 8
        // x 4), so the status bar text shows which frame is displayed.
        QImage image(6 + i, 4, QImage::Format_RGB888);
        image.fill(QColor(40 * i, 100, 200));
        const QString path = dir.filePath(names[i]);
        // A failed save returns an empty list rather than a partial one, so a caller's check for a
        // non-empty list, such as the one in OpenThroughPanel, stops the test.
        if (!image.save(path, "BMP")) {
            return {};
        }
        paths << path;
    }
    return paths;
}

// One expected menu entry: `name` is compared with the action's objectName and `text` with its
// caption, including the tab and the shortcut.
struct Item {
    const char* name;  // empty for a separator
    const char* text;
};
// One expected top-level menu: its caption and its entries, in menu order.
struct Popup {
    const char* title;
    QList<Item> items;
};

}  // namespace

// Registers the enum with the meta-type system, so the data table can hold it as a column and
// QFETCH can read it back in changedJobIsOfferedForSavingBeforeItGoes.
Q_DECLARE_METATYPE(UiServices::Button)

class TestMainFrame : public QObject {
    Q_OBJECT

  private slots:
    // Runs once, before every test function; settingsDir is a member, so the folder lives for the
    // whole run.
    void initTestCase() {
        // The window and its dialogs read and remember settings (language, chart fields, the
        // export's lens): a folder of the test's own, so that the user's do not change results.
        QVERIFY(settingsDir.isValid());
        fixtures::KeepSettingsIn(settingsDir.path());
    }

    // Runs before each test function and before each data row, so every test starts with a new
    // application and a clean record of dialogs and message boxes.
    void init() {
        // The scripted UI is replaced before the new application is given its address; this clears
        // any queued answers and recorded boxes that a previous test left behind.
        ui = ScriptedUi();
        app = std::make_unique<CTavelinApp>(&ui);
        // Only the program name is passed, so no file is opened at start-up.
        QVERIFY(app->InitInstance({QStringLiteral("tavelin")}));
        // frame and doc are raw pointers into objects the application owns; they are valid only
        // until app is reset.
        frame = app->GetMainFrame();
        doc = app->GetDocument();
    }

    // Destroying the application here is what deletes its temporary composite;
    // exitClosesTheWindowAndShutdownDeletesTheComposite relies on that, and
    // closeAsksToSaveAChangedJob calls this method itself to restart.
    void cleanup() { app.reset(); }

    void namesAndCaption() {
        QCOMPARE(frame->windowTitle(), QStringLiteral("tavelin"));
        // The organization name is checked both on the application object and on the profile the
        // application keeps its settings in, so the two have to agree.
        QCOMPARE(QCoreApplication::organizationName(),
                 QStringLiteral("Local AppWizard-Generated Applications"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tavelin"));
        QCOMPARE(app->GetProfile()->organizationName(),
                 QStringLiteral("Local AppWizard-Generated Applications"));
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->windowIcon().isNull());
    }

    // Walks the menu bar against the table below, checking the number of menus, the number of
    // items in each menu, where the separators are, each item's objectName and each item's full
    // caption.
    void mainMenuHasEveryItemWithItsText() {
        const QList<Popup> expected = {
            {"ﾌｧｲﾙ(&F)",
             {{"ID_FILE_NEW", "新規作成(&N)\tCtrl+N"},
              {"ID_FILE_OPEN", "開く(&O)...\tCtrl+O"},
              {"ID_FILE_CLOSE", "閉じる(&C)\tCtrl+W"},
              {"ID_FILE_SAVE", "上書き保存(&S)\tCtrl+S"},
              {"ID_FILE_SAVE_AS", "名前を付けて保存(&A)..."},
              {"", ""},
              {"ID_FILE_OPEN_JOB", "ジョブを開く(&J)..."},
              {"ID_FILE_SAVE_JOB", "ジョブを保存(&B)..."},
              {"ID_FILE_EXPORT_PRINT_READY", "印刷用に書き出し(&E)..."},
              {"", ""},
              {"ID_FILE_PRINT", "印刷(&P)...\tCtrl+P"},
              {"ID_FILE_PRINT_PREVIEW", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
              {"ID_FILE_PRINT_SETUP", "ﾌﾟﾘﾝﾀの設定(&R)..."},
              {"", ""},
              {"ID_FILE_MRU_FILE1", "最近使ったﾌｧｲﾙ"},
              {"", ""},
              {"ID_APP_EXIT", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}}},
            {"表示(&V)",
             {{"ID_VIEW_TOOLBAR", "ﾂｰﾙ ﾊﾞｰ(&T)"},
              {"ID_VIEW_STATUS_BAR", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
              {"ID_VIEW_COMPOSITION_PANEL", "合成パネル(&E)\tCtrl+E"},
              {"", ""},
              {"ID_VIEW_REFRESH", "再表示(&F)\tF5"},
              {"", ""},
              {"ID_VIEW_ZOOM_FIT", "ウィンドウに合わせる(&W)"},
              {"ID_VIEW_ZOOM_ACTUAL", "実寸 (100%)(&A)\tCtrl+0"},
              {"ID_VIEW_ZOOM_PIXEL", "1 ピクセル = 1 ドット(&D)"},
              {"ID_VIEW_ZOOM_IN", "拡大(&I)\tCtrl++"},
              {"ID_VIEW_ZOOM_OUT", "縮小(&O)\tCtrl+-"},
              {"", ""},
              {"ID_VIEW_LANGUAGE", "言語 / Language(&L)"}}},
            {"ツール(&T)",
             {{"ID_TOOLS_SIZE_CALCULATOR", "仕上がりサイズと画像サイズの計算(&C)"},
              {"", ""},
              {"ID_TOOLS_PITCH_CHART", "ピッチチャート(&P)..."},
              {"ID_TOOLS_ORDER_CHART", "フレーム順チャート(&O)..."},
              {"ID_TOOLS_LENS_PREVIEW", "レンズ効果プレビュー(&L)..."}}},
            {"ﾍﾙﾌﾟ(&H)", {{"ID_APP_ABOUT", "tavelin のﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
        };
        const QList<QAction*> popups = frame->menuBar()->actions();
        // Comparing the counts first keeps the indexed loops below inside both lists.
        QCOMPARE(popups.size(), expected.size());
        for (int p = 0; p < expected.size(); ++p) {
            QCOMPARE(popups[p]->text(), QString::fromUtf8(expected[p].title));
            const QList<QAction*> items = popups[p]->menu()->actions();
            QCOMPARE(items.size(), expected[p].items.size());
            for (int i = 0; i < items.size(); ++i) {
                const Item& e = expected[p].items[i];
                // An empty name in the table marks a separator, and the action has to agree either
                // way.
                QCOMPARE(items[i]->isSeparator(), e.name[0] == '\0');
                if (!items[i]->isSeparator()) {
                    QCOMPARE(items[i]->objectName(), QString::fromLatin1(e.name));
                    QCOMPARE(items[i]->text(), QString::fromUtf8(e.text));
                    // The numeric identifier travels with the action.
                    QCOMPARE(CommandName(items[i]->data().toInt()), items[i]->objectName());
                }
            }
        }
        // Pins the numeric value that the Save action carries in its data.
        QCOMPARE(frame->FindCommandAction(ID_FILE_SAVE)->data().toInt(), 57603);
    }

    void acceleratorsAreBoundToTheirCommands() {
        // Each row pairs a key sequence with the numeric command identifier that the action
        // carrying it must have.
        const struct {
            const char* keys;
            int id;
        } table[] = {{"Ctrl+E", 32783}, {"Ctrl+N", 57600},    {"Ctrl+O", 57601}, {"Ctrl+P", 57607},
                     {"Ctrl+S", 57603}, {"Ctrl+Down", 32777}, {"F5", 32778},     {"Ctrl+Up", 32776},
                     {"Ctrl+W", 57602}, {"Ctrl++", 32843},    {"Ctrl+=", 32843}, {"Ctrl+-", 32844},
                     {"Ctrl+0", 32841}};
        // Ctrl++ and Ctrl+= map to the same identifier, so an action may hold several shortcuts;
        // the check uses contains and not an equality on the whole list.
        for (const auto& entry : table) {
            QAction* action = frame->FindCommandAction(entry.id);
            // The key string is the failure message, so a failure names the row that broke.
            QVERIFY2(action != nullptr, entry.keys);
            QVERIFY2(action->shortcuts().contains(QKeySequence(QString::fromLatin1(entry.keys))),
                     entry.keys);
        }
        // Ctrl+S reaches the view's Save, which asks for a name on a new composition.
        AddComposition(*doc);
        // Qt delivers window shortcuts only to the active window, so the frame must be active
        // before the key click below.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The scripted UI answers the next file dialog with Cancel, so Save asks for a name and
        // then stops without writing.
        ui.QueueCancel();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_S, Qt::ControlModifier);
        // Exactly one dialog shows that Ctrl+S reached Save and that Save asked for a name.
        QCOMPARE(ui.dialogs.size(), 1);
    }

    void toolbarHasTheFiveButtons() {
        QToolBar* toolbar = frame->m_wndToolBar;
        QCOMPARE(toolbar->objectName(), QStringLiteral("AFX_IDW_TOOLBAR"));
        // Empty strings mark separators; a separator's objectName is empty too, so the same list
        // also checks the names.
        const QStringList expected = {
            "ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_SAVE", "", "ID_FILE_PRINT", "", "ID_APP_ABOUT"};
        const QList<QAction*> actions = toolbar->actions();
        QCOMPARE(actions.size(), expected.size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), expected[i].isEmpty());
            QCOMPARE(actions[i]->objectName(), expected[i]);
            // Every button that is not a separator must carry a picture.
            QVERIFY(actions[i]->isSeparator() || !actions[i]->icon().isNull());
        }
        // The icon size matches the 16 x 15 tiles of the strip checked below.
        QCOMPARE(toolbar->iconSize(), QSize(16, 15));
        QVERIFY(toolbar->isMovable());
        QVERIFY(toolbar->isFloatable());
        QCOMPARE(toolbar->allowedAreas(), Qt::AllToolBarAreas);
        QCOMPARE(frame->toolBarArea(toolbar), Qt::TopToolBarArea);
        QCOMPARE(frame->FindCommandAction(ID_FILE_NEW)->toolTip(), QString::fromUtf8("新規ﾌｧｲﾙ"));

        // The strip: five 16 x 15 pictures on light grey, each drawing something.
        const QImage strip = ToolbarStrip();
        // Five tiles of 16 pixels side by side: 5 x 16 = 80 wide, 15 high.
        QCOMPARE(strip.size(), QSize(80, 15));
        for (int button = 0; button < 5; ++button) {
            // The top-left pixel of each tile is the grey background.
            QCOMPARE(strip.pixel(button * 16, 0), qRgb(192, 192, 192));
            int drawn = 0;
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // Counts the pixels that differ from the background; more than 10 of the
                    // tile's 16 x 15 = 240 pixels means the tile is not blank.
                    drawn += strip.pixel(button * 16 + x, y) != qRgb(192, 192, 192);
                }
            }
            QVERIFY(drawn > 10);
        }
    }

    void statusBarShowsPromptsAndIdleText() {
        QStatusBar* status = frame->m_wndStatusBar;
        const QString idle = QString::fromUtf8("ﾚﾃﾞｨ");
        // With no prompt showing, the status bar holds the idle text.
        QCOMPARE(status->currentMessage(), idle);
        const QStringList panes = {"ID_INDICATOR_KANA", "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM",
                                   "ID_INDICATOR_SCRL"};
        QList<QLabel*> labels;
        // The indicator labels are gathered by their name prefix and then sorted by x, so the
        // order compared is the on-screen order from left to right, not the order of the children.
        for (QLabel* label : status->findChildren<QLabel*>()) {
            if (label->objectName().startsWith(QLatin1String("ID_INDICATOR_"))) {
                labels << label;
            }
        }
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QStringList names;
        for (QLabel* label : labels) {
            names << label->objectName();
        }
        QCOMPARE(names, panes);

        // Hovering a command shows its prompt; leaving it brings the idle text back.
        frame->FindCommandAction(ID_FILE_SAVE)->showStatusText(frame);
        QCOMPARE(status->currentMessage(), QString::fromUtf8("作業中のﾌｧｲﾙを上書きして保存"));
        frame->FindCommandAction(ID_VIEW_REFRESH)->showStatusText(frame);
        QCOMPARE(status->currentMessage(), QString::fromUtf8("再表示します"));
        // An empty status tip is what Qt sends when the pointer leaves a menu item; the frame must
        // put the idle text back instead of clearing the bar.
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(frame, &leave);
        QCOMPARE(status->currentMessage(), idle);
    }

    void statusBarNamesTheDisplayedImageAndItsSize() {
        // The pane is found by its objectName; the other panes are found the same way.
        auto* pane = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("DisplayedImage"));
        QVERIFY(pane != nullptr);
        QCOMPARE(pane->text(), QString());  // nothing to show yet
        QTemporaryDir dir;
        // Frames of 6 x 4 and 7 x 4 pixels; the last one opened is displayed.
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
        QCOMPARE(pane->text(), QStringLiteral("表示中: b.bmp (7 x 4 ピクセル)"));

        // The finished image, chosen in the panel's first row, is what Save then writes.
        SelectPanelRow(0);
        // Selecting a row alone does not change the display; OnDisplayImage shows the selected
        // row.
        Panel()->OnDisplayImage();
        QCOMPARE(pane->text(), QStringLiteral("表示中: 仕上がりイメージ (7 x 4 ピクセル)"));
        SelectPanelRow(1);
        Panel()->OnDisplayImage();
        QCOMPARE(pane->text(), QStringLiteral("表示中: a.bmp (6 x 4 ピクセル)"));

        // Moving the displayed image keeps the text with it; New clears it.
        Panel()->OnMoveDown();
        QCOMPARE(doc->m_nDisplayIndex, 1);
        QCOMPARE(pane->text(), QStringLiteral("表示中: a.bmp (6 x 4 ピクセル)"));
        // File New through the main menu clears the pane as well as the document.
        MenuAction(ID_FILE_NEW)->trigger();
        QCOMPARE(pane->text(), QString());
        // The pane sits left of the lock-key indicators.
        QVERIFY(
            pane->x() <
            frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_INDICATOR_KANA"))->x());
    }

    void zoomKeysAndStatusBarPanes() {
        auto* zoomPane = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("Zoom"));
        auto* resolution = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("Resolution"));
        QVERIFY(zoomPane != nullptr && resolution != nullptr);
        // The view starts at 100% and the resolution pane stays empty until there is an image.
        QCOMPARE(zoomPane->text(), QStringLiteral("倍率: 100%"));
        QCOMPARE(resolution->text(), QString());  // no image
        AddComposition(*doc);
        QCOMPARE(resolution->text(), QStringLiteral("解像度: 10 x 10 ppi"));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        CTavelinView* view = frame->GetActiveView();
        // Ctrl+= and Ctrl++ zoom in, Ctrl+- zooms out and Ctrl+0 returns to 100%. The table walks
        // the steps 100 → 150 → 200 → 150 → 100 → 67 → 50, so zooming out retraces the steps that
        // zooming in took.
        const struct {
            Qt::Key key;
            const char* shown;
        } keys[] = {{Qt::Key_Equal, "倍率: 150%"}, {Qt::Key_Plus, "倍率: 200%"},
                    {Qt::Key_Minus, "倍率: 150%"}, {Qt::Key_0, "倍率: 100%"},
                    {Qt::Key_Minus, "倍率: 67%"},  {Qt::Key_Minus, "倍率: 50%"}};
        for (const auto& entry : keys) {
            // Each key goes to the view, and the pane must show the new zoom after every press.
            QTest::keyClick(view, entry.key, Qt::ControlModifier);
            QCOMPARE(zoomPane->text(), QString::fromUtf8(entry.shown));
        }
        // The small steps keep a decimal.
        view->SetZoom(1.0 / 12);
        QCOMPARE(zoomPane->text(), QStringLiteral("倍率: 8.3%"));
        // The panes sit between the displayed image and the lock-key indicators.
        auto* image = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("DisplayedImage"));
        auto* kana = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("ID_INDICATOR_KANA"));
        // Left to right: the displayed image, then the resolution, then the zoom, then the
        // indicators.
        QVERIFY(image->x() < resolution->x());
        QVERIFY(resolution->x() < zoomPane->x());
        QVERIFY(zoomPane->x() < kana->x());
    }

    void droppedFilesOpenAsOpenWould_data() {
        // The same drop is tried on the view's viewport and on the panel; both must open files the
        // same way.
        QTest::addColumn<bool>("onPanel");
        QTest::newRow("main window") << false;
        QTest::newRow("panel") << true;
    }
    void droppedFilesOpenAsOpenWould() {
        QFETCH(bool, onPanel);
        QTemporaryDir dir;
        QStringList paths = WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
        QVERIFY(!paths.isEmpty());
        // The file starts with the BMP signature but holds no image, so it fails while loading
        // rather than on its extension.
        const QString broken = dir.filePath(QStringLiteral("broken.bmp"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM not an image");
        file.close();
        // The broken file is placed between a.bmp and b.bmp, so loading must go on after a
        // failure.
        paths.insert(1, broken);
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        urls << QUrl(QStringLiteral("https://example.com/c.bmp"));  // not a local file: ignored
        mime.setUrls(urls);
        // The panel is shown in both rows, so it is visible whichever widget receives the drop.
        Panel()->show();
        QWidget* target =
            onPanel ? static_cast<QWidget*>(Panel()) : frame->GetActiveView()->viewport();
        const QPoint at = target->rect().center();
        // In a real drag the drop is delivered only if the enter event was accepted, so both
        // events are sent, in that order.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // The drop handler only schedules the opening; nothing is loaded yet, and QTRY_COMPARE
        // spins the event loop until both good frames have arrived.
        QVERIFY(doc->m_sources.empty());  // opened once the drop has returned
        QTRY_COMPARE(doc->m_sources.size(), std::size_t(2));
        // The same message as "開く" gives for the file that cannot be loaded, and the last file
        // that loaded is shown.
        QCOMPARE(ui.boxes.size(), 1);
        // One box, for the broken file, with the same text as the Open command gives.
        QCOMPARE(ui.boxes[0].text, broken + QStringLiteral("を読み込めません"));
        // Index 1 is b.bmp, the last file that loaded.
        QCOMPARE(doc->m_nDisplayIndex, 1);
        // The finished image's row plus the two sources.
        QCOMPARE(PanelList()->topLevelItemCount(), 3);

        // A drag without files is refused.
        QMimeData text;
        text.setText(QStringLiteral("a.bmp"));
        QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // Events start out accepted, so the flag is cleared first; the check after sending then
        // shows that the handler did not accept a drag without files.
        refused.setAccepted(false);
        QCoreApplication::sendEvent(target, &refused);
        QVERIFY(!refused.isAccepted());
    }

    void draggingARowReordersTheFrames_data() {
        QTest::addColumn<int>("from");
        // Rows are 0 for the finished image and 1 to 3 for a, b and c. For example "down two"
        // drags a from row 1 onto row 3 and gives bca, while a drop onto row 0 puts the frame
        // first.
        QTest::addColumn<int>("to");  // -1: below the last row
        QTest::addColumn<QString>("order");
        QTest::newRow("down two") << 1 << 3 << QStringLiteral("bca");
        QTest::newRow("up to the first") << 3 << 1 << QStringLiteral("cab");
        QTest::newRow("onto the finished row") << 2 << 0 << QStringLiteral("bac");
        QTest::newRow("below the last row") << 1 << -1 << QStringLiteral("bca");
        QTest::newRow("onto itself") << 2 << 2 << QStringLiteral("abc");
    }
    void draggingARowReordersTheFrames() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QTemporaryDir dir;
        OpenThroughPanel(WriteFrames(
            dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")}));
        Panel()->show();
        QTreeWidget* list = PanelList();
        // Builds the MIME data the list's own model would produce when dragging row `from`, in the
        // internal item-model format that the list accepts for a move.
        std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(from, 0)}));
        QVERIFY(mime &&
                mime->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
        QWidget* viewport = list->viewport();
        // With no target row the drop point is 2 pixels above the bottom of the viewport, below
        // the four rows.
        const QPoint at = to >= 0 ? list->visualItemRect(list->topLevelItem(to)).center()
                                  : QPoint(5, viewport->height() - 2);
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QString names;
        for (const ImageSlot& slot : doc->m_sources) {
            // baseName drops the ".bmp", leaving one letter per frame to compare with `order`.
            names += QFileInfo(QString::fromStdString(slot.path)).baseName();
        }
        QCOMPARE(names, order);
        QCOMPARE(list->topLevelItemCount(), 4);
        for (int row = 1; row < 4; ++row) {
            // Each source row is renumbered from 1 in its new order, with two leading spaces, a
            // colon and the file name.
            QCOMPARE(list->topLevelItem(row)->text(0),
                     QStringLiteral("  %1: %2.bmp").arg(row).arg(order.mid(row - 1, 1)));
        }
        // The displayed image (c, the last opened) stays displayed wherever it went.
        QCOMPARE(doc->m_nDisplayIndex, order.indexOf(QLatin1Char('c')));
        // The selection follows the dragged row to where it was dropped.
        const QString dragged = QStringLiteral("abc").mid(from - 1, 1);
        // The frame's list row is its index in the new order plus 1, because row 0 is the finished
        // image. For "down two", a sits at index 2 in bca, so it lands on row 3.
        const int landed = order.indexOf(dragged) + 1;
        QVERIFY(list->topLevelItem(landed)->isSelected());
        QCOMPARE(list->selectedItems().size(), 1);
        // Not a move for the drag: the list would remove the dragged row when the drag ends.
        QCOMPARE(drop.dropAction(), Qt::IgnoreAction);
    }

    // The lambda checks three groups of commands against whether the document has sources: one
    // group must stay enabled, one must stay disabled and one must follow the sources.
    void commandsAreEnabledByWhatHandlesThem() {
        // The panel's commands (the move keys included) and the calculator are always there.
        const QList<int> alwaysEnabled = {ID_FILE_NEW,
                                          ID_FILE_PRINT_SETUP,
                                          ID_APP_EXIT,
                                          ID_VIEW_TOOLBAR,
                                          ID_VIEW_STATUS_BAR,
                                          ID_VIEW_REFRESH,
                                          ID_APP_ABOUT,
                                          ID_FILE_OPEN,
                                          ID_FILE_CLOSE,
                                          ID_VIEW_COMPOSITION_PANEL,
                                          ID_IMAGE_MOVE_UP,
                                          ID_IMAGE_MOVE_DOWN,
                                          ID_TOOLS_SIZE_CALCULATOR,
                                          ID_TOOLS_LENS_PREVIEW};
        // Nothing handles the recent-file placeholder.
        const QList<int> alwaysDisabled = {ID_FILE_MRU_FILE1};
        const QList<int> needSources = {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
                                        ID_FILE_PRINT_PREVIEW};
        // QVERIFY2 names the failing command through CommandName, so a failure inside the loops
        // points at one command.
        const auto check = [&](bool sources) {
            for (const int id : alwaysEnabled) {
                QVERIFY2(frame->FindCommandAction(id)->isEnabled(), qPrintable(CommandName(id)));
            }
            for (const int id : alwaysDisabled) {
                QVERIFY2(!frame->FindCommandAction(id)->isEnabled(), qPrintable(CommandName(id)));
            }
            for (const int id : needSources) {
                QVERIFY2(frame->FindCommandAction(id)->isEnabled() == sources,
                         qPrintable(CommandName(id)));
            }
        };
        check(false);
        AddComposition(*doc);  // updating the views refreshes the states
        check(true);

        // Opening a menu refreshes them too.
        doc->m_sources.clear();
        QVERIFY(frame->FindCommandAction(ID_FILE_SAVE)->isEnabled());
        // The first menu-bar entry is the File menu; emitting its aboutToShow signal does what
        // opening the menu would do.
        QMenu* fileMenu = frame->menuBar()->actions().first()->menu();
        emit fileMenu->aboutToShow();
        check(false);
    }

    void fileNewEmptiesTheComposition() {
        AddComposition(*doc);
        // A path and a save format are set so that New has something to reset in each.
        doc->SetPathName("/tmp/old.bmp");
        doc->m_nSaveFormat = kSavePng;
        frame->FindCommandAction(ID_FILE_NEW)->trigger();
        QVERIFY(doc->m_sources.empty());
        QVERIFY(doc->m_finished.image == nullptr);
        QVERIFY(doc->GetPathName().empty());
        QCOMPARE(doc->m_nSaveFormat, 0);
        // An empty view reports a total size of 1 x 1.
        QCOMPARE(frame->GetActiveView()->GetTotalSize(), QSize(1, 1));
        // With no sources, the commands that need them are off again at once.
        QVERIFY(!frame->FindCommandAction(ID_FILE_SAVE)->isEnabled());
    }

    void fileNewEmptiesThePanel() {
        QTemporaryDir dir;
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
        CCompositionPanel* panel = Panel();
        // Reads a panel field's text by its dialog control identifier.
        const auto field = [panel](int id) { return Control<QLineEdit>(panel, id)->text(); };
        QCOMPARE(RowCount(), 3);
        QCOMPARE(field(dlg::kSourceCount), QStringLiteral("2"));
        // A lens pitch is put into the settings so the panel's field has a value that New must
        // replace.
        doc->m_settings.lensPitch = 60.0;  // as Apply leaves it
        ActivateFrame();
        // Ctrl+N is sent as a key to the view, the same way a user gives it, rather than by
        // triggering the action.
        QTest::keyClick(frame->GetActiveView(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(doc->m_sources.empty());

        // The panel shows the empty composition: no stale rows, counts or settings.
        QCOMPARE(RowLabels(), QStringList{QStringLiteral("(仕上がりイメージ)")});
        QVERIFY(PanelList()->topLevelItem(0)->isSelected());
        QCOMPARE(field(dlg::kSourceCount), QStringLiteral("0"));
        QCOMPARE(field(dlg::kMaxWidth), QStringLiteral("0"));
        QCOMPARE(field(dlg::kMaxHeight), QStringLiteral("0"));
        QCOMPARE(field(dlg::kLensPitch), QStringLiteral("30.00"));
        QCOMPARE(field(dlg::kFinishedWidth), QStringLiteral("0.00"));
        QCOMPARE(field(dlg::kFinishedHeight), QStringLiteral("0.00"));
        // The panel's Close button is disabled while there is nothing to close.
        QVERIFY(!Control<QPushButton>(panel, dlg::kClose)->isEnabled());

        // Opening again numbers the rows from 1.
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("c.bmp")}));
        QCOMPARE(RowLabels(),
                 (QStringList{QStringLiteral("(仕上がりイメージ)"), QStringLiteral("  1: c.bmp")}));
    }

    void captionStaysAfterSaveAs() {
        AddComposition(*doc);
        QTemporaryDir dir;
        // The name is queued without an extension, together with the BMP format, and the document
        // title comes out as "named.bmp".
        ui.QueueFiles({dir.filePath(QStringLiteral("named"))}, kSaveBmp);
        frame->FindCommandAction(ID_FILE_SAVE_AS)->trigger();
        QCOMPARE(QString::fromStdString(doc->GetTitle()), QStringLiteral("named.bmp"));
        // The window caption keeps the application name and does not show the document title.
        QCOMPARE(frame->windowTitle(), QStringLiteral("tavelin"));
    }

    void toolbarAndStatusBarToggleWithCheckMarks() {
        // The same steps run for both bars: each starts shown and checked, one trigger hides it
        // and clears the check, and a second trigger brings both back.
        for (const int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
            QWidget* bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(frame->m_wndToolBar)
                                                 : frame->m_wndStatusBar;
            QAction* action = frame->FindCommandAction(id);
            QVERIFY(action->isChecked());
            action->trigger();
            QVERIFY(bar->isHidden());
            QVERIFY(!action->isChecked());
            action->trigger();
            QVERIFY(!bar->isHidden());
            QVERIFY(action->isChecked());
        }
    }

    // The About box runs a modal loop inside trigger, so the checks are queued with a zero timer
    // and run inside that loop; clicking OK ends it. A failing QVERIFY in the lambda only returns
    // from the lambda, so `seen` stays false and the check after trigger fails.
    void aboutShowsTheVersionBox() {
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            auto* box = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QString::fromUtf8("tavelinのﾊﾞｰｼﾞｮﾝ情報"));
            QCOMPARE(box->findChild<QLabel*>(QStringLiteral("versionText"))->text(),
                     QStringLiteral("tavelin Version 1.0"));
            QVERIFY(!box->findChild<QLabel*>(QStringLiteral("secondLine"))->text().isEmpty());
            auto* ok = box->findChild<QPushButton*>(QStringLiteral("IDOK"));
            // OK must be the default button, so Enter closes the box.
            QVERIFY(ok->isDefault());
            seen = true;
            ok->click();
        });
        frame->FindCommandAction(ID_APP_ABOUT)->trigger();
        QVERIFY(seen);
    }

    void exitClosesTheWindowAndShutdownDeletesTheComposite() {
        // A real composite: two sources written as BMP files and composed into a temporary file.
        QTemporaryDir dir;
        for (const QString& name : {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}) {
            // Two frames of the same size in different colours, written as BMP files and added as
            // sources.
            QImage frameImage(30, 20, QImage::Format_RGB888);
            frameImage.fill(name == QStringLiteral("a.bmp") ? Qt::red : Qt::blue);
            QVERIFY(frameImage.save(dir.filePath(name), "BMP"));
            // AddSourceImage reports a failure with a negative index.
            QVERIFY(doc->AddSourceImage(QFile::encodeName(dir.filePath(name)).toStdString()) >= 0);
        }
        // The finished size is derived from the sources before the composite is made.
        doc->DeriveFinishedSize();
        BackgroundOnlyDC background;
        QVERIFY(doc->ComposeFinishedImage(background));
        // The composite exists as a file at this path, so the test can watch when it is deleted.
        const QString composite = QString::fromStdString(doc->m_finished.path);
        QVERIFY(QFile::exists(composite));

        // The panel goes with the main window, while the document and its composite remain.
        QPointer<CCompositionPanel> panel = Panel();
        QVERIFY(panel->isVisible());
        frame->FindCommandAction(ID_APP_EXIT)->trigger();
        QVERIFY(!frame->isVisible());
        QVERIFY(panel.isNull());
        // After Exit the view no longer handles commands such as Open.
        QVERIFY(!frame->GetActiveView()->HandlesCommand(ID_FILE_OPEN));
        QVERIFY(QFile::exists(composite));
        // Only the application's destruction removes the composite; hiding the window left it in
        // place.
        app.reset();
        QVERIFY(!QFile::exists(composite));
    }

    void jobSavedAndOpenedThroughTheMenu() {
        QTemporaryDir dir;
        const QStringList frames = WriteFrames(
            dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
        // The frames are opened out of name order (c, a, b), so reopening the job shows whether
        // the job keeps the order.
        OpenThroughPanel({frames[2], frames[0], frames[1]});
        CompositionSettings& s = doc->m_settings;
        s.lensPitch = 60.5;
        s.pixelsPerLens = 2;
        s.lensDirection = kLensHorizontal;
        s.finishedWidth = 50.0;
        s.finishedHeight = 0.0;
        s.heightUnit = kUnitInch;
        // A copy of the settings is kept, so the comparison after reopening uses the values that
        // were saved.
        const CompositionSettings saved = s;
        // The filter's extension is added to a name without one.
        ui.QueueFiles({dir.filePath(QStringLiteral("card"))});
        MenuAction(ID_FILE_SAVE_JOB)->trigger();
        const QString job = dir.filePath(QStringLiteral("card.tavelin"));
        QVERIFY(QFile::exists(job));

        // The job was just saved, so New must not ask about it; the check that no box was shown
        // covers this as well.
        frame->FindCommandAction(ID_FILE_NEW)->trigger();
        QVERIFY(doc->m_sources.empty());
        ui.QueueFiles({job});
        MenuAction(ID_FILE_OPEN_JOB)->trigger();
        QCOMPARE(SourceNames(), (QStringList{"c.bmp", "a.bmp", "b.bmp"}));
        QCOMPARE(doc->m_settings.lensPitch, saved.lensPitch);
        QCOMPARE(doc->m_settings.pixelsPerLens, 2);
        QCOMPARE(doc->m_settings.lensDirection, int(kLensHorizontal));
        QCOMPARE(doc->m_settings.finishedWidth, 50.0);
        QCOMPARE(doc->m_settings.heightUnit, int(kUnitInch));
        // Opening a job composes the finished image again.
        QVERIFY(doc->m_finished.image != nullptr);
        QCOMPARE(RowCount(), 4);
        // The panel shows the reopened lens pitch of 60.5 with two decimals.
        QCOMPARE(Control<QLineEdit>(Panel(), dlg::kLensPitch)->text(), QStringLiteral("60.50"));
        QVERIFY(ui.boxes.isEmpty());

        // A frame that moved is named; the others open.
        QVERIFY(QFile::rename(frames[0], dir.filePath(QStringLiteral("moved.bmp"))));
        ui.QueueFiles({job});
        MenuAction(ID_FILE_OPEN_JOB)->trigger();
        QCOMPARE(SourceNames(), (QStringList{"c.bmp", "b.bmp"}));
        QCOMPARE(ui.boxes.size(), 1);
        // The warning ends with the missing frame's full path on a line of its own.
        QVERIFY(ui.boxes[0].text.endsWith(QStringLiteral("\n") + frames[0]));
        QCOMPARE(ui.boxes[0].icon, UiServices::Icon::Warning);

        // A file that is not a job says why and leaves the composition as it was.
        const QString notJob = dir.filePath(QStringLiteral("a.txt"));
        QFile text(notJob);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // One line of text with no job header at the start.
        text.write("lpi = 60\n");
        text.close();
        ui.QueueFiles({notJob});
        MenuAction(ID_FILE_OPEN_JOB)->trigger();
        QCOMPARE(ui.boxes.size(), 2);
        // The error names the file and the line it stopped at, in "path:1: " form.
        QVERIFY(ui.boxes[1].text.contains(notJob + QStringLiteral(":1: ")));
        QCOMPARE(SourceNames(), (QStringList{"c.bmp", "b.bmp"}));
    }

    void closeAsksToSaveAChangedJob() {
        QTemporaryDir dir;
        // Opening a frame leaves the composition changed since it was last saved, which is what
        // makes close ask.
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp")}));
        // Save, then the save dialog cancelled: the window stays open.
        ui.saveAnswers = {UiServices::Button::Save};
        ui.QueueCancel();
        // close returns false because the save was cancelled, so the window stays open.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, UiText(txt::kJobSaveQuestion));
        QVERIFY(ui.boxes[0].askToSave);
        // Save and a name: the job is saved and the window closes.
        ui.saveAnswers = {UiServices::Button::Save};
        const QString job = dir.filePath(QStringLiteral("kept.tavelin"));
        ui.QueueFiles({job});
        QVERIFY(frame->close());
        QVERIFY(QFile::exists(job));

        // Unchanged since it was saved: closing asks nothing.
        cleanup();
        init();
        ui.QueueFiles({job});
        MenuAction(ID_FILE_OPEN_JOB)->trigger();
        QCOMPARE(SourceNames(), QStringList{"a.bmp"});
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(frame->close());
        QVERIFY(ui.boxes.isEmpty());
    }

    // Every way a changed composition can go asks first: Cancel (and Esc, which is Cancel)
    // keeps it, Discard lets it go, Save writes the job and then lets it go.
    void changedJobIsOfferedForSavingBeforeItGoes_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<UiServices::Button>("answer");
        // Four ways times three answers gives twelve rows.
        for (const char* way : {"new", "open job", "drop job", "exit"}) {
            QTest::addRow("%s, cancel", way)
                << QString::fromLatin1(way) << UiServices::Button::Cancel;
            QTest::addRow("%s, discard", way)
                << QString::fromLatin1(way) << UiServices::Button::Discard;
            QTest::addRow("%s, save", way) << QString::fromLatin1(way) << UiServices::Button::Save;
        }
    }
    void changedJobIsOfferedForSavingBeforeItGoes() {
        QFETCH(QString, way);
        QFETCH(UiServices::Button, answer);
        QTemporaryDir dir;
        const QStringList frames =
            WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
        // Another job, of frame b, to open in its place.
        const QString other = dir.filePath(QStringLiteral("other.tavelin"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal job: the header line and one frame given by a bare file name, which lies in
        // the same folder as the job.
        file.write("# tavelin job 1\nframe = b.bmp\n");
        file.close();
        OpenThroughPanel({frames[0]});
        // Opening the first frame may have recorded boxes; only the ones raised from here on are
        // counted.
        ui.boxes.clear();
        ui.saveAnswers = {answer};
        const QString saved = dir.filePath(QStringLiteral("saved.tavelin"));
        // The save name is queued before the job to open, so when the answer is Save the save
        // dialog is expected to come before the Open Job file dialog.
        if (answer == UiServices::Button::Save) {
            ui.QueueFiles({saved});
        }
        if (way == QLatin1String("open job")) {
            ui.QueueFiles({other});
        }

        bool closed = false;
        if (way == QLatin1String("new")) {
            frame->FindCommandAction(ID_FILE_NEW)->trigger();
        } else if (way == QLatin1String("open job")) {
            MenuAction(ID_FILE_OPEN_JOB)->trigger();
        } else if (way == QLatin1String("drop job")) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(other)});
            QWidget* target = frame->GetActiveView()->viewport();
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            // The drop is handled later, so the test waits until the question box appears.
            QTRY_VERIFY(!ui.boxes.isEmpty());
        } else {
            closed = frame->close();
        }

        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].askToSave);
        QCOMPARE(ui.boxes[0].text, UiText(txt::kJobSaveQuestion));
        // The job file is written exactly when the answer is Save.
        QCOMPARE(QFile::exists(saved), answer == UiServices::Button::Save);
        // Cancel keeps the composition with its one frame, and the window stays open.
        if (answer == UiServices::Button::Cancel) {
            QCOMPARE(SourceNames(), QStringList{"a.bmp"});
            QVERIFY(!closed && frame->isVisible());
            return;
        }
        if (way == QLatin1String("new")) {
            QVERIFY(doc->m_sources.empty());
        } else if (way == QLatin1String("exit")) {
            QVERIFY(closed && !frame->isVisible());
        } else {
            // Opening and dropping a job end up with the other job's frame; QTRY waits because a
            // drop is handled after it returns.
            QTRY_COMPARE(SourceNames(), QStringList{"b.bmp"});
        }
    }

    void droppedJobAloneOpensAsAJob() {
        QTemporaryDir dir;
        WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
        const QString job = dir.filePath(QStringLiteral("two.tavelin"));
        QFile file(job);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The job lists b before a and sets panel-pitch, which the check below reads back as the
        // lens pitch.
        file.write("# tavelin job 1\nframe = b.bmp\nframe = a.bmp\npanel-pitch = 42\n");
        file.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(job)});
        Panel()->show();
        // The job is dropped on the panel's centre.
        const QPoint at = Panel()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Panel(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Panel(), &drop);
        QTRY_COMPARE(SourceNames(), (QStringList{"b.bmp", "a.bmp"}));
        QCOMPARE(doc->m_settings.lensPitch, 42.0);
        // Nothing was there to lose: no question, and no "cannot read" for the job.
        QVERIFY(ui.boxes.isEmpty());
    }

    void fileOpenIsPostedToThePanel_data() {
        QTest::addColumn<QString>("route");
        // The same Open command is given through the menu, the toolbar, the view's context menu
        // and Ctrl+O.
        QTest::newRow("File menu") << "menu";
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("context menu") << "context";
        QTest::newRow("Ctrl+O") << "key";
    }
    void fileOpenIsPostedToThePanel() {
        QFETCH(QString, route);
        QTemporaryDir dir;
        // The files are queued before the command, because the panel's file dialog reads them from
        // the scripted UI.
        ui.QueueFiles(WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
        Invoke(route, ID_FILE_OPEN, Qt::Key_O);
        // Posted: the panel runs it once the event loop gets to it.
        QVERIFY(ui.dialogs.isEmpty());
        QTRY_COMPARE(doc->m_sources.size(), size_t{2});
        QCOMPARE(ui.dialogs.size(), 1);
        QVERIFY(!ui.dialogs[0].save);
        // The filter is checked in its pipe-separated form.
        QCOMPARE(ui.dialogs[0].filter,
                 QStringLiteral("画像ファイル|*.bmp; *.jpg; *.jpeg; *.png|全てのファイル|*.*||"));
        // Three rows: the finished image and the two frames.
        QCOMPARE(RowCount(), 3);
        QCOMPARE(doc->m_nDisplayIndex, 1);
        QVERIFY(doc->m_finished.image != nullptr);
        // The views were updated: the commands that need sources are on.
        QVERIFY(frame->FindCommandAction(ID_FILE_SAVE)->isEnabled());
    }

    void fileCloseRemovesTheImagesSelectedInThePanel() {
        QTemporaryDir dir;
        // Four frames, so three removals in a row still leave one.
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"),
                                           QStringLiteral("c.bmp"), QStringLiteral("d.bmp")}));
        QCOMPARE(doc->m_sources.size(), size_t{4});
        const struct {
            const char* route;
            int row;
            QStringList left;
        } steps[] = {
            {"menu", 1, {"b.bmp", "c.bmp", "d.bmp"}},
            {"context", 2, {"b.bmp", "d.bmp"}},
            {"key", 2, {"b.bmp"}},
        };
        for (const auto& step : steps) {
            SelectPanelRow(step.row);
            Invoke(QString::fromLatin1(step.route), ID_FILE_CLOSE, Qt::Key_W);
            QTRY_COMPARE(SourceNames(), step.left);
            // The list always has one more row than there are sources, for the finished image.
            QCOMPARE(RowCount(), static_cast<int>(step.left.size()) + 1);
        }

        // With no image selected (only the finished image's row), Close does nothing.
        SelectPanelRow(0);
        // The number of wait cursors started so far stands for how many times the composite was
        // made.
        const int composed = ui.waitCursorBegins;
        Invoke(QStringLiteral("menu"), ID_FILE_CLOSE, Qt::Key_W);
        // Close is posted, so the events are processed first; without this the checks below would
        // pass before Close had a chance to run.
        QCoreApplication::processEvents();
        QCOMPARE(SourceNames(), QStringList{"b.bmp"});
        QCOMPARE(RowCount(), 2);
        QCOMPARE(ui.waitCursorBegins, composed);  // nothing composed again
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(doc->m_finished.image != nullptr);
    }

    void moveKeysMoveTheSelectedImage() {
        QTemporaryDir dir;
        OpenThroughPanel(WriteFrames(
            dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")}));
        // c was opened last, so it is displayed and selected at index 2.
        QCOMPARE(doc->m_nDisplayIndex, 2);  // c, the last one opened, displayed and selected
        ActivateFrame();
        // Ctrl+Up moves the selected frame one place towards the front, and the displayed index
        // moves with it.
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(SourceNames(), (QStringList{"a.bmp", "c.bmp", "b.bmp"}));
        QCOMPARE(doc->m_nDisplayIndex, 1);  // the display follows c
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(SourceNames(), (QStringList{"c.bmp", "a.bmp", "b.bmp"}));
        // Ctrl+Down moves c back one place, so the order and the displayed index return to what
        // the first move gave.
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(SourceNames(), (QStringList{"a.bmp", "c.bmp", "b.bmp"}));
        QCOMPARE(doc->m_nDisplayIndex, 1);
        QCOMPARE(ui.boxes.size(), 0);
    }

    void closedPanelComesBackRestoredWithItsRows() {
        CCompositionPanel* panel = Panel();
        // The panel is a child of the main window, which is why Exit takes it away with the
        // window.
        QCOMPARE(panel->parentWidget(), frame);  // owned by the main window
        QVERIFY(panel->isVisible());             // shown by the first update
        QTemporaryDir dir;
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}));
        const QStringList rows = RowLabels();
        QCOMPARE(rows.size(), 3);

        // The close box only hides it; Ctrl+E brings it back with the same rows.
        QVERIFY(panel->close());
        QVERIFY(!panel->isVisible());
        ActivateFrame();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(panel->isVisible());
        QCOMPARE(RowLabels(), rows);
        QCOMPARE(doc->m_sources.size(), size_t{2});

        // Minimized, the View menu's item restores it.
        panel->showMinimized();
        QVERIFY(panel->isMinimized());
        MenuAction(ID_VIEW_COMPOSITION_PANEL)->trigger();
        QVERIFY(!panel->isMinimized());
        QVERIFY(panel->isVisible());

        // File New brings it back too (through the view's initial update).
        panel->hide();
        MenuAction(ID_FILE_NEW)->trigger();
        QVERIFY(panel->isVisible());
    }

    void calculatorOpensModallyFromTheToolsMenu() {
        QWidget* parent = nullptr;
        QString closeText;
        bool wasCalculator = false;
        // The calculator is modal, so the checks run from a zero timer inside its loop. Any other
        // modal dialog is rejected so that trigger returns and the test fails on wasCalculator
        // instead of hanging.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* calculator = qobject_cast<CSizeCalculatorDialog*>(modal);
            auto* close =
                calculator != nullptr
                    ? calculator->findChild<QPushButton*>(QString::number(dlg::kCalculatorClose))
                    : nullptr;
            if (close == nullptr) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->done(QDialog::Rejected);  // leave the test's own loop in any case
                }
                return;
            }
            wasCalculator = true;
            parent = calculator->parentWidget();
            closeText = close->text();
            close->click();
        });
        // The third menu is Tools, and its first item is the calculator; the identifier check
        // guards the positions.
        QAction* tools = frame->menuBar()->actions().at(2)->menu()->actions().at(0);
        QCOMPARE(tools->data().toInt(), ID_TOOLS_SIZE_CALCULATOR);
        tools->trigger();
        QVERIFY(wasCalculator);
        // The calculator is parented to the view, not to the frame.
        QCOMPARE(parent, static_cast<QWidget*>(frame->GetActiveView()));
        QCOMPARE(closeText, QStringLiteral("閉じる(&X)"));
        // After Close no modal widget is left open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void chartsOpenModallyFromTheToolsMenu() {
        // Both items reach their dialog through the window's route, with no frame open.
        const std::pair<int, int> charts[] = {{ID_TOOLS_PITCH_CHART, dlg::kPitchChartDialog},
                                              {ID_TOOLS_ORDER_CHART, dlg::kOrderChartDialog}};
        for (const auto& [command, dialogId] : charts) {
            QString opened;
            QWidget* parent = nullptr;
            // A timer is queued for each command, because each dialog runs its own modal loop
            // inside trigger.
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog != nullptr) {
                    opened = dialog->objectName();
                    parent = dialog->parentWidget();
                    // Accepting ends the modal loop, so trigger returns and the next command can
                    // be tried.
                    dialog->done(QDialog::Accepted);
                }
            });
            QAction* item = frame->FindCommandAction(command);
            QVERIFY(item->isEnabled());
            item->trigger();
            QCOMPARE(opened, QString::number(dialogId));
            // Both charts are parented to the frame, unlike the calculator.
            QCOMPARE(parent, static_cast<QWidget*>(frame));
        }
    }

    void lensPreviewOpensFromTheToolsMenuOverTheDocument() {
        AddComposition(*doc);  // 4 x 2 inches at the panel's 30 LPI: 120 lenses
        // The lens preview is the last item of the Tools menu.
        QAction* preview = frame->menuBar()->actions().at(2)->menu()->actions().last();
        QCOMPARE(preview->data().toInt(), ID_TOOLS_LENS_PREVIEW);
        preview->trigger();
        // The preview is not modal; it is found as a child of the frame.
        auto* dialog = frame->findChild<CLensPreviewDialog*>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        // The preview image appears later, so the test waits for it; 4 inches at 30 lenses per
        // inch gives 120 columns.
        QTRY_VERIFY(!dialog->Shown().isNull());
        QCOMPARE(dialog->Shown().width(), 120);
        // The window works beside the main one: the main window's commands stay enabled.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(frame->FindCommandAction(ID_FILE_CLOSE)->isEnabled());
    }

    void panelPrintButtonRunsThePrintCommand() {
        QTemporaryDir dir;
        OpenThroughPanel(WriteFrames(dir, {QStringLiteral("a.bmp")}));
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        // The printer writes a PDF to a file, so the print can be checked without a real printer.
        app->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        app->GetPrinter()->setOutputFileName(pdf);
        bool asked = false;
        // Accepts the print dialog when it appears and records in `asked` that it was shown.
        AcceptPrintDialogWhenShown(this, asked);
        auto* button = Control<QPushButton>(Panel(), dlg::kPrint);
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(asked);
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // A PDF file begins with "%PDF-", which shows that the print produced output.
        QVERIFY(printed.read(5) == "%PDF-");
        QVERIFY(ui.boxes.isEmpty());
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("boxes");
        // The frames go into the member folder, because the data function returns before any row
        // runs and a local folder would already be gone.
        const QStringList frames =
            WriteFrames(commandLineDir, {QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
        const QString missing = commandLineDir.filePath(QStringLiteral("missing.bmp"));
        const QString job = commandLineDir.filePath(QStringLiteral("card.tavelin"));
        QFile jobFile(job);
        QVERIFY(jobFile.open(QIODevice::WriteOnly));
        jobFile.write("# tavelin job 1\nframe = b.bmp\nframe = a.bmp\npanel-pitch = 45\n");
        jobFile.close();
        const QStringList none;
        // `runs` says whether InitInstance lets the application go on. The print rows and the
        // invalid ones stop it; the exit code is 2 for an unknown option and for a job given
        // together with other files.
        QTest::newRow("nothing") << QStringList{"tavelin"} << true << 0 << none << 0;
        QTest::newRow("image files open as frames")
            << QStringList{"tavelin", frames[0], frames[1]} << true << 0
            << QStringList{"a.bmp", "b.bmp"} << 0;
        QTest::newRow("a file that cannot be read is named")
            << QStringList{"tavelin", missing, frames[1]} << true << 0 << QStringList{"b.bmp"} << 1;
        QTest::newRow("a job opens as a job")
            << QStringList{"tavelin", job} << true << 0 << QStringList{"b.bmp", "a.bmp"} << 0;
        QTest::newRow("print the empty composition")
            << QStringList{"tavelin", "-p"} << false << 0 << none << 0;
        QTest::newRow("print with a file that cannot be read")
            << QStringList{"tavelin", "--print", missing} << false << 0 << none << 1;
        QTest::newRow("unknown option")
            << QStringList{"tavelin", "--bogus"} << false << 2 << none << 0;
        QTest::newRow("a job with other files")
            << QStringList{"tavelin", job, frames[0]} << false << 2 << none << 0;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        QFETCH(int, exitCode);
        QFETCH(QStringList, sources);
        QFETCH(int, boxes);
        // The application made by init is destroyed first, so each row starts one from its own
        // arguments.
        app.reset();
        ui = ScriptedUi();
        app = std::make_unique<CTavelinApp>(&ui);
        QCOMPARE(app->InitInstance(arguments), runs);
        QCOMPARE(app->ExitCode(), exitCode);
        QCOMPARE(ui.boxes.size(), boxes);
        // The checks below need a document, and they are skipped when the application made none.
        if (app->GetDocument() != nullptr) {
            frame = app->GetMainFrame();
            doc = app->GetDocument();
            // Files opened from the command line leave the document without a path name.
            QVERIFY(doc->GetPathName().empty());
            QCOMPARE(SourceNames(), sources);
            // The window is shown only when the application goes on running.
            QCOMPARE(frame->isVisible(), runs);
            // Only the job row checks the job's pitch of 45 and its rows (the finished image plus
            // two frames).
            if (QTest::currentDataTag() == QByteArray("a job opens as a job")) {
                QCOMPARE(doc->m_settings.lensPitch, 45.0);
                QCOMPARE(RowCount(), 3);
            }
        }
    }

  private:
    // Holds the command-line rows' files for the whole run, because the data function returns
    // before its rows execute.
    QTemporaryDir commandLineDir;
    // The panel is reached through the active view, which holds it.
    CCompositionPanel* Panel() const { return frame->GetActiveView()->m_pCompositionPanel; }
    // The panel's image list, found by its control identifier.
    QTreeWidget* PanelList() const { return Control<QTreeWidget>(Panel(), dlg::kImageList); }
    int RowCount() const { return PanelList()->topLevelItemCount(); }
    QStringList RowLabels() const {
        QStringList labels;
        for (int row = 0; row < RowCount(); ++row) {
            labels << PanelList()->topLevelItem(row)->text(0);
        }
        return labels;
    }
    // File names only, in document order; decodeName undoes the encodeName used when adding
    // sources.
    QStringList SourceNames() const {
        QStringList names;
        for (const ImageSlot& slot : doc->m_sources) {
            names << QFileInfo(QFile::decodeName(QByteArray::fromStdString(slot.path))).fileName();
        }
        return names;
    }
    // Queues the paths for the scripted file dialog and runs the panel's open handler directly,
    // without posting it.
    void OpenThroughPanel(const QStringList& paths) {
        QVERIFY(!paths.isEmpty());
        ui.QueueFiles(paths);
        Panel()->OnOpenImages();
    }
    // Makes the row current, which selects it; the check shows that the list really selected it.
    void SelectPanelRow(int row) {
        PanelList()->setCurrentItem(PanelList()->topLevelItem(row));
        QVERIFY(PanelList()->topLevelItem(row)->isSelected());
    }
    // Shortcuts reach only the active window, so key tests call this before sending keys.
    void ActivateFrame() {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
    }
    // The action of a command as a main-menu item.
    QAction* MenuAction(int id) const {
        for (QAction* popup : frame->menuBar()->actions()) {
            for (QAction* item : popup->menu()->actions()) {
                if (item->data().toInt() == id) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    // Gives a command the way the user does: "menu", "toolbar", "context" (the view's
    // right-click menu) or "key" (Ctrl with `key`).
    void Invoke(const QString& route, int id, Qt::Key key) {
        if (route == QLatin1String("menu")) {
            QAction* action = MenuAction(id);
            QVERIFY(action != nullptr && action->isEnabled());
            action->trigger();
        } else if (route == QLatin1String("toolbar")) {
            QWidget* button = frame->m_wndToolBar->widgetForAction(frame->FindCommandAction(id));
            QVERIFY(qobject_cast<QToolButton*>(button) != nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (route == QLatin1String("context")) {
            std::unique_ptr<QMenu> menu(frame->GetActiveView()->CreateContextMenu(nullptr));
            QAction* found = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == id) {
                    found = action;
                }
            }
            QVERIFY(found != nullptr && found->isEnabled());
            found->trigger();
        } else {
            ActivateFrame();
            QTest::keyClick(frame->GetActiveView(), key, Qt::ControlModifier);
        }
    }

    // Members are destroyed in reverse order, so app goes before ui, which it holds the address
    // of.
    QTemporaryDir settingsDir;
    ScriptedUi ui;
    // Owns the application; frame and doc point into it.
    std::unique_ptr<CTavelinApp> app;
    CMainFrame* frame = nullptr;
    CTavelinDoc* doc = nullptr;
};

// Creates the application object and runs the private slots, with init and cleanup around each
// test.
QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
