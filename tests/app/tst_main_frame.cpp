// The application shell: names and caption, menus, accelerators, toolbar, status bar, command
// enabling and routing, New, the version box, the command line and shutdown.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "app/resources.h"
#include "app/tavelin_app.h"
#include "app/toolbar_art.h"
#include "document/tavelin_doc.h"
#include "scripted_ui.h"
#include "view/device_context.h"
#include "view/tavelin_view.h"

namespace {

ImageSlot FilledSlot(int width, int height) {
    ImageSlot slot;
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = true;
    return slot;
}

// One source and a finished image of 4 x 2 inches.
void AddComposition(CTavelinDoc& doc) {
    doc.m_sources.push_back(FilledSlot(40, 20));
    doc.m_finished = FilledSlot(40, 20);
    doc.m_settings.widthUnit = kUnitInch;
    doc.m_settings.heightUnit = kUnitInch;
    doc.m_settings.finishedWidth = 4.0;
    doc.m_settings.finishedHeight = 2.0;
    doc.UpdateAllViews();
}

struct Item {
    const char* name;  // empty for a separator
    const char* text;
};
struct Popup {
    const char* title;
    QList<Item> items;
};

}  // namespace

class TestMainFrame : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ui = ScriptedUi();
        app = std::make_unique<CTavelinApp>(&ui);
        QVERIFY(app->InitInstance({QStringLiteral("tavelin")}));
        frame = app->GetMainFrame();
        doc = app->GetDocument();
    }

    void cleanup() { app.reset(); }

    void namesAndCaption() {
        QCOMPARE(frame->windowTitle(), QStringLiteral("tavelin"));
        QCOMPARE(QCoreApplication::organizationName(),
                 QStringLiteral("Local AppWizard-Generated Applications"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tavelin"));
        QCOMPARE(app->GetProfile()->organizationName(),
                 QStringLiteral("Local AppWizard-Generated Applications"));
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->windowIcon().isNull());
    }

    void mainMenuHasEveryItemWithItsText() {
        const QList<Popup> expected = {
            {"ﾌｧｲﾙ(&F)",
             {{"ID_FILE_NEW", "新規作成(&N)\tCtrl+N"},
              {"ID_FILE_OPEN", "開く(&O)...\tCtrl+O"},
              {"ID_FILE_CLOSE", "閉じる(&C)\tCtrl+W"},
              {"ID_FILE_SAVE", "上書き保存(&S)\tCtrl+S"},
              {"ID_FILE_SAVE_AS", "名前を付けて保存(&A)..."},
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
              {"ID_VIEW_REFRESH", "再表示(&F)\tF5"}}},
            {"ツール(&T)", {{"ID_TOOLS_SIZE_CALCULATOR", "仕上がりサイズと画像サイズの計算(&C)"}}},
            {"ﾍﾙﾌﾟ(&H)", {{"ID_APP_ABOUT", "tavelin のﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
        };
        const QList<QAction*> popups = frame->menuBar()->actions();
        QCOMPARE(popups.size(), expected.size());
        for (int p = 0; p < expected.size(); ++p) {
            QCOMPARE(popups[p]->text(), QString::fromUtf8(expected[p].title));
            const QList<QAction*> items = popups[p]->menu()->actions();
            QCOMPARE(items.size(), expected[p].items.size());
            for (int i = 0; i < items.size(); ++i) {
                const Item& e = expected[p].items[i];
                QCOMPARE(items[i]->isSeparator(), e.name[0] == '\0');
                if (!items[i]->isSeparator()) {
                    QCOMPARE(items[i]->objectName(), QString::fromLatin1(e.name));
                    QCOMPARE(items[i]->text(), QString::fromUtf8(e.text));
                    // The numeric identifier travels with the action.
                    QCOMPARE(CommandName(items[i]->data().toInt()), items[i]->objectName());
                }
            }
        }
        QCOMPARE(frame->FindCommandAction(ID_FILE_SAVE)->data().toInt(), 57603);
    }

    void acceleratorsAreBoundToTheirCommands() {
        const struct {
            const char* keys;
            int id;
        } table[] = {{"Ctrl+E", 32783}, {"Ctrl+N", 57600},  {"Ctrl+O", 57601},
                     {"Ctrl+P", 57607}, {"Ctrl+S", 57603},  {"Ctrl+Down", 32777},
                     {"F5", 32778},     {"Ctrl+Up", 32776}, {"Ctrl+W", 57602}};
        for (const auto& entry : table) {
            QAction* action = frame->FindCommandAction(entry.id);
            QVERIFY2(action != nullptr, entry.keys);
            QVERIFY2(action->shortcuts().contains(QKeySequence(QString::fromLatin1(entry.keys))),
                     entry.keys);
        }
        // Ctrl+S reaches the view's Save, which asks for a name on a new composition.
        AddComposition(*doc);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        ui.QueueCancel();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ui.dialogs.size(), 1);
        // Ctrl+Up and Ctrl+Down do nothing in the main window.
        const QPoint scroll = frame->GetActiveView()->GetScrollPosition();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(frame->GetActiveView()->GetScrollPosition(), scroll);
        QCOMPARE(doc->m_nDisplayIndex, -1);
        QCOMPARE(doc->m_sources.size(), size_t{1});
    }

    void toolbarHasTheFiveButtons() {
        QToolBar* toolbar = frame->m_wndToolBar;
        QCOMPARE(toolbar->objectName(), QStringLiteral("AFX_IDW_TOOLBAR"));
        const QStringList expected = {
            "ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_SAVE", "", "ID_FILE_PRINT", "", "ID_APP_ABOUT"};
        const QList<QAction*> actions = toolbar->actions();
        QCOMPARE(actions.size(), expected.size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), expected[i].isEmpty());
            QCOMPARE(actions[i]->objectName(), expected[i]);
            QVERIFY(actions[i]->isSeparator() || !actions[i]->icon().isNull());
        }
        QCOMPARE(toolbar->iconSize(), QSize(16, 15));
        QVERIFY(toolbar->isMovable());
        QVERIFY(toolbar->isFloatable());
        QCOMPARE(toolbar->allowedAreas(), Qt::AllToolBarAreas);
        QCOMPARE(frame->toolBarArea(toolbar), Qt::TopToolBarArea);
        QCOMPARE(frame->FindCommandAction(ID_FILE_NEW)->toolTip(), QString::fromUtf8("新規ﾌｧｲﾙ"));

        // The strip: five 16 x 15 pictures on light grey, each drawing something.
        const QImage strip = ToolbarStrip();
        QCOMPARE(strip.size(), QSize(80, 15));
        for (int button = 0; button < 5; ++button) {
            QCOMPARE(strip.pixel(button * 16, 0), qRgb(192, 192, 192));
            int drawn = 0;
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 16; ++x) {
                    drawn += strip.pixel(button * 16 + x, y) != qRgb(192, 192, 192);
                }
            }
            QVERIFY(drawn > 10);
        }
    }

    void statusBarShowsPromptsAndIdleText() {
        QStatusBar* status = frame->m_wndStatusBar;
        const QString idle = QString::fromUtf8("ﾚﾃﾞｨ");
        QCOMPARE(status->currentMessage(), idle);
        const QStringList panes = {"ID_INDICATOR_KANA", "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM",
                                   "ID_INDICATOR_SCRL"};
        QList<QLabel*> labels;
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
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(frame, &leave);
        QCOMPARE(status->currentMessage(), idle);
    }

    void commandsAreEnabledByWhatHandlesThem() {
        const QList<int> alwaysEnabled = {ID_FILE_NEW,     ID_FILE_PRINT_SETUP, ID_APP_EXIT,
                                          ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,  ID_VIEW_REFRESH,
                                          ID_APP_ABOUT};
        // The panel and the calculator are not part of this window yet: their commands are
        // present and disabled, as are the recent-file placeholder and the move keys.
        const QList<int> alwaysDisabled = {ID_FILE_OPEN,
                                           ID_FILE_CLOSE,
                                           ID_VIEW_COMPOSITION_PANEL,
                                           ID_TOOLS_SIZE_CALCULATOR,
                                           ID_FILE_MRU_FILE1,
                                           ID_IMAGE_MOVE_UP,
                                           ID_IMAGE_MOVE_DOWN};
        const QList<int> needSources = {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
                                        ID_FILE_PRINT_PREVIEW};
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
        QMenu* fileMenu = frame->menuBar()->actions().first()->menu();
        emit fileMenu->aboutToShow();
        check(false);
    }

    void fileNewEmptiesTheComposition() {
        AddComposition(*doc);
        doc->SetPathName("/tmp/old.bmp");
        doc->m_nSaveFormat = kSavePng;
        frame->FindCommandAction(ID_FILE_NEW)->trigger();
        QVERIFY(doc->m_sources.empty());
        QVERIFY(doc->m_finished.image == nullptr);
        QVERIFY(doc->GetPathName().empty());
        QCOMPARE(doc->m_nSaveFormat, 0);
        QCOMPARE(frame->GetActiveView()->GetTotalSize(), QSize(1, 1));
        QVERIFY(!frame->FindCommandAction(ID_FILE_SAVE)->isEnabled());
    }

    void captionStaysAfterSaveAs() {
        AddComposition(*doc);
        QTemporaryDir dir;
        ui.QueueFiles({dir.filePath(QStringLiteral("named"))}, kSaveBmp);
        frame->FindCommandAction(ID_FILE_SAVE_AS)->trigger();
        QCOMPARE(QString::fromStdString(doc->GetTitle()), QStringLiteral("named.bmp"));
        QCOMPARE(frame->windowTitle(), QStringLiteral("tavelin"));
    }

    void toolbarAndStatusBarToggleWithCheckMarks() {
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
            QImage frameImage(30, 20, QImage::Format_RGB888);
            frameImage.fill(name == QStringLiteral("a.bmp") ? Qt::red : Qt::blue);
            QVERIFY(frameImage.save(dir.filePath(name), "BMP"));
            QVERIFY(doc->AddSourceImage(QFile::encodeName(dir.filePath(name)).toStdString()) >= 0);
        }
        doc->DeriveFinishedSize();
        BackgroundOnlyDC background;
        QVERIFY(doc->ComposeFinishedImage(background));
        const QString composite = QString::fromStdString(doc->m_finished.path);
        QVERIFY(QFile::exists(composite));

        frame->FindCommandAction(ID_APP_EXIT)->trigger();
        QVERIFY(!frame->isVisible());
        app.reset();
        QVERIFY(!QFile::exists(composite));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("pathName");
        const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("sub/pic.bmp"));
        QTest::newRow("nothing") << QStringList{"tavelin"} << true << 0 << QString();
        QTest::newRow("a file names the composition")
            << QStringList{"tavelin", "sub/pic.bmp"} << true << 0 << absolute;
        QTest::newRow("print the empty composition")
            << QStringList{"tavelin", "-p"} << false << 0 << QString();
        QTest::newRow("print with a file")
            << QStringList{"tavelin", "--print", "sub/pic.bmp"} << false << 0 << absolute;
        QTest::newRow("unknown option")
            << QStringList{"tavelin", "--bogus"} << false << 2 << QString();
        QTest::newRow("two files") << QStringList{"tavelin", "a", "b"} << false << 2 << QString();
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        QFETCH(int, exitCode);
        QFETCH(QString, pathName);
        app.reset();
        app = std::make_unique<CTavelinApp>(&ui);
        QCOMPARE(app->InitInstance(arguments), runs);
        QCOMPARE(app->ExitCode(), exitCode);
        if (app->GetDocument() != nullptr) {
            QCOMPARE(QString::fromStdString(app->GetDocument()->GetPathName()), pathName);
            QVERIFY(app->GetDocument()->m_sources.empty());
            QCOMPARE(app->GetMainFrame()->isVisible(), runs);
        }
    }

  private:
    ScriptedUi ui;
    std::unique_ptr<CTavelinApp> app;
    CMainFrame* frame = nullptr;
    CTavelinDoc* doc = nullptr;
};

QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
