// The composition panel driven as a user would: clicks, typing, focus moves and list choices on
// the real widgets, headless, with every file dialog, box, beep and wait cursor scripted.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "dialogs/composition_panel.h"
#include "dialogs/dialog_support.h"
#include "document/tavelin_doc.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/controls.h"
#include "tests/support/scripted_ui.h"

namespace {

// The filter the open button must hand to the file dialog: label and pattern fields separated by
// '|', the image types first and then all files, closed by '||'.
// openThreeFilesOfWhichTheSecondFails compares it with what the scripted dialog recorded.
const QString kOpenFilter =
    QStringLiteral("画像ファイル|*.bmp; *.jpg; *.jpeg; *.png|全てのファイル|*.*||");
// The warning text expected whenever a composition fails, whether no composite file can be made in
// TMPDIR or the composing function throws inside ComposeUnderWaitCursor.
const QString kComposeFailed = QStringLiteral("仕上がりイメージの合成に失敗しました。");

// A 24-bit bottom-up BMP of width x height pixels, every pixel the same colour.
bool WriteBmp(const QString& path, int width, int height, std::uint8_t shade = 0x80) {
    // Only width, height and pixels are set; every other header field is left to BuildBmp.
    fixtures::BmpParts parts;
    parts.width = width;
    parts.height = height;
    // Each row takes the length BmpStride gives for 24 bits. Only the first 3 * width bytes of a
    // row are filled below, so any padding past them stays zero.
    const std::size_t stride = fixtures::BmpStride(width, 24);
    parts.pixels.assign(stride * static_cast<std::size_t>(height), 0);
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        // Blue, green and red all get the same shade. CompositeOrder reads the blue byte back to
        // tell the frames apart.
        std::fill_n(parts.pixels.begin() + static_cast<std::ptrdiff_t>(row * stride), 3 * width,
                    shade);
    }
    const fixtures::Bytes bytes = fixtures::BuildBmp(parts);
    // False if the file cannot be opened or if fewer bytes are written than were built, so a
    // partial fixture fails the caller's QVERIFY.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

}  // namespace

// Drives one CCompositionPanel over a fresh CTavelinDoc in each test function. init builds the
// temporary directory, the scripted UI, the document and the shown panel; cleanup tears them down
// in reverse order and checks that no composite file or open wait cursor outlived the test. The
// helpers act through mouse clicks and key presses on the real widgets, so the panel's own focus
// and signal handling runs as it would for a user.
class CompositionPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    // The image list.
    void newDocumentShowsOnlyTheFinishedImage();
    void openThreeFilesOfWhichTheSecondFails();
    void openFilesThatAllFail();
    void cancelledOpenChangesNothing();
    // A _data function supplies named rows for the test of the same name, and QtTest runs that
    // test once per row.
    void closeKeepsTheDisplayedPosition_data();
    void closeKeepsTheDisplayedPosition();
    void closingTheLastSourceDropsTheFinishedImage();
    void closeWithOnlyTheFinishedRowSelectedDoesNothing();
    void moveUpWithTheFinishedImageDisplayed();
    void moveUpFollowsTheDisplayedImage();
    void moveDownFollowsTheDisplayedImage();
    void eachMoveSwapsExactlyTheSelectedImage_data();
    void eachMoveSwapsExactlyTheSelectedImage();
    void doubleClickOnTheFinishedRowDisplaysIt();
    void rowWithoutTitleShowsOnlyItsNumber();
    void failedCompositionWarnsAndUpDownSkipTheUpdate();
    void exceptionInCompositionEndsTheWaitCursor();
    void enterAndEscDoNothingAndTheCloseBoxHides();
    void printButtonAsksTheMainWindow();
    void accessKeysReachTheirControls();

    // The settings fields.
    void startUpColours();
    void pitchOutsideTheRecommendedRange();
    void pixelsPerLensRules();
    void finishedWidthRules();
    void textsThatAreNotNumbers();
    void linkingThroughFocusAndUnitChoice();
    void linkOffAcrossTheLensesChangesNothing();
    void noSourcesGiveZeroSizes();
    void programmedTextIsNotCutToTheTypingLimit();
    void resetAndApplyWithoutSources();

  private:
    // Looks up the panel's control of type T with the given dialog id, through Control.
    template <class T>
    T* Child(int id) const {
        return Control<T>(m_panel, id);
    }
    // Every fixture and the tmp directory for composites live under the per-test temporary
    // directory.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    void MakeImage(const QString& name, int width, int height);
    void Open(const QStringList& names);
    void SelectRow(int row);
    void Type(int id, const QString& text);
    void Leave(int id);
    void Choose(int comboId, int item);
    QTreeWidget* List() const { return Child<QTreeWidget>(dlg::kImageList); }
    QString Text(int id) const { return Child<QLineEdit>(id)->text(); }
    // Tests treat pure red text as the panel's mark for a value outside its range. Any other
    // colour, including a near red, counts as not red.
    bool IsRed(int id) const {
        return Child<QLineEdit>(id)->palette().color(QPalette::Text) == QColor(255, 0, 0);
    }
    // Column 0 of a top-level row. Row 0 is always the finished image; rows 1 and on are the
    // sources in document order.
    QString RowLabel(int row) const { return List()->topLevelItem(row)->text(0); }
    // Returns -1 unless exactly one row is selected, so "no selection" and "several selected" both
    // fail a row comparison.
    int SelectedRow() const;
    QString SourceTitle(int index) const;
    QString SourceOrder() const;
    QString CompositeOrder(int frames) const;

    // Held by pointer so that init makes a new directory for each test and cleanup deletes it
    // last, after the panel and document are gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    // TMPDIR as it was before the test. A null array means it was unset, which cleanup restores by
    // unsetting it.
    QByteArray m_savedTmpDir;
    ScriptedUi m_ui;
    std::unique_ptr<CTavelinDoc> m_doc;
    // Raw pointer: cleanup deletes the panel before resetting m_doc, because the panel was built
    // over that document.
    CCompositionPanel* m_panel = nullptr;
    // Counts document view updates through the callback init registers with AddView; tests compare
    // it before and after an action.
    int m_updates = 0;
};

void CompositionPanelTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Composite files go into the test's own directory.
    m_savedTmpDir = qgetenv("TMPDIR");
    QVERIFY(QDir().mkpath(Path(QStringLiteral("tmp"))));
    qputenv("TMPDIR", QFile::encodeName(Path(QStringLiteral("tmp"))));
    // A fresh ScriptedUi drops any queued answers and any dialogs, boxes, beeps and wait-cursor
    // counts recorded by the previous test.
    m_ui = ScriptedUi();
    SetUi(&m_ui);
    m_doc = std::make_unique<CTavelinDoc>();
    m_updates = 0;
    // The callback is registered before the panel exists, so every update the panel causes is
    // counted from zero.
    m_doc->AddView([this] { ++m_updates; });
    m_panel = new CCompositionPanel(nullptr, m_doc.get());
    QVERIFY(m_panel->Create());
    // Create alone must not show the panel; the test shows it itself on the next line.
    QVERIFY(!m_panel->isVisible());
    // The window must be active: Type checks that a click gave a field the focus, and the
    // access-key test sends Alt keys to the panel.
    m_panel->show();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
}

void CompositionPanelTest::cleanup() {
    // The panel is deleted before the document it points at is reset.
    delete m_panel;
    m_panel = nullptr;
    m_doc.reset();
    // Nothing of the compositions is left behind.
    QCOMPARE(QDir(Path(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
    // Every wait cursor the panel began must have ended, including on failure and exception paths.
    QCOMPARE(m_ui.waitDepth, 0);
    SetUi(nullptr);
    // Restores TMPDIR even if a test changed it, as failedCompositionWarnsAndUpDownSkipTheUpdate
    // does.
    if (m_savedTmpDir.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", m_savedTmpDir);
    }
    m_dir.reset();
}

void CompositionPanelTest::MakeImage(const QString& name, int width, int height) {
    // On failure QVERIFY returns from this helper only; the failure is recorded, but the calling
    // test goes on.
    QVERIFY(WriteBmp(Path(name), width, height));
}

void CompositionPanelTest::Open(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) {
        paths << Path(name);
    }
    // The scripted file dialog answers the next open request with these full paths, in this order.
    m_ui.QueueFiles(paths);
    QTest::mouseClick(Child<QPushButton>(dlg::kOpen), Qt::LeftButton);
}

void CompositionPanelTest::SelectRow(int row) {
    QTreeWidget* list = List();
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    // Clicks the row's centre in the viewport instead of setting the current item, so the panel
    // sees the same selection signals a user's click gives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

int CompositionPanelTest::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = List()->selectedItems();
    return selected.size() == 1 ? List()->indexOfTopLevelItem(selected.front()) : -1;
}

// Decodes the document's byte path the way Qt decodes file names and keeps the part after the last
// separator. A path ending in '/' gives an empty title.
QString CompositionPanelTest::SourceTitle(int index) const {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_doc->m_sources[index].path)))
        .fileName();
}

// The sources' file names in list order, as "a b c".
QString CompositionPanelTest::SourceOrder() const {
    QStringList names;
    for (std::size_t i = 0; i < m_doc->m_sources.size(); ++i) {
        // baseName drops the extension, so "a.bmp" becomes "a".
        names << QFileInfo(SourceTitle(static_cast<int>(i))).baseName();
    }
    return names.join(QLatin1Char(' '));
}

// The frames the finished image's first `frames` columns come from (vertical lenses, one pixel
// a lens: column x is band x), read back from the frames' shades 10, 20, ... as "a b c".
QString CompositionPanelTest::CompositeOrder(int frames) const {
    const DibImage* composite = m_doc->m_finished.image;
    // A missing or too narrow composite gives a marker string instead of crashing, so the QCOMPARE
    // shows the mismatch.
    if (composite == nullptr || composite->Width() < frames) {
        return QStringLiteral("(no composite)");
    }
    // Rows are stored bottom-up, so the stored row at Height() - 1 is the picture's top row.
    const std::uint8_t* topRow = composite->StoredRow(composite->Height() - 1);
    QStringList names;
    for (int x = 0; x < frames; ++x) {
        // Byte 3 * x is the blue of pixel x, and frame i was written with shade 10 * (i + 1). For
        // example, shade 30 gives 30 / 10 - 1 = 2, which is 'c'.
        names << QString(QLatin1Char(static_cast<char>('a' + topRow[3 * x] / 10 - 1)));
    }
    return names.join(QLatin1Char(' '));
}

void CompositionPanelTest::Type(int id, const QString& text) {
    QLineEdit* edit = Child<QLineEdit>(id);
    // A real click gives the field the focus, as a user's would, so the later focus-out in Leave
    // triggers the panel's handling.
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    // The old text is removed by selecting it and pressing Delete. Typing key by key then lets the
    // field's own typing rules act on each character, as pixelsPerLensRules and
    // programmedTextIsNotCutToTheTypingLimit rely on.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Moves the focus off a field the way the user does, by clicking the next control (the list).
void CompositionPanelTest::Leave(int id) {
    QVERIFY(Child<QWidget>(id)->hasFocus());
    // A point just inside the list's top-left corner takes the focus from the field; that focus
    // move is what makes the panel derive the linked values.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // Fails if the focus stayed on the field, where the leave handling would not have run.
    QVERIFY(!Child<QWidget>(id)->hasFocus());
}

// Chooses an item of a drop-down list with the keyboard, as the user does.
void CompositionPanelTest::Choose(int comboId, int item) {
    QComboBox* combo = Child<QComboBox>(comboId);
    // The combo box needs the focus for the arrow keys below to reach it.
    combo->setFocus(Qt::TabFocusReason);
    // activated is emitted only for a user's choice, not for setCurrentIndex. The spy checks that
    // the panel's handler for a user choice really fired.
    QSignalSpy chosen(combo, &QComboBox::activated);
    // One Down or Up key press per step until the wanted index is current.
    while (combo->currentIndex() < item) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    while (combo->currentIndex() > item) {
        QTest::keyClick(combo, Qt::Key_Up);
    }
    QCOMPARE(combo->currentIndex(), item);
    QVERIFY(!chosen.isEmpty());
}

// ---- The image list ----------------------------------------------------------------------

void CompositionPanelTest::newDocumentShowsOnlyTheFinishedImage() {
    QTreeWidget* list = List();
    // A new document has no sources, so only the finished image row exists.
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(RowLabel(0), QStringLiteral("(仕上がりイメージ)"));
    QCOMPARE(list->topLevelItem(0)->text(1), QString());
    // The finished image row starts selected, which is why Display is enabled and Close, Up and
    // Down are not.
    QCOMPARE(SelectedRow(), 0);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("ファイル名"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("画像幅(ピクセル)"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("画像高さ(ピクセル)"));
    QCOMPARE(Text(dlg::kSourceCount), QStringLiteral("0"));
    QCOMPARE(Text(dlg::kMaxWidth), QStringLiteral("0"));
    QCOMPARE(Text(dlg::kMaxHeight), QStringLiteral("0"));
    QVERIFY(Child<QPushButton>(dlg::kOpen)->isEnabled());
    QVERIFY(Child<QPushButton>(dlg::kDisplay)->isEnabled());
    QVERIFY(!Child<QPushButton>(dlg::kClose)->isEnabled());
    QVERIFY(!Child<QPushButton>(dlg::kMoveUp)->isEnabled());
    QVERIFY(!Child<QPushButton>(dlg::kMoveDown)->isEnabled());
    QVERIFY(Child<QCheckBox>(dlg::kAspectLink)->isChecked());
    QCOMPARE(Child<QComboBox>(dlg::kLensDirection)->currentText(), QStringLiteral("縦ライン"));
    QCOMPARE(Child<QComboBox>(dlg::kWidthUnit)->currentText(), QStringLiteral("mm"));
    QCOMPARE(Child<QComboBox>(dlg::kHeightUnit)->currentText(), QStringLiteral("mm"));
    QCOMPARE(m_panel->windowTitle(), QStringLiteral("合成パネル"));
}

void CompositionPanelTest::openThreeFilesOfWhichTheSecondFails() {
    // a is 4 x 3, b holds text that no reader accepts, and c is 6 x 2.
    MakeImage(QStringLiteral("a.bmp"), 4, 3);
    QFile bad(Path(QStringLiteral("b.bmp")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not an image");
    bad.close();
    MakeImage(QStringLiteral("c.bmp"), 6, 2);

    Open({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});

    // One file dialog for all three names: a multi-file open goes through a single dialog.
    QCOMPARE(m_ui.dialogs.size(), 1);
    QCOMPARE(m_ui.dialogs[0].filter, kOpenFilter);
    // Only b gets a box; a and c still load around it.
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(m_ui.boxes[0].text,
             Path(QStringLiteral("b.bmp")) + QStringLiteral("を読み込めません"));
    QCOMPARE(m_ui.boxes[0].caption, QStringLiteral("tavelin"));
    QCOMPARE(m_ui.boxes[0].icon, UiServices::Icon::Error);
    QCOMPARE(m_doc->m_sources.size(), std::size_t{2});
    // The display index points at the last file that loaded, c at index 1, and its list row (2) is
    // the selected one.
    QCOMPARE(m_doc->m_nDisplayIndex, 1);
    // One composition for the whole batch, not one for each file.
    QCOMPARE(m_ui.waitCursorBegins, 1);
    QCOMPARE(m_updates, 1);
    QVERIFY(m_doc->m_finished.image != nullptr);
    // The finished size takes the widest and the tallest source: max(4, 6) by max(3, 2) gives 6 x
    // 3, the same values the max width and height fields show.
    QCOMPARE(m_doc->m_finished.image->Width(), 6);
    QCOMPARE(m_doc->m_finished.image->Height(), 3);

    QTreeWidget* list = List();
    QCOMPARE(list->topLevelItemCount(), 3);
    // The number is right-aligned in three places, then a colon and the file name.
    QCOMPARE(RowLabel(1), QStringLiteral("  1: a.bmp"));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("4"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("3"));
    QCOMPARE(RowLabel(2), QStringLiteral("  2: c.bmp"));
    QCOMPARE(SelectedRow(), 2);
    QCOMPARE(Text(dlg::kSourceCount), QStringLiteral("2"));
    QCOMPARE(Text(dlg::kMaxWidth), QStringLiteral("6"));
    QCOMPARE(Text(dlg::kMaxHeight), QStringLiteral("3"));
    // Sizes derived from 6 x 3 pixels at 30 LPI, one pixel a lens: 508 and 254 hundredths of mm.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("5.08"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("2.54"));
    // The last row is selected: all four image buttons but "↓" are enabled.
    QVERIFY(Child<QPushButton>(dlg::kClose)->isEnabled());
    QVERIFY(Child<QPushButton>(dlg::kMoveUp)->isEnabled());
    QVERIFY(!Child<QPushButton>(dlg::kMoveDown)->isEnabled());
}

void CompositionPanelTest::openFilesThatAllFail() {
    Open({QStringLiteral("missing1.bmp"), QStringLiteral("missing2.png")});
    // Both files fail, so each gets its own error box.
    QCOMPARE(m_ui.boxes.size(), 2);
    QCOMPARE(m_ui.boxes[1].text,
             Path(QStringLiteral("missing2.png")) + QStringLiteral("を読み込めません"));
    // Nothing loaded, so no composition runs and no wait cursor begins, yet the views are still
    // updated once.
    QCOMPARE(m_ui.waitCursorBegins, 0);
    QCOMPARE(m_doc->m_nDisplayIndex, -1);
    QCOMPARE(List()->topLevelItemCount(), 1);
    QCOMPARE(m_updates, 1);
}

void CompositionPanelTest::cancelledOpenChangesNothing() {
    m_ui.QueueCancel();
    QTest::mouseClick(Child<QPushButton>(dlg::kOpen), Qt::LeftButton);
    // The dialog was shown; cancelling it must leave the document, the list and the view count as
    // they were.
    QCOMPARE(m_ui.dialogs.size(), 1);
    QCOMPARE(m_updates, 0);
    QVERIFY(m_ui.boxes.isEmpty());
    QCOMPARE(List()->topLevelItemCount(), 1);
}

void CompositionPanelTest::closeKeepsTheDisplayedPosition_data() {
    // displayed is a source index (-1 for the finished image), closedRow is a list row (sources
    // start at row 1), displayAfter is the expected display index and sourcesAfter the remaining
    // titles.
    QTest::addColumn<int>("displayed");
    QTest::addColumn<int>("closedRow");
    QTest::addColumn<int>("displayAfter");
    QTest::addColumn<QString>("sourcesAfter");
    // Sources P, Q, R.
    QTest::newRow("R displayed, P closed") << 2 << 1 << 1 << "q.bmp r.bmp";
    QTest::newRow("Q displayed, P closed") << 1 << 1 << 1 << "q.bmp r.bmp";
    // Closing the displayed source itself, the last one, moves the display to the new last source,
    // q at index 1.
    QTest::newRow("R displayed, R closed") << 2 << 3 << 1 << "p.bmp q.bmp";
    // With the finished image displayed, closing a source leaves the display on the finished
    // image.
    QTest::newRow("finished displayed, Q closed") << -1 << 2 << -1 << "p.bmp r.bmp";
}

void CompositionPanelTest::closeKeepsTheDisplayedPosition() {
    QFETCH(int, displayed);
    QFETCH(int, closedRow);
    QFETCH(int, displayAfter);
    QFETCH(QString, sourcesAfter);
    MakeImage(QStringLiteral("p.bmp"), 4, 2);
    MakeImage(QStringLiteral("q.bmp"), 4, 2);
    MakeImage(QStringLiteral("r.bmp"), 4, 2);
    Open({QStringLiteral("p.bmp"), QStringLiteral("q.bmp"), QStringLiteral("r.bmp")});
    // displayed + 1 turns a source index into its list row; -1 selects the finished row 0.
    SelectRow(displayed + 1);
    QTest::mouseClick(Child<QPushButton>(dlg::kDisplay), Qt::LeftButton);
    QCOMPARE(m_doc->m_nDisplayIndex, displayed);
    const int updatesBefore = m_updates;
    const int composedBefore = m_ui.waitCursorBegins;

    SelectRow(closedRow);
    QTest::mouseClick(Child<QPushButton>(dlg::kClose), Qt::LeftButton);

    QStringList titles;
    for (std::size_t i = 0; i < m_doc->m_sources.size(); ++i) {
        titles << SourceTitle(static_cast<int>(i));
    }
    QCOMPARE(titles.join(QLatin1Char(' ')), sourcesAfter);
    QCOMPARE(m_doc->m_nDisplayIndex, displayAfter);
    QCOMPARE(SelectedRow(), displayAfter + 1);
    QCOMPARE(RowLabel(1), QStringLiteral("  1: ") + titles[0]);
    QCOMPARE(RowLabel(2), QStringLiteral("  2: ") + titles[1]);
    // A close recomposes exactly once and updates the views exactly once.
    QCOMPARE(m_ui.waitCursorBegins, composedBefore + 1);
    QCOMPARE(m_updates, updatesBefore + 1);
    QVERIFY(m_doc->m_finished.image != nullptr);
}

void CompositionPanelTest::closingTheLastSourceDropsTheFinishedImage() {
    MakeImage(QStringLiteral("only.bmp"), 8, 4);
    Open({QStringLiteral("only.bmp")});
    QVERIFY(m_doc->m_finished.image != nullptr);
    const QString composite = QFile::decodeName(QByteArray::fromStdString(m_doc->m_finished.path));
    QVERIFY(QFile::exists(composite));
    // 8 pixels at 30 LPI, one pixel a lens: 8 / 30 inch is 6.773 mm, shown as 6.77.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("6.77"));
    const int updatesBefore = m_updates;

    SelectRow(1);
    QTest::mouseClick(Child<QPushButton>(dlg::kClose), Qt::LeftButton);

    QVERIFY(m_doc->m_sources.empty());
    QVERIFY(m_doc->m_finished.image == nullptr);
    // Closing the last source deletes the composite file as well as dropping the finished image.
    QVERIFY(!QFile::exists(composite));
    QCOMPARE(m_doc->m_nDisplayIndex, -1);
    QCOMPARE(List()->topLevelItemCount(), 1);
    QCOMPARE(SelectedRow(), 0);
    QCOMPARE(Text(dlg::kSourceCount), QStringLiteral("0"));
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("0.00"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("0.00"));
    QVERIFY(m_ui.boxes.isEmpty());  // dropping the finished image counts as success
    QCOMPARE(m_updates, updatesBefore + 1);
}

void CompositionPanelTest::closeWithOnlyTheFinishedRowSelectedDoesNothing() {
    MakeImage(QStringLiteral("a.bmp"), 2, 2);
    Open({QStringLiteral("a.bmp")});
    SelectRow(0);
    QVERIFY(!Child<QPushButton>(dlg::kClose)->isEnabled());
    const int updatesBefore = m_updates;
    const int composedBefore = m_ui.waitCursorBegins;
    // File Close from the main menu reaches the slot even though the button is disabled.
    m_panel->OnCloseImages();
    QCOMPARE(m_doc->m_sources.size(), std::size_t{1});
    QCOMPARE(List()->topLevelItemCount(), 2);
    QCOMPARE(m_updates, updatesBefore);
    QCOMPARE(m_ui.waitCursorBegins, composedBefore);
}

void CompositionPanelTest::moveUpWithTheFinishedImageDisplayed() {
    MakeImage(QStringLiteral("p.bmp"), 2, 2);
    MakeImage(QStringLiteral("q.bmp"), 2, 2);
    MakeImage(QStringLiteral("r.bmp"), 2, 2);
    Open({QStringLiteral("p.bmp"), QStringLiteral("q.bmp"), QStringLiteral("r.bmp")});
    // A double click on row 0 displays the finished image, giving display index -1 before the
    // move.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       List()->visualItemRect(List()->topLevelItem(0)).center());
    QCOMPARE(m_doc->m_nDisplayIndex, -1);
    // Row 3 is r, the last source.
    SelectRow(3);
    const int updatesBefore = m_updates;
    const int composedBefore = m_ui.waitCursorBegins;
    // The source's image pointer is kept to check that the move swaps the slots themselves.
    const DibImage* rImage = m_doc->m_sources[2].image;

    QTest::mouseClick(Child<QPushButton>(dlg::kMoveUp), Qt::LeftButton);

    QCOMPARE(SourceTitle(0), QStringLiteral("p.bmp"));
    QCOMPARE(SourceTitle(1), QStringLiteral("r.bmp"));
    QCOMPARE(SourceTitle(2), QStringLiteral("q.bmp"));
    // The same image object is now in slot 1: the move carried the slot, and each slot still owns
    // its image.
    QVERIFY(m_doc->m_sources[1].image == rImage);
    QVERIFY(m_doc->m_sources[1].ownsImage && m_doc->m_sources[2].ownsImage);
    QCOMPARE(RowLabel(2), QStringLiteral("  2: r.bmp"));
    QCOMPARE(RowLabel(3), QStringLiteral("  3: q.bmp"));
    QCOMPARE(List()->topLevelItemCount(), 4);
    // The selection returns to the displayed row, here the finished image's row 0, which disables
    // Close and Up.
    QCOMPARE(SelectedRow(), 0);
    QCOMPARE(m_ui.waitCursorBegins, composedBefore + 1);
    // With the finished image displayed, a move updates the views once, unlike
    // moveUpFollowsTheDisplayedImage, where a source is shown.
    QCOMPARE(m_updates, updatesBefore + 1);
    // Row 0 selected: only "表示" of the image buttons is enabled.
    QVERIFY(!Child<QPushButton>(dlg::kMoveUp)->isEnabled());
    QVERIFY(!Child<QPushButton>(dlg::kClose)->isEnabled());
}

void CompositionPanelTest::moveUpFollowsTheDisplayedImage() {
    MakeImage(QStringLiteral("p.bmp"), 2, 2);
    MakeImage(QStringLiteral("q.bmp"), 2, 2);
    MakeImage(QStringLiteral("r.bmp"), 2, 2);
    Open({QStringLiteral("p.bmp"), QStringLiteral("q.bmp"), QStringLiteral("r.bmp")});
    // After an open the last loaded source, r, is displayed and its row is selected.
    QCOMPARE(m_doc->m_nDisplayIndex, 2);
    QCOMPARE(SelectedRow(), 3);
    const int updatesBefore = m_updates;
    const int composedBefore = m_ui.waitCursorBegins;

    QTest::mouseClick(Child<QPushButton>(dlg::kMoveUp), Qt::LeftButton);
    // r moved from index 2 to 1, and the display index followed it.
    QCOMPARE(m_doc->m_nDisplayIndex, 1);
    QCOMPARE(SelectedRow(), 2);
    QCOMPARE(RowLabel(2), QStringLiteral("  2: r.bmp"));
    QCOMPARE(m_ui.waitCursorBegins, composedBefore + 1);
    QCOMPARE(m_updates, updatesBefore);  // a source is displayed: no view update

    // Ctrl+Up reaches the same slot from the main window.
    m_panel->OnMoveUp();
    // A second move brings r to the top, and Up is disabled on the first source row.
    QCOMPARE(m_doc->m_nDisplayIndex, 0);
    QCOMPARE(SourceTitle(0), QStringLiteral("r.bmp"));
    QCOMPARE(RowLabel(1), QStringLiteral("  1: r.bmp"));
    QCOMPARE(SelectedRow(), 1);
    QVERIFY(!Child<QPushButton>(dlg::kMoveUp)->isEnabled());

    // At the top nothing moves and nothing is composed.
    m_panel->OnMoveUp();
    // Still the count after the two moves: the third call at the top composes nothing.
    QCOMPARE(m_ui.waitCursorBegins, composedBefore + 2);
    QCOMPARE(SourceTitle(0), QStringLiteral("r.bmp"));
}

void CompositionPanelTest::moveDownFollowsTheDisplayedImage() {
    MakeImage(QStringLiteral("p.bmp"), 2, 2);
    MakeImage(QStringLiteral("q.bmp"), 2, 2);
    MakeImage(QStringLiteral("r.bmp"), 2, 2);
    Open({QStringLiteral("p.bmp"), QStringLiteral("q.bmp"), QStringLiteral("r.bmp")});
    SelectRow(1);
    QTest::mouseClick(Child<QPushButton>(dlg::kDisplay), Qt::LeftButton);
    // p, at index 0, is displayed.
    QCOMPARE(m_doc->m_nDisplayIndex, 0);

    QTest::mouseClick(Child<QPushButton>(dlg::kMoveDown), Qt::LeftButton);
    QCOMPARE(SourceTitle(0), QStringLiteral("q.bmp"));
    QCOMPARE(SourceTitle(1), QStringLiteral("p.bmp"));
    // p moved down to index 1, and the display index followed it to row 2.
    QCOMPARE(m_doc->m_nDisplayIndex, 1);
    QCOMPARE(SelectedRow(), 2);

    // Moving another image down past the displayed one: the display index follows P.
    SelectRow(1);
    // Called directly after selecting q at row 1, so q passes p and p's index goes back to 0.
    m_panel->OnMoveDown();
    QCOMPARE(SourceTitle(0), QStringLiteral("p.bmp"));
    QCOMPARE(SourceTitle(1), QStringLiteral("q.bmp"));
    QCOMPARE(m_doc->m_nDisplayIndex, 0);
    QCOMPARE(SelectedRow(), 1);  // the selection goes to the displayed image's row
}

void CompositionPanelTest::eachMoveSwapsExactlyTheSelectedImage_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("showSelected");
    QTest::addColumn<QString>("orderAfter");
    // Six frames a to f in rows 1 to 6. Removing the selected row from the list must not carry
    // the selection to a neighbour that is then moved as well.
    const char* up[] = {"a b c d e f", "b a c d e f", "a c b d e f",
                        "a b d c e f", "a b c e d f", "a b c d f e"};
    // The expected orders for Down: row 6 is already at the bottom and stays.
    const char* down[] = {"b a c d e f", "a c b d e f", "a b d c e f",
                          "a b c e d f", "a b c d f e", "a b c d e f"};
    // Each move runs twice, once with the finished image displayed and once with the moved image
    // displayed, so both ways the display index can follow are covered.
    for (const bool showSelected : {false, true}) {
        const char* shown = showSelected ? "selected shown" : "finished shown";
        for (int row = 1; row <= 6; ++row) {
            QTest::addRow("up row %d, %s", row, shown)
                << true << row << showSelected << QString::fromLatin1(up[row - 1]);
            QTest::addRow("down row %d, %s", row, shown)
                << false << row << showSelected << QString::fromLatin1(down[row - 1]);
        }
    }
}

void CompositionPanelTest::eachMoveSwapsExactlyTheSelectedImage() {
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(bool, showSelected);
    QFETCH(QString, orderAfter);
    constexpr int kFrames = 6;
    QStringList names;
    for (int i = 0; i < kFrames; ++i) {
        const QString name = QString(QLatin1Char(static_cast<char>('a' + i))) + ".bmp";
        // Six pixels wide, with frame i in shade 10 * (i + 1), so each of the composite's first
        // six columns can be traced back to its frame.
        QVERIFY(WriteBmp(Path(name), kFrames, 2, static_cast<std::uint8_t>(10 * (i + 1))));
        names << name;
    }
    Open(names);
    // Before the move the composite's columns run a to f, matching the list.
    QCOMPARE(CompositeOrder(kFrames), QStringLiteral("a b c d e f"));
    // Displays either the row about to move or the finished image, then selects the row to move
    // independently of what is displayed.
    SelectRow(showSelected ? row : 0);
    QTest::mouseClick(Child<QPushButton>(dlg::kDisplay), Qt::LeftButton);
    SelectRow(row);
    QCOMPARE(SelectedRow(), row);
    const QString imageBefore = SourceTitle(row - 1);

    QPushButton* button = Child<QPushButton>(up ? dlg::kMoveUp : dlg::kMoveDown);
    // At the top or bottom row the button is disabled, so the slot is called as the main window's
    // shortcut would call it; it must then change nothing.
    if (button->isEnabled()) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (up) {
        m_panel->OnMoveUp();  // Ctrl+Up from the main window, where the button is disabled
    } else {
        m_panel->OnMoveDown();
    }

    QCOMPARE(SourceOrder(), orderAfter);
    // The composite was rebuilt in the new order, not just the list.
    QCOMPARE(CompositeOrder(kFrames), orderAfter);
    const QStringList after = orderAfter.split(QLatin1Char(' '));
    for (int i = 0; i < kFrames; ++i) {
        // arg(i + 1, 3) pads the number to three places, matching the "  1: " label form.
        QCOMPARE(RowLabel(i + 1), QStringLiteral("%1: %2.bmp").arg(i + 1, 3).arg(after[i]));
    }
    // The display index follows the image it showed, and its row is the one selected.
    const int displayed =
        showSelected ? static_cast<int>(after.indexOf(QFileInfo(imageBefore).baseName())) : -1;
    QCOMPARE(m_doc->m_nDisplayIndex, displayed);
    QCOMPARE(SelectedRow(), displayed + 1);
}

void CompositionPanelTest::doubleClickOnTheFinishedRowDisplaysIt() {
    MakeImage(QStringLiteral("a.bmp"), 2, 2);
    Open({QStringLiteral("a.bmp")});
    QCOMPARE(m_doc->m_nDisplayIndex, 0);
    const int updatesBefore = m_updates;
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       List()->visualItemRect(List()->topLevelItem(0)).center());
    QCOMPARE(m_doc->m_nDisplayIndex, -1);
    QCOMPARE(SelectedRow(), 0);
    // Switching to the finished image updates the views at least once.
    QVERIFY(m_updates > updatesBefore);

    // A double click on empty space below the rows displays the selected row.
    SelectRow(1);
    const QRect lastRow = List()->visualItemRect(List()->topLevelItem(1));
    // Three row heights below the last row is empty viewport space, checked on the next line, so
    // the double click hits no item.
    const QPoint below(lastRow.center().x(), lastRow.bottom() + 3 * lastRow.height());
    QVERIFY(List()->itemAt(below) == nullptr);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QCOMPARE(m_doc->m_nDisplayIndex, 0);
    // A double click on empty space displays the selected source row (index 0) and keeps it
    // selected.
    QCOMPARE(SelectedRow(), 1);
}

void CompositionPanelTest::rowWithoutTitleShowsOnlyItsNumber() {
    // A slot whose path names no file (loaded elsewhere, or a directory).
    ImageSlot slot;
    // The path ends in a separator, so QFileInfo finds no file name and the row's title is empty.
    slot.path = Path(QStringLiteral("folder/")).toStdString();
    slot.image = DibImage::Create(3, 5);
    slot.ownsImage = true;
    // Pushed into the document directly before the open, so the list rebuilt by the open shows it
    // first. ownsImage true hands the image to the document.
    m_doc->m_sources.push_back(slot);
    MakeImage(QStringLiteral("a.bmp"), 2, 2);
    Open({QStringLiteral("a.bmp")});
    // Only the number and the colon are shown, while the size columns still come from the 3 x 5
    // image.
    QCOMPARE(RowLabel(1), QStringLiteral("  1: "));
    QCOMPARE(List()->topLevelItem(1)->text(1), QStringLiteral("3"));
    QCOMPARE(List()->topLevelItem(1)->text(2), QStringLiteral("5"));
    QCOMPARE(RowLabel(2), QStringLiteral("  2: a.bmp"));
}

void CompositionPanelTest::failedCompositionWarnsAndUpDownSkipTheUpdate() {
    MakeImage(QStringLiteral("p.bmp"), 2, 2);
    MakeImage(QStringLiteral("q.bmp"), 2, 2);
    // No temporary directory: no composite file can be made.
    qputenv("TMPDIR", QFile::encodeName(Path(QStringLiteral("gone"))));
    Open({QStringLiteral("p.bmp"), QStringLiteral("q.bmp")});
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(m_ui.boxes[0].text, kComposeFailed);
    QCOMPARE(m_ui.boxes[0].caption, QStringLiteral("tavelin"));
    // A failed composition is a warning, whereas a file that cannot be loaded is an error.
    QCOMPARE(m_ui.boxes[0].icon, UiServices::Icon::Warning);
    QCOMPARE(m_updates, 1);  // Open updates the views anyway
    QCOMPARE(m_ui.waitDepth, 0);

    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       List()->visualItemRect(List()->topLevelItem(0)).center());
    // Row 2 is q. Up still reorders the sources although the composition after it fails again.
    SelectRow(2);
    const int updatesBefore = m_updates;
    QTest::mouseClick(Child<QPushButton>(dlg::kMoveUp), Qt::LeftButton);
    QCOMPARE(SourceTitle(0), QStringLiteral("q.bmp"));
    QCOMPARE(m_ui.boxes.size(), 2);
    QCOMPARE(m_updates, updatesBefore);  // Up after a failure updates nothing
    qputenv("TMPDIR", QFile::encodeName(Path(QStringLiteral("tmp"))));
}

void CompositionPanelTest::exceptionInCompositionEndsTheWaitCursor() {
    bool result = true;
    // The lambda throws instead of returning. The wrapper must catch it, return false, end the
    // wait cursor and show the same warning a failed composition shows.
    result = dlg::ComposeUnderWaitCursor(m_ui, m_panel, []() -> bool { throw std::bad_alloc(); });
    QVERIFY(!result);
    QCOMPARE(m_ui.waitCursorBegins, 1);
    QCOMPARE(m_ui.waitDepth, 0);
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(m_ui.boxes[0].text, kComposeFailed);

    // A successful composition adds no box and also leaves the wait depth at zero.
    QVERIFY(dlg::ComposeUnderWaitCursor(m_ui, m_panel, [] { return true; }));
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(m_ui.waitDepth, 0);
}

void CompositionPanelTest::enterAndEscDoNothingAndTheCloseBoxHides() {
    MakeImage(QStringLiteral("a.bmp"), 2, 2);
    Open({QStringLiteral("a.bmp")});
    QCOMPARE(m_ui.dialogs.size(), 1);  // the "開く" button now had the focus once
    QLineEdit* pitch = Child<QLineEdit>(dlg::kLensPitch);
    QTest::mouseClick(pitch, Qt::LeftButton);
    // Return and Escape in a field, and keypad Enter in the list, neither close the panel nor
    // press the Open button.
    QTest::keyClick(pitch, Qt::Key_Return);
    QTest::keyClick(pitch, Qt::Key_Escape);
    QTest::keyClick(List(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(m_panel->isVisible());
    QCOMPARE(m_ui.dialogs.size(), 1);  // Enter pressed no button

    // Enter on a focused push button presses it.
    Child<QPushButton>(dlg::kOpen)->setFocus(Qt::TabFocusReason);
    // The Open button pressed by Return needs a scripted answer, so it is cancelled.
    m_ui.QueueCancel();
    QTest::keyClick(Child<QPushButton>(dlg::kOpen), Qt::Key_Return);
    QCOMPARE(m_ui.dialogs.size(), 2);

    // The title bar's close only hides the panel; ShowRestore brings it back with its list and
    // fields kept.
    m_panel->close();
    QVERIFY(!m_panel->isVisible());
    m_panel->ShowRestore();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QCOMPARE(List()->topLevelItemCount(), 2);
    QCOMPARE(RowLabel(1), QStringLiteral("  1: a.bmp"));
    // 2 pixels at 30 LPI: 2 / 30 inch is 1.693 mm, shown as 1.69.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("1.69"));
}

void CompositionPanelTest::printButtonAsksTheMainWindow() {
    QSignalSpy print(m_panel, &CCompositionPanel::printRequested);
    // The panel does not print itself; it emits printRequested once for the main window to handle.
    QTest::mouseClick(Child<QPushButton>(dlg::kPrint), Qt::LeftButton);
    QCOMPARE(print.count(), 1);
}

void CompositionPanelTest::accessKeysReachTheirControls() {
    // The list, first in the tab order, starts with the focus.
    QVERIFY(List()->hasFocus());
    // Each Alt key paired with the control it must give the focus to.
    const struct {
        Qt::Key key;
        int id;
    } labels[] = {{Qt::Key_E, dlg::kLensDirection},
                  {Qt::Key_F, dlg::kPixelsPerLens},
                  {Qt::Key_L, dlg::kLensPitch},
                  {Qt::Key_W, dlg::kFinishedWidth},
                  {Qt::Key_G, dlg::kFinishedHeight}};
    for (const auto& label : labels) {
        QTest::keyClick(m_panel, label.key, Qt::AltModifier);
        // The failure message names the control id whose access key did not work.
        QVERIFY2(Child<QWidget>(label.id)->hasFocus(), qPrintable(QString::number(label.id)));
    }
    // A button's access key presses it the way a click does, a moment later.
    QTest::keyClick(m_panel, Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!Child<QCheckBox>(dlg::kAspectLink)->isChecked());
    // Alt+A applies: the width and height are still 0.00, so Apply refuses with a beep.
    QTest::keyClick(m_panel, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(m_ui.beeps, 1);
    // Both sizes fail, and the focus ends on the height, the last failing field.
    QVERIFY(Child<QLineEdit>(dlg::kFinishedHeight)->hasFocus());
}

// ---- The settings fields -----------------------------------------------------------------

void CompositionPanelTest::startUpColours() {
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("30.00"));
    QCOMPARE(Text(dlg::kPixelsPerLens), QStringLiteral("1"));
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("0.00"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("0.00"));
    QVERIFY(!IsRed(dlg::kLensPitch));
    QVERIFY(!IsRed(dlg::kPixelsPerLens));
    // At start-up there are no sources, so both sizes are 0.00 and shown red, while the default
    // pitch and pixels per lens are not.
    QVERIFY(IsRed(dlg::kFinishedWidth));
    QVERIFY(IsRed(dlg::kFinishedHeight));
    QVERIFY(!IsRed(dlg::kSourceCount));
}

void CompositionPanelTest::pitchOutsideTheRecommendedRange() {
    MakeImage(QStringLiteral("a.bmp"), 100, 50);
    Open({QStringLiteral("a.bmp")});
    const int updatesBefore = m_updates;
    const int composedBefore = m_ui.waitCursorBegins;

    // 5 LPI: red while typed, accepted by Apply, the composition runs and the views update.
    Type(dlg::kLensPitch, QStringLiteral("5"));
    QVERIFY(IsRed(dlg::kLensPitch));
    QTest::keyClicks(Child<QLineEdit>(dlg::kLensPitch), QStringLiteral("0"));
    QVERIFY(!IsRed(dlg::kLensPitch));
    QTest::keyClick(Child<QLineEdit>(dlg::kLensPitch), Qt::Key_Backspace);
    QVERIFY(IsRed(dlg::kLensPitch));
    // A red pitch of 5 still passes Apply: no beep, one composition and one view update.
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_doc->m_settings.lensPitch, 5.0);
    QCOMPARE(m_ui.beeps, 0);
    QCOMPARE(m_ui.waitCursorBegins, composedBefore + 1);
    QCOMPARE(m_updates, updatesBefore + 1);
    // Leaving the pitch (the click on Apply) derived the sizes from it: 100 lenses at 5 LPI.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("508.00"));
    QCOMPARE(m_doc->m_settings.finishedWidth, 508.0);
    // The source row stays selected after Apply.
    QCOMPARE(SelectedRow(), 1);

    // 300 LPI: red and refused, the focus on the pitch, a warning beep, the document unchanged.
    Type(dlg::kLensPitch, QStringLiteral("300"));
    QVERIFY(IsRed(dlg::kLensPitch));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 1);
    QVERIFY(Child<QLineEdit>(dlg::kLensPitch)->hasFocus());
    QCOMPARE(m_doc->m_settings.lensPitch, 5.0);
    QCOMPARE(m_updates, updatesBefore + 1);
    QVERIFY(m_ui.boxes.isEmpty());
}

void CompositionPanelTest::pixelsPerLensRules() {
    MakeImage(QStringLiteral("a.bmp"), 100, 50);
    Open({QStringLiteral("a.bmp")});

    // 25 pixels per lens is red but accepted by Apply without a beep.
    Type(dlg::kPixelsPerLens, QStringLiteral("25"));
    QVERIFY(IsRed(dlg::kPixelsPerLens));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 0);
    QCOMPARE(m_doc->m_settings.pixelsPerLens, 25);

    // An empty pixels-per-lens field wins the focus even when the width fails too.
    Type(dlg::kFinishedWidth, QString());
    Type(dlg::kPixelsPerLens, QString());
    QVERIFY(IsRed(dlg::kPixelsPerLens));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 1);
    QVERIFY(Child<QLineEdit>(dlg::kPixelsPerLens)->hasFocus());
    QCOMPARE(m_doc->m_settings.pixelsPerLens, 25);

    // Only digits, at most two of them, can be typed.
    Type(dlg::kPixelsPerLens, QStringLiteral("1a2345"));
    // The letter is dropped and typing stops after two digits, giving 12.
    QCOMPARE(Text(dlg::kPixelsPerLens), QStringLiteral("12"));
}

void CompositionPanelTest::finishedWidthRules() {
    MakeImage(QStringLiteral("a.bmp"), 100, 50);
    Open({QStringLiteral("a.bmp")});
    // Link off and horizontal lenses: the width is free of the pitch.
    Child<QCheckBox>(dlg::kAspectLink)->click();
    Choose(dlg::kLensDirection, 1);

    // 2500 is red whatever the unit, and Apply accepts it.
    Type(dlg::kFinishedWidth, QStringLiteral("2500"));
    QVERIFY(IsRed(dlg::kFinishedWidth));
    Choose(dlg::kWidthUnit, 2);
    QVERIFY(IsRed(dlg::kFinishedWidth));
    // Neither the width nor its unit changed the pitch.
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("30.00"));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 0);
    QCOMPARE(m_doc->m_settings.finishedWidth, 2500.0);
    QCOMPARE(m_doc->m_settings.widthUnit, 2);
    QCOMPARE(m_doc->m_settings.lensDirection, 1);
    QCOMPARE(m_doc->m_settings.lensPitch, 30.0);
    Type(dlg::kFinishedWidth, QStringLiteral("2000"));
    // 2000 is within the range that is not marked red.
    QVERIFY(!IsRed(dlg::kFinishedWidth));
}

void CompositionPanelTest::textsThatAreNotNumbers() {
    MakeImage(QStringLiteral("a.bmp"), 100, 50);
    Open({QStringLiteral("a.bmp")});
    const double width = m_doc->m_settings.finishedWidth;

    // An empty width reads as 0.0: red, and refused with the focus on the width.
    Type(dlg::kFinishedWidth, QString());
    QVERIFY(IsRed(dlg::kFinishedWidth));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 1);
    QVERIFY(Child<QLineEdit>(dlg::kFinishedWidth)->hasFocus());
    QCOMPARE(m_doc->m_settings.finishedWidth, width);

    Child<QPushButton>(dlg::kReset)->click();  // Reset brings the document's values back
    // Reset shows the document's width again, formatted with two decimals.
    QCOMPARE(Text(dlg::kFinishedWidth), QString::fromStdString(FormatFixed2(width)));

    // Trailing letters and a number too large for a double both read as invalid: red, refused, the
    // focus kept on the pitch.
    for (const QString& text : {QStringLiteral("12abc"), QStringLiteral("1e999")}) {
        Type(dlg::kLensPitch, text);
        QVERIFY2(IsRed(dlg::kLensPitch), qPrintable(text));
        QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
        QVERIFY2(Child<QLineEdit>(dlg::kLensPitch)->hasFocus(), qPrintable(text));
    }
    // Three beeps: the empty width and the two invalid pitches.
    QCOMPARE(m_ui.beeps, 3);
    QCOMPARE(m_doc->m_settings.lensPitch, 30.0);

    // Spaces around a number are accepted, so the pitch becomes 12.5.
    Type(dlg::kLensPitch, QStringLiteral(" 12.5 "));
    QVERIFY(!IsRed(dlg::kLensPitch));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 3);
    QCOMPARE(m_doc->m_settings.lensPitch, 12.5);
}

void CompositionPanelTest::linkingThroughFocusAndUnitChoice() {
    MakeImage(QStringLiteral("wide.bmp"), 1000, 500);
    Open({QStringLiteral("wide.bmp")});
    Child<QCheckBox>(dlg::kAspectLink)->click();
    QVERIFY(!Child<QCheckBox>(dlg::kAspectLink)->isChecked());
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    Type(dlg::kFinishedHeight, QStringLiteral("9.99"));
    // 1000 pixels at 2 pixels per lens are 500 lenses; at 60 LPI they cover 8.333 inches, 211.67
    // mm. With the link off, the height keeps its typed 9.99.
    Type(dlg::kLensPitch, QStringLiteral("60.00"));
    Leave(dlg::kLensPitch);
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("211.67"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("9.99"));

    // The width's unit switched to cm: the number stays, the pitch is derived again.
    Choose(dlg::kWidthUnit, 1);
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("211.67"));
    // 211.67 read as cm is 2116.7 mm, 83.33 inches, so 500 lenses give 6.00 LPI.
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("6.00"));

    // Link on, 100 mm typed and left: 500 lenses give 127.00 (red), 250 lenses 50.00.
    Choose(dlg::kWidthUnit, 0);
    Child<QCheckBox>(dlg::kAspectLink)->click();
    Type(dlg::kFinishedWidth, QStringLiteral("100"));
    Leave(dlg::kFinishedWidth);
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("127.00"));
    QVERIFY(IsRed(dlg::kLensPitch));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("50.00"));
    // The typed width keeps its text; only the derived fields are reformatted.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("100"));
    // Nothing reached the document before Apply.
    QCOMPARE(m_doc->m_settings.lensPitch, 30.0);
}

void CompositionPanelTest::linkOffAcrossTheLensesChangesNothing() {
    MakeImage(QStringLiteral("wide.bmp"), 1000, 500);
    Open({QStringLiteral("wide.bmp")});
    Child<QCheckBox>(dlg::kAspectLink)->click();
    Choose(dlg::kLensDirection, 1);  // horizontal lenses: the height now follows the pitch
    const QString pitch = Text(dlg::kLensPitch);
    const QString height = Text(dlg::kFinishedHeight);
    // With horizontal lenses and the link off, the width touches neither the pitch nor the height.
    Type(dlg::kFinishedWidth, QStringLiteral("123"));
    Leave(dlg::kFinishedWidth);
    QCOMPARE(Text(dlg::kLensPitch), pitch);
    QCOMPARE(Text(dlg::kFinishedHeight), height);

    Type(dlg::kFinishedHeight, QStringLiteral("100"));
    Leave(dlg::kFinishedHeight);
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("127.00"));  // 500 lenses over 100 mm
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("123"));
}

void CompositionPanelTest::noSourcesGiveZeroSizes() {
    Type(dlg::kFinishedWidth, QStringLiteral("5"));
    Type(dlg::kFinishedHeight, QStringLiteral("7"));
    Type(dlg::kLensPitch, QStringLiteral("40"));
    Leave(dlg::kLensPitch);
    // With no sources there are no pixels, so leaving the pitch overwrites the typed 5 and 7 with
    // 0.00.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("0.00"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("0.00"));
}

void CompositionPanelTest::programmedTextIsNotCutToTheTypingLimit() {
    MakeImage(QStringLiteral("wide.bmp"), 1000, 500);
    Open({QStringLiteral("wide.bmp")});
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    // 500 lenses over a thousandth of a millimetre: a pitch far wider than the field's 6
    // characters, shown whole.
    Type(dlg::kFinishedWidth, QStringLiteral("0.001"));
    Leave(dlg::kFinishedWidth);
    // 0.001 mm is 0.001 / 25.4 inch, and 500 lenses over it give 12700000 LPI.
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("12700000.00"));
    // The user can still shorten it, but not lengthen it.
    QLineEdit* pitch = Child<QLineEdit>(dlg::kLensPitch);
    QTest::mouseClick(pitch, Qt::LeftButton);
    // The cursor goes to the end without selecting, so the backspace removes one character.
    pitch->end(false);
    QTest::keyClick(pitch, Qt::Key_Backspace);
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("12700000.0"));
    QTest::keyClicks(pitch, QStringLiteral("5"));
    // The text is already longer than the typing limit, so the typed 5 is refused.
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("12700000.0"));
}

void CompositionPanelTest::resetAndApplyWithoutSources() {
    Type(dlg::kFinishedWidth, QStringLiteral("100"));
    Type(dlg::kFinishedHeight, QStringLiteral("50.5"));
    Choose(dlg::kHeightUnit, 1);
    Type(dlg::kLensPitch, QStringLiteral("60"));
    // Leaving the pitch for Apply recomputes the sizes: with no sources they become 0.00 and
    // Apply refuses the height, the last failing size.
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    // Leaving the pitch for Apply replaced the typed sizes with the 0.00 of no sources.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("0.00"));
    QVERIFY(Child<QLineEdit>(dlg::kFinishedHeight)->hasFocus());
    QCOMPARE(m_ui.beeps, 1);

    // Typed last, the sizes survive: Apply writes them without composing, and updates.
    Type(dlg::kFinishedWidth, QStringLiteral("100"));
    Type(dlg::kFinishedHeight, QStringLiteral("50.5"));
    QTest::mouseClick(Child<QPushButton>(dlg::kApply), Qt::LeftButton);
    QCOMPARE(m_ui.beeps, 1);
    QCOMPARE(m_doc->m_settings.finishedWidth, 100.0);
    QCOMPARE(m_doc->m_settings.finishedHeight, 50.5);
    QCOMPARE(m_doc->m_settings.heightUnit, 1);
    QCOMPARE(m_doc->m_settings.lensPitch, 60.0);
    // With no sources, Apply stores the values but composes nothing, and still updates the views
    // once.
    QCOMPARE(m_ui.waitCursorBegins, 0);
    QCOMPARE(m_updates, 1);

    Type(dlg::kLensPitch, QStringLiteral("77"));
    // Reset replaces the typed 77 with the document's values: pitch 60.00, height 50.50 and the
    // height unit at index 1.
    Child<QPushButton>(dlg::kReset)->click();
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("60.00"));
    QCOMPARE(Text(dlg::kFinishedHeight), QStringLiteral("50.50"));
    QCOMPARE(Child<QComboBox>(dlg::kHeightUnit)->currentIndex(), 1);
}

// Builds the application object and runs each private slot as a test, with init before and cleanup
// after each one, and _data slots feeding their tests.
QTEST_MAIN(CompositionPanelTest)
#include "test_composition_panel.moc"
