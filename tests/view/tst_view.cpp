// The main view: scroll range, painting at physical size, command enabling, Save and Save As
// through the scripted UI, and the context menu.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "dialogs/composition_panel.h"
#include "dialogs/qt_resources.h"
#include "qt_fixtures.h"
#include "tests/support/controls.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

// Passed to the save dialog as given: a label and a pattern for each entry, separated by '|' and
// ended by "||". The entries run BMP, PNG, JPEG, which matches the data rows below, where filter
// index 1 means BMP, 2 PNG, 3 JPEG and 4 names no entry.
const QString kSaveFilter = QString::fromUtf8(
    "ビットマップ(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg||");
// The exact text of the error box shown after any failed save. Two tests compare it, so a change
// of wording must be made here too.
const QString kSaveFailed = QString::fromUtf8("画像の保存に失敗しました。");

// The format of a file from its first bytes: 1 BMP, 2 PNG, 3 JPEG, 0 anything else.
int FormatOf(const QString& path) {
    // -1 comes back when the file cannot be opened, so a missing file never matches any kSave
    // value, nor the 0 of an unknown format.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Four bytes cover the longest signature checked. A shorter file gives a shorter head, so
    // every startsWith fails and 0 comes back.
    const QByteArray head = file.read(4);
    if (head.startsWith("BM")) {
        return kSaveBmp;
    }
    if (head.startsWith("\x89PNG")) {
        return kSavePng;
    }
    if (head.startsWith("\xFF\xD8")) {
        return kSaveJpeg;
    }
    return 0;
}

// An unreadable file gives an empty array, so comparing it with an expected non-empty text fails
// instead of throwing.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On failure, QVERIFY records it and returns from this helper only; the calling test goes on and
// fails later on the contents.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Each slot gets a fresh document and view from init. The scripted UI is registered once and reset
// in place, so the dialogs, boxes and answers it records never leak from one test into the next.
class TestView : public QObject {
    Q_OBJECT

  private slots:
    // SetUi keeps this member's address; init assigns to the same object rather than registering a
    // new one, so that address stays valid.
    void initTestCase() { SetUi(&ui); }

    void init() {
        // Clears the dialogs and boxes recorded by the previous test and any answers it left
        // queued.
        ui = ScriptedUi();
        QVERIFY(dir.isValid());
        doc = std::make_unique<CTavelinDoc>();
        // The view is built on the document's raw pointer, which is why cleanup destroys the view
        // first.
        view = std::make_unique<CTavelinView>(doc.get());
        view->resize(400, 300);
        // The first update shows the composition panel, which
        // contextMenuDefaultItemShowsAndRestoresThePanel expects to find visible.
        view->OnInitialUpdate();
    }

    void cleanup() {
        view.reset();
        doc.reset();
    }

    void scrollRangeFollowsTheDisplayedImage() {
        // Without sources the range stays 1 x 1, whatever the finished size.
        SetFinishedInches(*doc, 4.0, 2.0);
        doc->UpdateAllViews();
        QCOMPARE(view->GetTotalSize(), QSize(1, 1));

        doc->m_sources.push_back(SlotFrom(Filled(40, 20, qRgb(1, 2, 3))));
        doc->m_sources.push_back(SlotFrom(Filled(20, 10, qRgb(1, 2, 3))));
        doc->UpdateAllViews();
        // Sizes are in thousandths of an inch: the 4 x 2-inch finished size gives 4000 x 2000.
        QCOMPARE(view->GetTotalSize(), QSize(4000, 2000));
        // The scroll bars cover what the viewport does not show, in logical units.
        const int visible =
            qRound(view->viewport()->width() * 1000.0 / view->viewport()->logicalDpiX());
        QCOMPARE(view->horizontalScrollBar()->maximum(), qMax(0, 4000 - visible));

        doc->m_nDisplayIndex = 1;  // a source half as large prints half as large
        doc->OnViewRefresh();
        QCOMPARE(view->GetTotalSize(), QSize(2000, 1000));

        // The height stays 1000: only the zero width is raised, to 1.
        doc->m_settings.finishedWidth = 0.0;  // sides below 1 are raised to 1
        doc->UpdateAllViews();
        QCOMPARE(view->GetTotalSize(), QSize(1, 1000));
    }

    void paintsTheImageAtPhysicalSizeFromTheScrollPosition() {
        // Four blocks of one inch each; the viewport shows them at its logical resolution.
        const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                 qRgb(255, 255, 0)};
        doc->m_sources.push_back(SlotFrom(BlockImage(2, 2, 10, colours)));
        SetFinishedInches(*doc, 2.0, 2.0);
        doc->m_nDisplayIndex = 0;
        view->resize(150, 150);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        doc->UpdateAllViews();

        // Every sample below lies a quarter inch or more inside its block, so rounding the dpi to
        // whole pixels cannot move a sample across a block edge.
        const double dpi = view->viewport()->logicalDpiX();
        const int inch = qRound(dpi);
        QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(inch / 2, inch / 2), colours[0]);
        QCOMPARE(shown.pixel(inch + inch / 2, inch / 2), colours[1]);
        QCOMPARE(shown.pixel(inch / 2, inch + inch / 2), colours[2]);

        // Scrolled half an inch right and down, the first block's corner moves up and left.
        view->ScrollToPosition(QPoint(500, 500));
        shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(inch / 4, inch / 4), colours[0]);
        QCOMPARE(shown.pixel(inch / 2 + inch / 4, inch / 4), colours[1]);
        QCOMPARE(shown.pixel(inch / 4, inch / 2 + inch / 4), colours[2]);
        QCOMPARE(shown.pixel(inch / 2 + inch / 4, inch / 2 + inch / 4), colours[3]);
    }

    void saveAndPrintNeedSources() {
        QAction action(nullptr);
        for (const int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
            action.setEnabled(true);
            // True means the view handled the update; the action being disabled is what shows the
            // command is unavailable.
            QVERIFY(view->OnUpdateCommandUI(id, &action));
            QVERIFY2(!action.isEnabled(), qPrintable(CommandName(id)));
        }
        // Print Direct has no update handler: the command line may always print.
        QVERIFY(!view->OnUpdateCommandUI(ID_FILE_PRINT_DIRECT, &action));
        QVERIFY(view->HandlesCommand(ID_FILE_PRINT_DIRECT));

        QSignalSpy updates(view.get(), &CTavelinView::commandStateChanged);
        AddComposition();
        // AddComposition calls UpdateAllViews exactly once, so exactly one signal is expected.
        QCOMPARE(updates.count(), 1);  // each update of the views refreshes the command states
        for (const int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
            action.setEnabled(false);
            QVERIFY(view->OnUpdateCommandUI(id, &action));
            QVERIFY2(action.isEnabled(), qPrintable(CommandName(id)));
        }
    }

    void firstSaveAsksForANameWithTheBitmapFilter() {
        AddComposition();
        // The cancelled dialog still leaves a record of what Save asked: no starting path, the
        // full filter and index 0.
        ui.QueueCancel();
        view->OnFileSave();
        QCOMPARE(ui.dialogs.size(), 1);
        QVERIFY(ui.dialogs[0].save);
        QCOMPARE(ui.dialogs[0].initialPath, QString());
        QCOMPARE(ui.dialogs[0].filter, kSaveFilter);
        QCOMPARE(ui.dialogs[0].filterIndex, 0);
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(doc->m_nSaveFormat, 0);
    }

    // The name says the format: a typed extension of a format Save As writes chooses it,
    // whatever the filter; any other name gets the filter's format and its extension.
    void saveAsWritesTheFormatTheNameSays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");  // empty: nothing is written
        QTest::addColumn<int>("format");
        QTest::newRow("no extension, PNG filter") << "foo" << 2 << "foo.png" << int(kSavePng);
        QTest::newRow("no extension, BMP filter") << "foo" << 1 << "foo.bmp" << int(kSaveBmp);
        QTest::newRow("no extension, JPEG filter") << "foo" << 3 << "foo.jpg" << int(kSaveJpeg);
        QTest::newRow("png name, BMP filter") << "typed.png" << 1 << "typed.png" << int(kSavePng);
        QTest::newRow("bmp name, JPEG filter") << "foo.bmp" << 3 << "foo.bmp" << int(kSaveBmp);
        // Extensions are matched without regard to case.
        QTest::newRow("JPG name, PNG filter") << "FOO.JPG" << 2 << "FOO.JPG" << int(kSaveJpeg);
        QTest::newRow("jpeg name, JPEG filter") << "foo.jpeg" << 3 << "foo.jpeg" << int(kSaveJpeg);
        // "v2" is not an extension Save As writes, so the filter's extension is appended to the
        // whole name.
        QTest::newRow("other extension, PNG filter")
            << "card.v2" << 2 << "card.v2.png" << int(kSavePng);
        QTest::newRow("tif name, BMP filter") << "foo.tif" << 1 << "foo.tif.bmp" << int(kSaveBmp);
        QTest::newRow("png name, unknown filter") << "foo.png" << 4 << "foo.png" << int(kSavePng);
        // Index 4 names no format and the name carries none, so nothing is written and the
        // document keeps its empty name and format 0.
        QTest::newRow("unknown filter, no extension") << "foo" << 4 << "" << 0;
    }
    void saveAsWritesTheFormatTheNameSays() {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        QFETCH(int, format);
        AddComposition();
        QTemporaryDir target;
        // The scripted dialog answers with this path and reports this filter index as the one
        // chosen.
        ui.QueueFiles({target.filePath(typed)}, filterIndex);
        view->OnFileSaveAs();
        QVERIFY(ui.boxes.isEmpty());
        if (written.isEmpty()) {
            QVERIFY(QDir(target.path()).isEmpty());
            QCOMPARE(doc->m_nSaveFormat, 0);
            QVERIFY(doc->GetPathName().empty());
            return;
        }
        const QString path = target.filePath(written);
        QCOMPARE(FormatOf(path), format);
        // Exactly one file: nothing was also written under the typed name when the two differ.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(QString::fromStdString(doc->GetPathName()), path);
        // Save and the next Save As go on in the format written.
        QCOMPARE(doc->m_nSaveFormat, format);
    }

    void overwriteIsAskedAboutTheNameActuallyWritten() {
        AddComposition();
        const QString typed = dir.filePath(QStringLiteral("over"));
        const QString written = typed + QStringLiteral(".bmp");
        // This file has the typed name, but the name written gets .bmp appended. The single box
        // counted below shows that this file raises no question.
        WriteFile(typed, "a file named as typed");  // not the one written: no question for it
        WriteFile(written, "keep me");

        // "No": the existing file is left alone and the document keeps its name and format.
        ui.QueueFiles({typed}, kSaveBmp);
        // The answer is consumed by the overwrite question, whose text names the file that would
        // really be written.
        ui.yesNoAnswers.push_back(UiServices::Button::No);
        view->OnFileSaveAs();
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text,
                 QString::fromUtf8("over.bmp は既に存在します。\n上書きしますか?"));
        QCOMPARE(ui.boxes[0].icon, UiServices::Icon::Warning);
        QVERIFY(ui.boxes[0].yesNo);
        QCOMPARE(Contents(written), QByteArray("keep me"));
        QCOMPARE(Contents(typed), QByteArray("a file named as typed"));
        QVERIFY(doc->GetPathName().empty());
        QCOMPARE(doc->m_nSaveFormat, 0);

        // "Yes": replaced.
        ui.QueueFiles({typed}, kSaveBmp);
        ui.yesNoAnswers.push_back(UiServices::Button::Yes);
        view->OnFileSaveAs();
        // Two boxes in all: the second question was asked before this replacement.
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(FormatOf(written), kSaveBmp);
        QCOMPARE(Contents(typed), QByteArray("a file named as typed"));
        QCOMPARE(QString::fromStdString(doc->GetPathName()), written);
    }

    // Saving a large composite as PNG takes seconds: the progress dialog's cancel stops it,
    // leaves no file, says nothing and keeps the document's name and format.
    void pngSaveCanBeCancelled() {
        // Noise, which deflate cannot shorten: many seconds of PNG.
        const int width = 6000;
        // 6000 x 5000 pixels at three bytes each is 90,000,000 bytes. The fixed seed makes the
        // noise the same on every run.
        const int height = 5000;
        ImageSlot finished;
        finished.image = DibImage::Create(width, height);
        QVERIFY(finished.image != nullptr);
        finished.ownsImage = true;
        std::uint32_t state = 12345;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = finished.image->StoredRow(y);
            for (int i = 0; i < 3 * width; ++i) {
                state = state * 1664525u + 1013904223u;
                // Only the high byte of each state is used.
                row[i] = static_cast<std::uint8_t>(state >> 24);
            }
        }
        // The small source only makes saving possible; the large finished image is what makes the
        // save slow.
        doc->m_sources.push_back(SlotFrom(Filled(40, 20, qRgb(200, 30, 30))));
        doc->m_finished = finished;
        SetFinishedInches(*doc, 4.0, 2.0);
        doc->UpdateAllViews();

        bool hadCancel = false;
        QTimer poll;
        // Every 20 ms while the save runs, this looks for a visible progress dialog and clicks its
        // first push button. It then stops, so the cancel is clicked once only.
        connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (progress != nullptr && progress->isVisible()) {
                    auto* cancel = progress->findChild<QPushButton*>();
                    hadCancel = cancel != nullptr && cancel->isVisible();
                    if (cancel != nullptr) {
                        cancel->click();
                    }
                    poll.stop();
                }
            }
        });
        poll.start(20);
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("big.png"));
        ui.QueueFiles({path}, kSavePng);
        view->OnFileSaveAs();
        // Stops the timer even when no progress dialog ever appeared; hadCancel then stays false
        // and the test fails.
        poll.stop();
        QVERIFY(hadCancel);
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so any partly written leftover would also fail the test.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(doc->GetPathName().empty());
        QCOMPARE(doc->m_nSaveFormat, 0);
    }

    void failedSaveShowsTheMessageAndKeepsNameAndFormat() {
        AddComposition();
        // The missing directory makes the write fail, which produces a box rather than a question.
        ui.QueueFiles({dir.filePath(QStringLiteral("missing/dir/x.png"))}, kSavePng);
        view->OnFileSaveAs();
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, kSaveFailed);
        QCOMPARE(ui.boxes[0].caption, QStringLiteral("tavelin"));
        QCOMPARE(ui.boxes[0].icon, UiServices::Icon::Error);
        QVERIFY(!ui.boxes[0].yesNo);
        QVERIFY(doc->GetPathName().empty());
        QCOMPARE(doc->m_nSaveFormat, 0);
    }

    void saveAfterSaveAsReusesPathAndFormat() {
        AddComposition();
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        ui.QueueFiles({path}, kSaveJpeg);
        view->OnFileSaveAs();
        QCOMPARE(FormatOf(path), kSaveJpeg);
        // Removing the file means the following Save must write it anew for FormatOf to find JPEG.
        QFile::remove(path);

        view->OnFileSave();  // no dialog this time
        // Still only the one dialog, from Save As: Save reuses the stored path.
        QCOMPARE(ui.dialogs.size(), 1);
        QCOMPARE(FormatOf(path), kSaveJpeg);

        // A failing Save shows the message and keeps path and format for the next try.
        QFile::remove(path);
        // A directory at the file's path makes the next write fail.
        QVERIFY(QDir().mkdir(path));
        view->OnFileSave();
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, kSaveFailed);
        QCOMPARE(QString::fromStdString(doc->GetPathName()), path);
        QCOMPARE(doc->m_nSaveFormat, kSaveJpeg);
        QVERIFY(QDir().rmdir(path));
        // With the directory gone, the same path and format succeed with no new dialog and no new
        // box.
        view->OnFileSave();
        QCOMPARE(ui.dialogs.size(), 1);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(FormatOf(path), kSaveJpeg);
    }

    void saveWritesTheDisplayedImage() {
        AddComposition();
        doc->m_sources.push_back(SlotFrom(Filled(12, 7, qRgb(0, 200, 0))));
        // Index 1 is the 12 x 7 green source, so the saved size proves that the displayed image is
        // written, not the 40 x 20 finished image.
        doc->m_nDisplayIndex = 1;
        const QString path = dir.filePath(QStringLiteral("source.bmp"));
        ui.QueueFiles({path}, kSaveBmp);
        view->OnFileSaveAs();
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(12, 7));
        QCOMPARE(saved.pixel(3, 3), qRgb(0, 200, 0));
    }

    void contextMenuHasItsItemsDefaultAndGraying() {
        struct Item {
            const char* name;
            const char* text;
        };
        // An empty name marks a separator. Texts must match exactly, including the accelerator
        // after the tab.
        const Item expected[] = {{"ID_VIEW_COMPOSITION_PANEL", "合成パネル(&E)\tCtrl+E"},
                                 {"ID_VIEW_REFRESH", "再表示(&F)\tF5"},
                                 {"", ""},
                                 {"ID_FILE_OPEN", "開く(&O)...\tCtrl+O"},
                                 {"ID_FILE_CLOSE", "閉じる(&C)\tCtrl+W"},
                                 {"", ""},
                                 {"ID_FILE_PRINT", "印刷(&P)..."},
                                 {"ID_FILE_PRINT_PREVIEW", "印刷プレビュー(&R)"}};
        // The first pass runs without sources, the second after AddComposition. A new menu is
        // built each pass, so it reflects the current state.
        for (const bool withSources : {false, true}) {
            if (withSources) {
                AddComposition();
            }
            std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
            const QList<QAction*> actions = menu->actions();
            QCOMPARE(actions.size(), 8);
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(actions[i]->isSeparator(), expected[i].name[0] == '\0');
                QCOMPARE(actions[i]->objectName(), QString::fromLatin1(expected[i].name));
                if (!actions[i]->isSeparator()) {
                    QCOMPARE(actions[i]->text(), QString::fromUtf8(expected[i].text));
                }
            }
            // The default item is the first one, the composition panel.
            QCOMPARE(menu->defaultAction(), actions[0]);
            QCOMPARE(actions[6]->isEnabled(), withSources);  // Print
            QCOMPARE(actions[7]->isEnabled(), withSources);  // Print Preview
            for (const int i : {0, 1, 3, 4}) {               // panel, Refresh, Open, Close
                QVERIFY2(actions[i]->isEnabled(), qPrintable(actions[i]->objectName()));
            }
        }
    }

    void panelIsCreatedHiddenAndShownByTheFirstUpdate() {
        QWidget mainFrame;
        // The view is owned here and deleted by hand below, before mainFrame is destroyed. The
        // QPointer turns null once the panel is destroyed.
        auto* hosted = new CTavelinView(doc.get(), &mainFrame);
        QPointer<CCompositionPanel> panel = hosted->m_pCompositionPanel;
        QVERIFY(!panel.isNull());
        // A window of its own, owned by the main frame, already filled but not yet shown.
        QCOMPARE(panel->parentWidget(), &mainFrame);
        QVERIFY(panel->isWindow());
        QVERIFY(!panel->isVisible());
        QCOMPARE(Control<QTreeWidget>(panel, dlg::kImageList)->topLevelItemCount(), 1);
        hosted->OnInitialUpdate();
        QVERIFY(panel->isVisible());
        // The view takes the panel with it; the main frame and the document stay.
        delete hosted;
        QVERIFY(panel.isNull());
    }

    void contextMenuDefaultItemShowsAndRestoresThePanel() {
        CCompositionPanel* panel = view->m_pCompositionPanel;
        QVERIFY(panel->isVisible());
        // The panel stays alive after close, so the same pointer is used again below.
        panel->close();  // the close box only hides it
        QVERIFY(!panel->isVisible());
        std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
        menu->defaultAction()->trigger();
        QVERIFY(panel->isVisible());
        // The default item must also bring back a minimized panel, not just a hidden one.
        panel->showMinimized();
        menu->defaultAction()->trigger();
        QVERIFY(!panel->isMinimized());
        QVERIFY(panel->isVisible());
    }

    void commandsPostedToAPanelDestroyedMeanwhileAreDropped() {
        doc->m_sources.push_back(SlotFrom(Filled(4, 4, qRgb(1, 2, 3))));
        // A queued file answer means that if Open still ran after the panel was destroyed, a
        // recorded dialog would show it.
        ui.QueueFiles({dir.filePath(QStringLiteral("never.bmp"))});
        for (const int id : {ID_FILE_OPEN, ID_FILE_CLOSE, ID_IMAGE_MOVE_UP, ID_IMAGE_MOVE_DOWN}) {
            // These commands are only posted here. They are delivered by processEvents after
            // OnDestroy, once the panel is gone, so the single source stays and no dialog opens.
            QVERIFY(view->OnCommand(id));
        }
        view->OnDestroy();
        QCoreApplication::processEvents();
        QVERIFY(ui.dialogs.isEmpty());
        QCOMPARE(doc->m_sources.size(), size_t{1});
        // Without a panel its commands are no longer the view's (the frame disables them).
        for (const int id : {ID_FILE_OPEN, ID_FILE_CLOSE, ID_IMAGE_MOVE_UP, ID_IMAGE_MOVE_DOWN,
                             ID_VIEW_COMPOSITION_PANEL}) {
            QVERIFY2(!view->HandlesCommand(id), qPrintable(CommandName(id)));
        }
        // Commands not belonging to the panel are still handled.
        QVERIFY(view->HandlesCommand(ID_TOOLS_SIZE_CALCULATOR));
    }

    void refreshFromTheContextMenuUpdatesTheView() {
        std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
        QAction* refresh = menu->findChild<QAction*>(QStringLiteral("ID_VIEW_REFRESH"));
        QVERIFY(refresh != nullptr);
        doc->m_sources.push_back(SlotFrom(Filled(40, 20, qRgb(1, 2, 3))));
        SetFinishedInches(*doc, 4.0, 2.0);
        // Changing the document alone does not update the view: the size stays 1 x 1 until
        // Refresh.
        QCOMPARE(view->GetTotalSize(), QSize(1, 1));
        refresh->trigger();
        QCOMPARE(view->GetTotalSize(), QSize(4000, 2000));
    }

  private:
    // A composition with one 40 x 20 source and a finished image of the same size, 4 x 2 inches.
    void AddComposition() {
        doc->m_sources.push_back(SlotFrom(Filled(40, 20, qRgb(200, 30, 30))));
        doc->m_finished = SlotFrom(Filled(40, 20, qRgb(30, 30, 200)));
        SetFinishedInches(*doc, 4.0, 2.0);
        // The one UpdateAllViews that saveAndPrintNeedSources counts as a single command-state
        // signal.
        doc->UpdateAllViews();
    }

    ScriptedUi ui;
    // Created once for the whole class and not emptied between tests, so every test that writes
    // here uses its own file names.
    QTemporaryDir dir;
    std::unique_ptr<CTavelinDoc> doc;
    std::unique_ptr<CTavelinView> view;
};

QTEST_MAIN(TestView)
#include "tst_view.moc"
