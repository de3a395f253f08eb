// The print-ready export dialog driven as a user would: typing into its fields, choosing from its
// lists and pressing its buttons, headless, with the file dialogs and boxes scripted. The files it
// writes are read back and checked against the command line's output for the same settings and
// against the engine run directly over the same frames.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dialogs/composition_panel.h"
#include "dialogs/dialog_support.h"
#include "dialogs/export_rules.h"
#include "dialogs/job_commands.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/print_ready_export_dialog.h"
#include "document/tavelin_doc.h"
#include "printready/dib_frame_source.h"
#include "printready/export_plan.h"
#include "printready/open_frame_source.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/controls.h"
#include "tests/support/print_dialog.h"
#include "tests/support/private_settings.h"
#include "tests/support/resident_peak.h"
#include "tests/support/scripted_ui.h"

namespace {

// A pixel that says which frame and position it came from, as R, G, B.
std::array<std::uint8_t, 3> Telltale(int frame, int x, int y) {
    return {static_cast<std::uint8_t>(60 * frame + 20), static_cast<std::uint8_t>(9 * x),
            static_cast<std::uint8_t>(13 * y)};
}

// A 24-bit BMP of frame `frame`'s telltale pixels, or of one colour all over when `solid`.
bool WriteFrame(const QString& path, int frame, int width, int height, bool solid = false) {
    fixtures::BmpParts parts;
    parts.width = width;
    parts.height = height;
    const std::size_t stride = fixtures::BmpStride(width, 24);
    parts.pixels.assign(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, as B, G, R.
        std::uint8_t* row = &parts.pixels[stride * static_cast<std::size_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const auto rgb = solid ? Telltale(frame, 0, 0) : Telltale(frame, x, y);
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    const fixtures::Bytes bytes = fixtures::BuildBmp(parts);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// The rows of an image file as the engine's own frame readers decode them; empty on failure.
std::vector<std::uint8_t> ReadDots(const QString& path, int& width, int& height) {
    std::string error;
    std::unique_ptr<printready::FrameSource> source =
        printready::OpenFrameSource(PathBytes(path), {}, error);
    if (!source) {
        return {};
    }
    width = source->Width();
    height = source->Height();
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width) * height);
    return source->ReadRows(rgb.data(), height) ? rgb : std::vector<std::uint8_t>{};
}

// Keeps the rows the engine writes.
class CollectingWriter : public printready::RowWriter {
  public:
    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        rows.insert(rows.end(), rgb, rgb + 3 * width * count);
        return true;
    }
    bool Finish() override { return true; }
    std::string Error() const override { return {}; }
    std::int64_t width = 0;
    std::vector<std::uint8_t> rows;
};

QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("progress") && widget->isVisible()) {
            return qobject_cast<QProgressDialog*>(widget);
        }
    }
    return nullptr;
}

// Lists the files in a folder, sorted.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

class PrintReadyExportTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void fieldsStartFromThePanelThenTheJob();
    void resolutionTexts_data();
    void resolutionTexts();
    void readoutAndWarning_data();
    void readoutAndWarning();
    void oneSideFollowsTheFramesAndTwoSidesAreChecked();
    void fileSizeIsShownAndTheFolderMustHoldIt();
    void profileRoundTripKeepsEveryDecimal();
    void badProfileIsNamedByFileLineAndKey();
    void exportGivesTheCommandLinesBytes_data();
    void exportGivesTheCommandLinesBytes();
    void settingsDecideTheOutputsDots();
    void framesOfDifferentSizesLieOnWhite();
    void replacingAskedAndCancelLeavesTheOldFile();
    void jobsOutputIsShownAskedAndNeverAFrameOrTheJob();
    void failingOutputsSayWhyAndLeaveNothing();
    void badFieldIsRefusedBeforeAnyWork();
    void printThatCannotBeMadeIsRefused_data();
    void printThatCannotBeMadeIsRefused();
    void printsAtTrueSizeDotForDot();
    void exportAndPrintHoldLittleAboveTheDocument();
    void commandCarriesSettingsIntoTheJobAndTheNextRun();
    void previewStartsFromTheDialogsAndTheJobsSettings();

  private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // `count` frames of width x height pixels, written as BMP files and opened in the document.
    QStringList AddFrames(int count, int width, int height, int first = 0);
    CPrintReadyExportDialog* Open(const printready::JobExport& start = {});
    template <class T>
    T* C(int id) {
        return Control<T>(m_dialog.get(), id);
    }
    // Replaces an edit's text by typing.
    void Type(int id, const QString& text) {
        QLineEdit* edit = C<QLineEdit>(id);
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }
    void TypeDpi(const QString& text) {
        QComboBox* dpi = C<QComboBox>(dlg::kExportDpi);
        dpi->lineEdit()->selectAll();
        dpi->lineEdit()->del();
        QTest::keyClicks(dpi->lineEdit(), text);
    }
    // The settings used by several tests: 300 dpi, 37.5 LPI (8 dots a lens), 1 inch wide.
    void TypeSmallPrint(const QString& output);

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedUi m_ui;
    std::unique_ptr<CTavelinDoc> m_doc;
    std::unique_ptr<CPrintReadyExportDialog> m_dialog;
};

void PrintReadyExportTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    fixtures::KeepSettingsIn(Path(QStringLiteral("cfg")));
    m_ui = ScriptedUi();
    SetUi(&m_ui);
    m_doc = std::make_unique<CTavelinDoc>();
}

void PrintReadyExportTest::cleanup() {
    m_dialog.reset();
    m_doc.reset();
    SetUi(nullptr);
    m_dir.reset();
}

QStringList PrintReadyExportTest::AddFrames(int count, int width, int height, int first) {
    QStringList paths;
    for (int k = first; k < first + count; ++k) {
        const QString path = Path(QStringLiteral("frame%1.bmp").arg(k));
        if (!WriteFrame(path, k, width, height) || m_doc->AddSourceImage(PathBytes(path)) < 0) {
            qFatal("frame %d cannot be made", k);
        }
        paths << path;
    }
    return paths;
}

CPrintReadyExportDialog* PrintReadyExportTest::Open(const printready::JobExport& start) {
    m_dialog = std::make_unique<CPrintReadyExportDialog>(nullptr, m_doc.get(), start);
    m_dialog->show();
    return m_dialog.get();
}

void PrintReadyExportTest::TypeSmallPrint(const QString& output) {
    TypeDpi(QStringLiteral("300"));
    Type(dlg::kExportLpi, QStringLiteral("37.5"));
    Type(dlg::kExportWidth, QStringLiteral("1"));
    C<QComboBox>(dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
    Type(dlg::kExportHeight, QString());
    Type(dlg::kExportOutput, output);
}

void PrintReadyExportTest::fieldsStartFromThePanelThenTheJob() {
    CompositionSettings& panel = m_doc->m_settings;
    panel.lensPitch = 59.5;
    panel.lensDirection = kLensHorizontal;
    panel.finishedWidth = 0.0;
    panel.finishedHeight = 120.0;
    panel.heightUnit = kUnitCentimetre;
    Open();
    QCOMPARE(C<QLineEdit>(dlg::kExportLpi)->text(), QStringLiteral("59.5"));
    QCOMPARE(C<QComboBox>(dlg::kExportDirection)->currentIndex(), 1);
    QCOMPARE(C<QLineEdit>(dlg::kExportWidth)->text(), QString());
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->text(), QStringLiteral("120"));
    QCOMPARE(C<QComboBox>(dlg::kExportHeightUnit)->currentIndex(), int{kUnitCentimetre});

    // A job's export settings win over the panel's, to the last decimal.
    printready::JobExport job;
    job.lens.lpi = 74.8765;
    job.lens.dpiX = 1440;
    job.lens.dpiY = 720;
    job.lens.phase = 0.125;
    job.width = printready::ProfileLength{8.0, "in"};
    job.output = PathBytes(Path(QStringLiteral("final.tif")));
    Open(job);
    QCOMPARE(C<QLineEdit>(dlg::kExportLpi)->text(), QStringLiteral("74.8765"));
    QCOMPARE(C<QComboBox>(dlg::kExportDpi)->currentText(), QStringLiteral("1440 x 720"));
    QCOMPARE(C<QLineEdit>(dlg::kExportPhase)->text(), QStringLiteral("0.125"));
    QCOMPARE(C<QLineEdit>(dlg::kExportWidth)->text(), QStringLiteral("8"));
    QCOMPARE(C<QComboBox>(dlg::kExportWidthUnit)->currentIndex(), int{kUnitInch});
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->text(), QString());
    QCOMPARE(C<QLineEdit>(dlg::kExportOutput)->text(), Path(QStringLiteral("final.tif")));

    // A job's format key stands for an output whose name says none, and is kept for the job.
    job.output = PathBytes(Path(QStringLiteral("final.print")));
    job.format = printready::OutputFormat::kPng;
    Open(job);
    const ExportForm form = m_dialog->ReadForm();
    QVERIFY(form.format == printready::OutputFormat::kPng);
    QVERIFY(form.saved.format == printready::OutputFormat::kPng);
    // A name with an extension of its own goes by it.
    Type(dlg::kExportOutput, Path(QStringLiteral("final.jpg")));
    QVERIFY(m_dialog->ReadForm().format == printready::OutputFormat::kJpeg);
}

void PrintReadyExportTest::resolutionTexts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("dpiX");  // 0: refused
    QTest::addColumn<int>("dpiY");
    QTest::newRow("one axis") << "720" << 720 << 720;
    QTest::newRow("two axes") << "1440 x 720" << 1440 << 720;
    QTest::newRow("two axes unspaced") << "1440x720" << 1440 << 720;
    QTest::newRow("two axes with the multiplication sign") << "1440 × 720" << 1440 << 720;
    QTest::newRow("highest") << "9600" << 9600 << 9600;
    QTest::newRow("zero") << "0" << 0 << 0;
    QTest::newRow("beyond the engine") << "9601" << 0 << 0;
    QTest::newRow("one axis missing") << "1440 x" << 0 << 0;
    QTest::newRow("three axes") << "720 x 720 x 720" << 0 << 0;
    QTest::newRow("not whole") << "720.5" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void PrintReadyExportTest::resolutionTexts() {
    QFETCH(QString, typed);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    Open();
    TypeDpi(typed);
    const ExportForm form = m_dialog->ReadForm();
    if (dpiX == 0) {
        QCOMPARE(form.failingId, dlg::kExportDpi);
        QVERIFY(!form.saved.lens.dpiX.has_value());
        return;
    }
    QVERIFY(form.failingId != dlg::kExportDpi);
    QCOMPARE(form.request.settings.dpiX, dpiX);
    QCOMPARE(form.request.settings.dpiY, dpiY);
}

void PrintReadyExportTest::readoutAndWarning_data() {
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("lpi");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("warning");  // empty: none shown
    // Four frames of 12 x 8 pixels, 2 inches wide: the height follows at 4/3 inch.
    QTest::newRow("12 dots a lens")
        << "720"
        << "60" << 0
        << "出力: 1440 x 960 ドット (720 x 720 dpi、1 ドット = 0.0353 x 0.0353 mm)\n"
           "レンズあたり 12 ドット\nファイルの大きさ: 4.15 MB"
        << "";
    QTest::newRow("two axes, horizontal lenses take the vertical one")
        << "1440 x 720"
        << "100" << 1
        << "出力: 2880 x 960 ドット (1440 x 720 dpi、1 ドット = 0.0176 x 0.0353 mm)\n"
           "レンズあたり 7.2 ドット\nファイルの大きさ: 8.30 MB"
        << "";
    QTest::newRow("fewer dots than frames")
        << "600"
        << "200" << 0
        << "出力: 1200 x 800 ドット (600 x 600 dpi、1 ドット = 0.0423 x 0.0423 mm)\n"
           "レンズあたり 3 ドット\nファイルの大きさ: 2.88 MB"
        << "警告: レンズあたりのドット数 3 (600 dpi、200 LPI) が画像の枚数 4 より少ないため、"
           "表示されない画像があります。このピッチと解像度で表示できるのは最大 3 枚です。";
    QTest::newRow("a fraction of a dot short")
        << "720"
        << "184.6" << 0
        << "出力: 1440 x 960 ドット (720 x 720 dpi、1 ドット = 0.0353 x 0.0353 mm)\n"
           "レンズあたり 3.9 ドット\nファイルの大きさ: 4.15 MB"
        << "警告: レンズあたりのドット数 3.9 (720 dpi、184.6 LPI) が画像の枚数 4 より少ないため、"
           "表示されない画像があります。このピッチと解像度で表示できるのは最大 3 枚です。";
}

void PrintReadyExportTest::readoutAndWarning() {
    QFETCH(QString, dpi);
    QFETCH(QString, lpi);
    QFETCH(int, direction);
    QFETCH(QString, readout);
    QFETCH(QString, warning);
    AddFrames(4, 12, 8);
    Open();
    TypeDpi(dpi);
    Type(dlg::kExportLpi, lpi);
    C<QComboBox>(dlg::kExportDirection)->setCurrentIndex(direction);
    Type(dlg::kExportWidth, QStringLiteral("2"));
    C<QComboBox>(dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
    Type(dlg::kExportHeight, QString());
    QCOMPARE(C<QLabel>(dlg::kExportReadout)->text(), readout);
    QLabel* shown = C<QLabel>(dlg::kExportWarning);
    QCOMPARE(shown->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty()) {
        QCOMPARE(shown->text(), warning);
    }
    QVERIFY(!C<QLabel>(dlg::kExportSizeNote)->isVisible());  // the frames are of one size
}

// The panel's two sizes follow the frames' aspect, but typing one side in the export must not
// keep the other: the dialog starts from one side, the other follows the frames (shown greyed in
// the empty field) until the user gives it too; two sides off the frames' aspect are said.
void PrintReadyExportTest::oneSideFollowsTheFramesAndTwoSidesAreChecked() {
    AddFrames(2, 40, 30);  // 4:3
    CompositionSettings& panel = m_doc->m_settings;
    panel.finishedWidth = 211.67;
    panel.widthUnit = kUnitMillimetre;
    panel.finishedHeight = 158.75;
    panel.heightUnit = kUnitMillimetre;
    Open();
    QCOMPARE(C<QLineEdit>(dlg::kExportWidth)->text(), QStringLiteral("211.67"));
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->text(), QString());
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->placeholderText(), QStringLiteral("158.75"));
    QLabel* readout = C<QLabel>(dlg::kExportReadout);

    // 12 inches wide: 8640 x 6480 dots at 720 dpi, as `interlace --width 12in` makes.
    Type(dlg::kExportWidth, QStringLiteral("12"));
    C<QComboBox>(dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
    QVERIFY2(readout->text().startsWith(QStringLiteral("出力: 8640 x 6480 ドット")),
             qPrintable(readout->text()));
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->placeholderText(), QStringLiteral("228.6"));
    const ExportForm form = m_dialog->ReadForm();
    QVERIFY(form.saved.width && !form.saved.height);  // the job keeps the side that was set

    // Both sides: a print off the frames' aspect by more than 0.5 % is said to be stretched.
    Type(dlg::kExportHeight, QStringLiteral("158.75"));
    QVERIFY2(readout->text().startsWith(QStringLiteral("出力: 8640 x 4500 ドット")),
             qPrintable(readout->text()));
    QVERIFY2(readout->text().contains(QStringLiteral("44.0%")), qPrintable(readout->text()));
    Type(dlg::kExportHeight, QStringLiteral("229.5"));  // 0.39 % off: as good as the frames'
    QVERIFY2(!readout->text().contains(QLatin1Char('%')), qPrintable(readout->text()));
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->placeholderText(), QString());

    // A job's sizes are what the user set there: both kept as they are.
    printready::JobExport job;
    job.width = printready::ProfileLength{8.0, "in"};
    job.height = printready::ProfileLength{4.0, "in"};
    Open(job);
    QCOMPARE(C<QLineEdit>(dlg::kExportWidth)->text(), QStringLiteral("8"));
    QCOMPARE(C<QLineEdit>(dlg::kExportHeight)->text(), QStringLiteral("4"));
    QVERIFY2(C<QLabel>(dlg::kExportReadout)->text().contains(QStringLiteral("50.0%")),
             qPrintable(C<QLabel>(dlg::kExportReadout)->text()));
}

// The read-out says how large the file will be; an export its folder cannot hold is refused
// before any work with both figures, and one above 4 GB is asked first.
void PrintReadyExportTest::fileSizeIsShownAndTheFolderMustHoldIt() {
    AddFrames(2, 40, 30);
    Open();
    TypeSmallPrint(Path(QStringLiteral("size.tif")));
    Type(dlg::kExportHeight, QStringLiteral("1"));
    C<QComboBox>(dlg::kExportHeightUnit)->setCurrentIndex(kUnitInch);
    QLabel* readout = C<QLabel>(dlg::kExportReadout);
    // 300 x 300 dots: 270 000 bytes of dots and the TIFF's headers.
    QVERIFY2(readout->text().contains(QStringLiteral("\nファイルの大きさ: 274 KB\n")),
             qPrintable(readout->text()));
    Type(dlg::kExportOutput, Path(QStringLiteral("size.bmp")));
    QVERIFY2(readout->text().contains(QStringLiteral("\nファイルの大きさ: 270 KB\n")),
             qPrintable(readout->text()));
    Type(dlg::kExportOutput, Path(QStringLiteral("size.png")));
    QVERIFY2(readout->text().contains(QStringLiteral("\nファイルの大きさ: 圧縮前 270 KB\n")),
             qPrintable(readout->text()));

    const std::optional<std::uint64_t> free =
        printready::FreeBytesFor(PathBytes(Path(QStringLiteral("x"))));
    QVERIFY(free.has_value());
    // 1 000 000 x 750 000 dots at 9600 dpi: 2.25 TB.
    if (*free >= 2250000000000ULL) {
        QSKIP("this folder holds 2.25 TB");
    }
    TypeDpi(QStringLiteral("9600"));
    Type(dlg::kExportWidth, QString::number(1000000.0 / 9600, 'f', 6));
    Type(dlg::kExportHeight, QString());
    Type(dlg::kExportOutput, Path(QStringLiteral("huge.tif")));
    QVERIFY2(readout->text().contains(QStringLiteral("1000000 x 750000")),
             qPrintable(readout->text()));
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY(!m_ui.boxes[0].yesNo);
    // The file's size and the folder with its free space (which others change meanwhile).
    QVERIFY2(m_ui.boxes[0].text.contains(QStringLiteral("2.25 TB")) &&
                 m_ui.boxes[0].text.contains(m_dir->path()) &&
                 m_ui.boxes[0].text.contains(QStringLiteral("B)")),
             qPrintable(m_ui.boxes[0].text));
    QCOMPARE(FilesIn(m_dir->path()),
             QStringList() << QStringLiteral("frame0.bmp") << QStringLiteral("frame1.bmp"));

    // Compressed, it may fit: asked, and "No" leaves nothing.
    m_ui.boxes.clear();
    Type(dlg::kExportOutput, Path(QStringLiteral("huge.png")));
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY(m_ui.boxes[0].yesNo);
    QVERIFY2(m_ui.boxes[0].text.contains(QStringLiteral("2.25 TB")),
             qPrintable(m_ui.boxes[0].text));
    QVERIFY(!QFile::exists(Path(QStringLiteral("huge.png"))));

    // Above 4 GB and within the free space: asked first; "No" leaves nothing.
    if (*free < 6000000000ULL) {
        QSKIP("this folder holds less than 6 GB");
    }
    m_ui.boxes.clear();
    TypeDpi(QStringLiteral("720"));
    Type(dlg::kExportWidth, QStringLiteral("60"));  // 43200 x 32400 dots: 4.20 GB
    Type(dlg::kExportOutput, Path(QStringLiteral("large.tif")));
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY(m_ui.boxes[0].yesNo);
    QVERIFY2(m_ui.boxes[0].text.contains(QStringLiteral("4.20 GB")),
             qPrintable(m_ui.boxes[0].text));
    QVERIFY(!QFile::exists(Path(QStringLiteral("large.tif"))));
}

void PrintReadyExportTest::profileRoundTripKeepsEveryDecimal() {
    Open();
    TypeDpi(QStringLiteral("1440 x 720"));
    Type(dlg::kExportLpi, QStringLiteral("74.8765"));
    Type(dlg::kExportPhase, QStringLiteral("0.375"));
    C<QCheckBox>(dlg::kExportReverse)->setChecked(true);
    C<QCheckBox>(dlg::kExportMirror)->setChecked(true);
    C<QComboBox>(dlg::kExportSampling)->setCurrentIndex(1);
    C<QComboBox>(dlg::kExportDirection)->setCurrentIndex(1);
    Type(dlg::kExportMargin, QStringLiteral("8"));
    Type(dlg::kExportBleed, QStringLiteral("0.2"));
    C<QComboBox>(dlg::kExportBleedUnit)->setCurrentIndex(kUnitCentimetre);
    Type(dlg::kExportWidth, QStringLiteral("100"));
    // Saved without an extension: the profile's is added.
    m_ui.QueueFiles({Path(QStringLiteral("sheet75"))});
    C<QPushButton>(dlg::kExportSaveProfile)->click();
    QVERIFY2(m_ui.boxes.isEmpty(), qPrintable(m_ui.boxes.value(0).text));
    const QString saved = Path(QStringLiteral("sheet75.profile"));
    printready::LensProfile read;
    std::string error;
    QVERIFY2(printready::LoadLensProfile(PathBytes(saved), read, error), error.c_str());
    QCOMPARE(*read.lpi, 74.8765);
    QCOMPARE(*read.phase, 0.375);
    QCOMPARE(*read.dpiX, 1440);
    QCOMPARE(*read.dpiY, 720);
    QVERIFY(*read.bleed == (printready::ProfileLength{0.2, "cm"}));

    // Everything changed, then the profile loaded: the fields are as they were saved.
    Open();
    Type(dlg::kExportWidth, QStringLiteral("100"));
    m_ui.QueueFiles({saved});
    C<QPushButton>(dlg::kExportLoadProfile)->click();
    QVERIFY(m_ui.boxes.isEmpty());
    QCOMPARE(C<QComboBox>(dlg::kExportDpi)->currentText(), QStringLiteral("1440 x 720"));
    QCOMPARE(C<QLineEdit>(dlg::kExportLpi)->text(), QStringLiteral("74.8765"));
    QCOMPARE(C<QLineEdit>(dlg::kExportPhase)->text(), QStringLiteral("0.375"));
    QVERIFY(C<QCheckBox>(dlg::kExportReverse)->isChecked());
    QVERIFY(C<QCheckBox>(dlg::kExportMirror)->isChecked());
    QCOMPARE(C<QComboBox>(dlg::kExportSampling)->currentIndex(), 1);
    QCOMPARE(C<QComboBox>(dlg::kExportDirection)->currentIndex(), 1);
    QCOMPARE(C<QLineEdit>(dlg::kExportMargin)->text(), QStringLiteral("8"));
    QCOMPARE(C<QComboBox>(dlg::kExportMarginUnit)->currentIndex(), int{kUnitMillimetre});
    QCOMPARE(C<QLineEdit>(dlg::kExportBleed)->text(), QStringLiteral("0.2"));
    QCOMPARE(C<QComboBox>(dlg::kExportBleedUnit)->currentIndex(), int{kUnitCentimetre});
    // And what the fields read is exactly the profile's.
    const ExportForm form = m_dialog->ReadForm();
    QCOMPARE(form.failingId, 0);
    QCOMPARE(form.request.settings.lpi, 74.8765);
    QCOMPARE(form.request.settings.phase, 0.375);
}

void PrintReadyExportTest::badProfileIsNamedByFileLineAndKey() {
    const QString path = Path(QStringLiteral("bad.profile"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# measured\nlpi = 60.5\nphase = 1.5\n");
    file.close();
    Open();
    const QString lpiBefore = C<QLineEdit>(dlg::kExportLpi)->text();
    m_ui.QueueFiles({path});
    C<QPushButton>(dlg::kExportLoadProfile)->click();
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY2(m_ui.boxes[0].text.startsWith(QStringLiteral("プロファイルを読み込めません。\n") +
                                           path + QStringLiteral(":3: phase: ")),
             qPrintable(m_ui.boxes[0].text));
    // Nothing of a bad profile is taken, not even its good lines.
    QCOMPARE(C<QLineEdit>(dlg::kExportLpi)->text(), lpiBefore);
}

void PrintReadyExportTest::exportGivesTheCommandLinesBytes_data() {
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("lpi");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("blend");
    QTest::addColumn<QString>("margin");    // mm
    QTest::addColumn<QString>("bleed");     // mm
    QTest::addColumn<QStringList>("crop");  // left, top, width, height in mm; empty: none
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("compression");  // the list's index: none, deflate, LZW
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QStringList>("cli");  // the same settings on the command line
    QTest::newRow("phase, order, mirror, blend, a margin with marks")
        << "300"
        << "37.5" << false << "0.25" << true << true << true << "3"
        << "0" << QStringList() << "a.tif" << 0 << "95"
        << QStringList{"--dpi",     "300",      "--lpi",      "37.5",  "--phase",  "0.25",
                       "--reverse", "--mirror", "--sampling", "blend", "--margin", "3mm"};
    QTest::newRow("a bleed, deflated")
        << "300"
        << "37.5" << false << "0" << false << false << false << "5"
        << "1" << QStringList() << "b.tif" << 1 << "95"
        << QStringList{"--dpi", "300",     "--lpi", "37.5",          "--margin",
                       "5mm",   "--bleed", "1mm",   "--compression", "deflate"};
    QTest::newRow("horizontal lenses on two axes, PNG")
        << "600 x 300"
        << "50" << true << "0.5" << false << false << false << "0"
        << "0" << QStringList() << "c.png" << 0 << "95"
        << QStringList{"--dpi",       "600x300",    "--lpi",   "50",
                       "--direction", "horizontal", "--phase", "0.5"};
    QTest::newRow("a test crop, JPEG at quality 80")
        << "300"
        << "37.5" << false << "0.125" << false << false << false << "0"
        << "0" << QStringList{"2", "1", "10", "5"} << "d.jpg" << 0 << "80"
        << QStringList{"--dpi",     "300",   "--lpi",  "37.5",
                       "--phase",   "0.125", "--crop", "2mm,1mm,10mm,5mm",
                       "--quality", "80"};
    QTest::newRow("BMP") << "360"
                         << "40" << false << "0" << false << false << false << "0"
                         << "0" << QStringList() << "e.bmp" << 0 << "95"
                         << QStringList{"--dpi", "360", "--lpi", "40"};
}

void PrintReadyExportTest::exportGivesTheCommandLinesBytes() {
    QFETCH(QString, dpi);
    QFETCH(QString, lpi);
    QFETCH(bool, horizontal);
    QFETCH(QString, phase);
    QFETCH(bool, reverse);
    QFETCH(bool, mirror);
    QFETCH(bool, blend);
    QFETCH(QString, margin);
    QFETCH(QString, bleed);
    QFETCH(QStringList, crop);
    QFETCH(QString, output);
    QFETCH(int, compression);
    QFETCH(QString, quality);
    QFETCH(QStringList, cli);
    const QStringList frames = AddFrames(3, 12, 8);
    Open();
    TypeSmallPrint(Path(output));
    TypeDpi(dpi);
    Type(dlg::kExportLpi, lpi);
    C<QComboBox>(dlg::kExportDirection)->setCurrentIndex(horizontal ? 1 : 0);
    Type(dlg::kExportPhase, phase);
    C<QCheckBox>(dlg::kExportReverse)->setChecked(reverse);
    C<QCheckBox>(dlg::kExportMirror)->setChecked(mirror);
    C<QComboBox>(dlg::kExportSampling)->setCurrentIndex(blend ? 1 : 0);
    Type(dlg::kExportMargin, margin);
    Type(dlg::kExportBleed, bleed);
    if (!crop.isEmpty()) {
        C<QCheckBox>(dlg::kExportCrop)->click();
        const int ids[4] = {dlg::kExportCropLeft, dlg::kExportCropTop, dlg::kExportCropWidth,
                            dlg::kExportCropHeight};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(C<QLineEdit>(ids[i])->isEnabled());
            Type(ids[i], crop[i]);
        }
    }
    C<QComboBox>(dlg::kExportCompression)->setCurrentIndex(compression);
    Type(dlg::kExportQuality, quality);
    C<QPushButton>(dlg::kExportRun)->click();
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY2(m_ui.boxes[0].text.startsWith(QStringLiteral("書き出しました: ")),
             qPrintable(m_ui.boxes[0].text));
    QCOMPARE(m_ui.boxes[0].icon, UiServices::Icon::Information);

    const QString theirs = Path(QStringLiteral("cli-") + output);
    QProcess run;
    run.start(QStringLiteral(TAVELIN_CLI),
              QStringList{QStringLiteral("interlace"), QStringLiteral("-o"), theirs,
                          QStringLiteral("--width"), QStringLiteral("1in")} +
                  cli + frames);
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QFile a(Path(output));
    QFile b(theirs);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    QVERIFY(bytes.size() > 1000);
    QVERIFY(bytes == b.readAll());
}

void PrintReadyExportTest::settingsDecideTheOutputsDots() {
    // Three frames of one colour each: every dot shows the colour of the frame whose strip lies
    // under its centre. Dot x spans lens coordinates [x L/D + p, (x + 1) L/D + p); each lens holds
    // one strip per frame, the last frame's first when the order is reversed.
    QStringList frames;
    for (int k = 0; k < 3; ++k) {
        const QString path = Path(QStringLiteral("solid%1.bmp").arg(k));
        QVERIFY(WriteFrame(path, k, 12, 8, true));
        QVERIFY(m_doc->AddSourceImage(PathBytes(path)) >= 0);
    }
    Open();
    TypeSmallPrint(Path(QStringLiteral("solid.tif")));
    Type(dlg::kExportPhase, QStringLiteral("0.25"));
    C<QCheckBox>(dlg::kExportReverse)->setChecked(true);
    QVERIFY(m_dialog->RunExport());
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> dots =
        ReadDots(Path(QStringLiteral("solid.tif")), width, height);
    QCOMPARE(width, 300);
    QCOMPARE(height, 200);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) * 37.5 / 300.0 + 0.25;
            const int strip = static_cast<int>((u - std::floor(u)) * 3);
            const auto expected = Telltale(2 - strip, 0, 0);
            const std::uint8_t* dot = &dots[3 * (static_cast<std::size_t>(y) * width + x)];
            wrong += !std::equal(expected.begin(), expected.end(), dot);
        }
    }
    QCOMPARE(wrong, 0);
}

void PrintReadyExportTest::framesOfDifferentSizesLieOnWhite() {
    AddFrames(1, 12, 8);
    AddFrames(1, 6, 4, 1);
    AddFrames(1, 10, 8, 2);
    Open();
    TypeSmallPrint(Path(QStringLiteral("mixed.tif")));
    QLabel* note = C<QLabel>(dlg::kExportSizeNote);
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("(12 x 8 ピクセル)")), qPrintable(note->text()));
    QVERIFY(m_dialog->RunExport());

    // The same print from frames padded by hand: each at the top left of a white 12 x 8.
    std::vector<DibImagePtr> padded;
    std::vector<std::unique_ptr<printready::DibFrameSource>> sources;
    std::vector<printready::FrameSource*> frames;
    for (const ImageSlot& slot : m_doc->m_sources) {
        DibImage* canvas = DibImage::Create(12, 8);
        QVERIFY(canvas != nullptr);
        padded.emplace_back(canvas);
        for (int y = 0; y < 8; ++y) {
            std::uint8_t* row = canvas->StoredRow(7 - y);
            for (int x = 0; x < 12; ++x) {
                const bool inside = x < slot.image->Width() && y < slot.image->Height();
                const std::uint8_t* from =
                    inside ? slot.image->StoredRow(slot.image->Height() - 1 - y) + 3 * x : nullptr;
                for (int c = 0; c < 3; ++c) {
                    row[3 * x + c] = inside ? from[c] : 0xFF;
                }
            }
        }
        sources.push_back(std::make_unique<printready::DibFrameSource>(*canvas));
        frames.push_back(sources.back().get());
    }
    printready::ExportRequest request = m_dialog->ReadForm().request;
    request.frameCount = 3;
    request.frameWidth = 12;
    request.frameHeight = 8;
    const printready::ExportPlan plan = printready::PlanExport(request);
    QCOMPARE(int(plan.problem), int(printready::ExportPlan::Problem::kNone));
    CollectingWriter expected;
    expected.width = plan.output.width;
    QCOMPARE(
        int(printready::InterlaceWithMargin(plan.settings, plan.margin, frames, expected).status),
        int(printready::InterlaceResult::Status::kDone));
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> written =
        ReadDots(Path(QStringLiteral("mixed.tif")), width, height);
    QCOMPARE(width, 300);
    QCOMPARE(height, 200);
    QVERIFY(written == expected.rows);
    // The white shows: the small frame's strips turn white in the lower right of the print.
    QVERIFY(std::count(written.begin(), written.end(), std::uint8_t{0xFF}) > 1000);
}

void PrintReadyExportTest::replacingAskedAndCancelLeavesTheOldFile() {
    AddFrames(3, 64, 64);
    QVERIFY(QDir().mkpath(Path(QStringLiteral("out"))));
    const QString output = Path(QStringLiteral("out/big.jpg"));
    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the last good print");
    old.close();
    Open();
    // 10 inches square at 1200 dpi: long enough to be cancelled half way.
    TypeDpi(QStringLiteral("1200"));
    Type(dlg::kExportLpi, QStringLiteral("100"));
    Type(dlg::kExportWidth, QStringLiteral("10"));
    C<QComboBox>(dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
    Type(dlg::kExportHeight, QString());
    Type(dlg::kExportOutput, output);

    // "No" to replacing: nothing runs.
    m_ui.yesNoAnswers = {UiServices::Button::No};
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY(m_ui.boxes[0].yesNo);
    QVERIFY(m_ui.boxes[0].text.startsWith(QStringLiteral("big.jpg は既に存在します。")));

    // "Yes", then cancelled from the progress dialog.
    m_ui.boxes.clear();
    m_ui.yesNoAnswers = {UiServices::Button::Yes};
    bool cancelled = false;
    bool modal = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* progress = ShownProgress();
        if (progress != nullptr && !cancelled) {
            modal = QApplication::activeModalWidget() == progress;
            cancelled = true;
            progress->findChild<QPushButton*>()->click();
        }
    });
    poll.start(20);
    QVERIFY(!m_dialog->RunExport());
    poll.stop();
    QVERIFY(cancelled);
    // The progress dialog held the application: the document could not change underneath.
    QVERIFY(modal);
    QCOMPARE(m_ui.boxes.size(), 1);  // the question; a cancel needs no message
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the last good print"));
    QCOMPARE(FilesIn(Path(QStringLiteral("out"))), QStringList{QStringLiteral("big.jpg")});
}

// A job is passed around: the output it names is shown in the dialog, replacing a file there is
// asked first, and no export replaces a frame of the composition or the job itself.
void PrintReadyExportTest::jobsOutputIsShownAskedAndNeverAFrameOrTheJob() {
    const QStringList frames = AddFrames(2, 12, 8);
    const QString victim = Path(QStringLiteral("victim.txt"));
    QFile text(victim);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("someone's notes");
    text.close();
    printready::Job job = JobOfDocument(*m_doc, {});
    job.exportSettings.output = PathBytes(victim);
    job.exportSettings.format = printready::OutputFormat::kBmp;
    const QString jobPath = Path(QStringLiteral("self.tavelin"));
    std::string error;
    QVERIFY(printready::SaveJob(PathBytes(jobPath), job, error));
    QByteArray jobBytes;
    {
        QFile saved(jobPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        jobBytes = saved.readAll();
    }
    QByteArray frameBytes;
    {
        QFile first(frames[0]);
        QVERIFY(first.open(QIODevice::ReadOnly));
        frameBytes = first.readAll();
    }
    QWidget owner;
    CJobCommands jobs(&owner, m_doc.get(), {});
    QVERIFY(jobs.OpenJob(PathBytes(jobPath)));
    m_ui.boxes.clear();

    QString shown;
    QList<ScriptedUi::Box> answers;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPrintReadyExportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        shown = Control<QLineEdit>(dialog, dlg::kExportOutput)->text();
        Control<QComboBox>(dialog, dlg::kExportDpi)->setCurrentText(QStringLiteral("300"));
        Control<QLineEdit>(dialog, dlg::kExportLpi)->setText(QStringLiteral("37.5"));
        Control<QLineEdit>(dialog, dlg::kExportWidth)->setText(QStringLiteral("1"));
        Control<QComboBox>(dialog, dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
        // The job's output exists: asked, and "No" leaves it.
        dialog->RunExport();
        // A frame, by another path, and the job itself: refused outright.
        const QString sameFrame = Path(QStringLiteral("sub/../frame0.bmp"));
        QDir().mkpath(Path(QStringLiteral("sub")));
        for (const QString& output : {sameFrame, jobPath}) {
            Control<QLineEdit>(dialog, dlg::kExportOutput)->setText(output);
            QVERIFY(!dialog->RunExport());
        }
        answers = m_ui.boxes;
        dialog->reject();
    });
    jobs.OnCommand(ID_FILE_EXPORT_PRINT_READY);
    QCOMPARE(shown, victim);
    QCOMPARE(answers.size(), 3);
    QVERIFY(answers[0].yesNo);
    QVERIFY2(answers[0].text.startsWith(QStringLiteral("victim.txt は既に存在します。")),
             qPrintable(answers[0].text));
    for (int i : {1, 2}) {
        QVERIFY(!answers[i].yesNo);
        QVERIFY2(answers[i].text.contains(QStringLiteral("は合成の画像かジョブのファイルです")),
                 qPrintable(answers[i].text));
    }
    QFile unchanged(victim);
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), QByteArray("someone's notes"));
    QFile frame(frames[0]);
    QVERIFY(frame.open(QIODevice::ReadOnly));
    QCOMPARE(frame.readAll(), frameBytes);
    QFile self(jobPath);
    QVERIFY(self.open(QIODevice::ReadOnly));
    QCOMPARE(self.readAll(), jobBytes);
}

void PrintReadyExportTest::failingOutputsSayWhyAndLeaveNothing() {
    AddFrames(2, 12, 8);
    // A file the writer cannot make: in a read-only folder, or for root (whom no mode stops) under
    // a name longer than the file system takes. (A folder of the kernel's has no free space:
    // that is refused before, as any full disk.)
    const bool root = ::geteuid() == 0;
    const QString locked = Path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    if (!root) {
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0555) == 0);
    }
    const QStringList before = FilesIn(locked);
    struct Case {
        QString output;
        QString reason;  // empty: the format is not known
    };
    const Case cases[] = {
        {locked + QLatin1Char('/') +
             (root ? QString(300, QLatin1Char('p')) : QStringLiteral("tavelin-print")) +
             QStringLiteral(".tif"),
         QString()},
        {Path(QStringLiteral("missing/print.tif")), QStringLiteral("no folder")},
        {Path(QStringLiteral("print.gif")), QString()},
    };
    for (const Case& c : cases) {
        m_ui.boxes.clear();
        Open();
        TypeSmallPrint(c.output);
        QVERIFY(!m_dialog->RunExport());
        QCOMPARE(m_ui.boxes.size(), 1);
        const QString& text = m_ui.boxes[0].text;
        if (c.output.endsWith(QLatin1String(".gif"))) {
            QCOMPARE(text, QStringLiteral("出力ファイルの拡張子 (.tif、.png、.jpg、.bmp) から形式が"
                                          "決まります。"));
            continue;
        }
        // The path, then the engine's reason.
        const QString head = QStringLiteral("書き出せません。\n") + c.output + QStringLiteral(": ");
        QVERIFY2(text.startsWith(head) && text.size() > head.size() + 3, qPrintable(text));
        QVERIFY2(text.contains(c.reason), qPrintable(text));
    }
    QCOMPARE(FilesIn(locked), before);
    if (!root) {
        ::chmod(QFile::encodeName(locked).constData(), 0755);
    }
}

void PrintReadyExportTest::badFieldIsRefusedBeforeAnyWork() {
    AddFrames(2, 12, 8);
    Open();
    TypeSmallPrint(Path(QStringLiteral("never.tif")));
    Type(dlg::kExportPhase, QStringLiteral("1"));
    m_dialog->activateWindow();
    C<QPushButton>(dlg::kExportRun)->click();
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(m_ui.boxes[0].text, QStringLiteral("位相は 0 以上 1 未満の数値で入力してください。"));
    QCOMPARE(C<QLabel>(dlg::kExportReadout)->text(), m_ui.boxes[0].text);
    QVERIFY(!QFile::exists(Path(QStringLiteral("never.tif"))));

    // A bleed that leaves less than the marks need of the margin.
    m_ui.boxes.clear();
    Type(dlg::kExportPhase, QStringLiteral("0"));
    Type(dlg::kExportMargin, QStringLiteral("5"));
    Type(dlg::kExportBleed, QStringLiteral("3"));
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QCOMPARE(
        m_ui.boxes[0].text,
        QStringLiteral("塗り足しは 0 以上、余白から 3 mm を引いた長さ以下で入力してください。"));
    QVERIFY(!QFile::exists(Path(QStringLiteral("never.tif"))));
}

void PrintReadyExportTest::printThatCannotBeMadeIsRefused_data() {
    QTest::addColumn<QString>("width");     // inches
    QTest::addColumn<QStringList>("crop");  // mm; empty: none
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");  // gets the focus
    // 300 dpi: 1 inch is 300 x 200 dots.
    QTest::newRow("a crop beyond the print")
        << "1" << QStringList{"20", "0", "10", "10"} << "crop.tif"
        << "テスト範囲が 300 x 200 ドットの印刷の中に収まっていないか、1 ドット未満です。"
        << dlg::kExportCropLeft;
    QTest::newRow("a crop under one dot")
        << "1" << QStringList{"0", "0", "0.01", "10"} << "crop.tif"
        << "テスト範囲が 300 x 200 ドットの印刷の中に収まっていないか、1 ドット未満です。"
        << dlg::kExportCropLeft;
    QTest::newRow("a print beyond the engine's side")
        << "4000" << QStringList() << "huge.tif"
        << "印刷の大きさが 1 ドット未満か、1 辺 1000000 ドットを超えます。" << dlg::kExportWidth;
    QTest::newRow("a print under one dot")
        << "0.001" << QStringList() << "tiny.tif"
        << "印刷の大きさが 1 ドット未満か、1 辺 1000000 ドットを超えます。" << dlg::kExportWidth;
    QTest::newRow("wider than a JPEG holds")
        << "250" << QStringList() << "wide.jpg"
        << "JPEG ファイルには 75000 x 50000 ドットを保存できません: " << dlg::kExportOutput;
}

void PrintReadyExportTest::printThatCannotBeMadeIsRefused() {
    QFETCH(QString, width);
    QFETCH(QStringList, crop);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QFETCH(int, field);
    AddFrames(2, 12, 8);
    Open();
    TypeSmallPrint(Path(output));
    Type(dlg::kExportWidth, width);
    if (!crop.isEmpty()) {
        C<QCheckBox>(dlg::kExportCrop)->click();
        const int ids[4] = {dlg::kExportCropLeft, dlg::kExportCropTop, dlg::kExportCropWidth,
                            dlg::kExportCropHeight};
        for (int i = 0; i < 4; ++i) {
            Type(ids[i], crop[i]);
        }
    }
    // The read-out says it as it is typed; the export refuses it with the field to mend.
    QVERIFY2(C<QLabel>(dlg::kExportReadout)->text().startsWith(message),
             qPrintable(C<QLabel>(dlg::kExportReadout)->text()));
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QVERIFY(!m_dialog->RunExport());
    QCOMPARE(m_ui.boxes.size(), 1);
    QVERIFY2(m_ui.boxes[0].text.startsWith(message), qPrintable(m_ui.boxes[0].text));
    QCOMPARE(QApplication::focusWidget(), C<QWidget>(field));
    QVERIFY(!QFile::exists(Path(output)));
}

void PrintReadyExportTest::printsAtTrueSizeDotForDot() {
    AddFrames(3, 12, 8);
    Open();
    TypeSmallPrint(QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Path(QStringLiteral("print.pdf"));
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    m_dialog->SetPrinter(&printer);
    // "印刷...": the print dialog is shown (and accepted as it stands), then the print made.
    bool asked = false;
    AcceptPrintDialogWhenShown(this, asked);
    C<QPushButton>(dlg::kExportPrint)->click();
    QVERIFY(asked);
    QVERIFY2(m_ui.boxes.isEmpty(), qPrintable(m_ui.boxes.value(0).text));
    QCOMPARE(printer.resolution(), 300);  // the printer was asked for the print's resolution

    // pdfimages lists each placed image with its pixels and its resolution on the page.
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(list.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);  // the heading, its rule and the one image
    const QStringList fields = lines[2].simplified().split(' ');
    QCOMPARE(fields[3], QStringLiteral("300"));   // width
    QCOMPARE(fields[4], QStringLiteral("200"));   // height
    QCOMPARE(fields[12], QStringLiteral("300"));  // x-ppi
    QCOMPARE(fields[13], QStringLiteral("300"));  // y-ppi

    // Wider and taller than the page, in a margin with marks: tiled over pages left to right,
    // then top to bottom, each page drawn in bands as its rows are made. Put back together, the
    // pages are the exported file's dots, every image dot one printer dot.
    Type(dlg::kExportWidth, QStringLiteral("10"));
    Type(dlg::kExportHeight, QStringLiteral("12"));
    C<QComboBox>(dlg::kExportHeightUnit)->setCurrentIndex(kUnitInch);
    Type(dlg::kExportMargin, QStringLiteral("5"));
    Type(dlg::kExportOutput, Path(QStringLiteral("wide.tif")));
    QVERIFY(m_dialog->RunExport());
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> exported =
        ReadDots(Path(QStringLiteral("wide.tif")), width, height);
    QCOMPARE(width, 3000 + 2 * 59);
    QCOMPARE(height, 3600 + 2 * 59);
    QPrinter wide(QPrinter::HighResolution);
    wide.setOutputFormat(QPrinter::PdfFormat);
    wide.setOutputFileName(Path(QStringLiteral("wide.pdf")));
    wide.setPageSize(QPageSize(QPageSize::A4));
    QVERIFY(m_dialog->PrintTo(wide));
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Path("wide.pdf")});
    QVERIFY(list.waitForFinished(30000));
    const QStringList images =
        QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
    QProcess extract;
    extract.start(QStringLiteral("pdfimages"),
                  {QStringLiteral("-png"), Path("wide.pdf"), Path(QStringLiteral("band"))});
    QVERIFY(extract.waitForFinished(60000) && extract.exitCode() == 0);
    // Each page's bands lie one under the other from its top; pages follow left to right.
    std::vector<std::uint8_t> printed(exported.size(), 0);
    int page = 0;
    int left = 0;
    int top = 0;
    int bandTop = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    for (int i = 0; i < images.size(); ++i) {
        const QStringList f = images[i].simplified().split(' ');
        QCOMPARE(f[12], QStringLiteral("300"));
        QCOMPARE(f[13], QStringLiteral("300"));
        if (f[0].toInt() != page) {
            QCOMPARE(f[0].toInt(), page + 1);
            if (page > 0) {
                left += pageWidth;
                if (left >= width) {
                    left = 0;
                    top += pageHeight;
                }
            }
            page = f[0].toInt();
            bandTop = 0;
            pageWidth = f[3].toInt();
        }
        const QImage band =
            QImage(Path(QStringLiteral("band-%1.png").arg(i, 3, 10, QLatin1Char('0'))))
                .convertToFormat(QImage::Format_RGB888);
        QCOMPARE(band.width(), pageWidth);
        QVERIFY(left + band.width() <= width && top + bandTop + band.height() <= height);
        for (int y = 0; y < band.height(); ++y) {
            std::memcpy(
                &printed[3 * ((static_cast<std::size_t>(top) + bandTop + y) * width + left)],
                band.constScanLine(y), 3 * static_cast<std::size_t>(band.width()));
        }
        bandTop += band.height();
        pageHeight = bandTop;
    }
    QVERIFY(page >= 4);  // two pages across, two down
    QCOMPARE(left + pageWidth, width);
    QCOMPARE(top + pageHeight, height);
    QVERIFY(printed == exported);
}

// A print far larger than any memory bound (24 x 36 inches, 7200 x 10800 dots, 233 MB) is
// written and printed from the engine's rows: neither takes more than 64 MiB above the document,
// which holds the frames. Printing it can be cancelled.
void PrintReadyExportTest::exportAndPrintHoldLittleAboveTheDocument() {
    AddFrames(4, 2400, 3600);
    Open();
    TypeSmallPrint(Path(QStringLiteral("large.tif")));
    Type(dlg::kExportLpi, QStringLiteral("60"));
    Type(dlg::kExportWidth, QStringLiteral("24"));
    m_dialog->activateWindow();
    // Each measured from a quiet start: the print first, then the export.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path(QStringLiteral("large.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    fixtures::ResidentPeak peak;
    if (!peak.Start()) {
        QSKIP("no way to reset the peak resident size here");
    }
    const bool printed = m_dialog->PrintTo(printer);
    const double printMib = peak.GrowthMib();
    QVERIFY2(printed, qPrintable(m_ui.boxes.value(m_ui.boxes.size() - 1).text));
    QVERIFY(QFile(Path(QStringLiteral("large.pdf"))).size() > 1000000);

    QVERIFY(peak.Start());
    QVERIFY(m_dialog->RunExport());
    const double exportMib = peak.GrowthMib();
    QVERIFY(QFile(Path(QStringLiteral("large.tif"))).size() > 7200LL * 10800 * 3);
    QVERIFY(QFile::remove(Path(QStringLiteral("large.tif"))));
    qInfo("above the document: export %.1f MiB, print %.1f MiB", exportMib, printMib);
    if (fixtures::kResidentFiguresMeaningful) {
        QVERIFY2(exportMib < 64.0, qPrintable(QString::number(exportMib)));
        QVERIFY2(printMib < 64.0, qPrintable(QString::number(printMib)));
    }

    // A print to a file cancelled half way leaves no file, and needs no message.
    QVERIFY(QFile::remove(Path(QStringLiteral("large.pdf"))));
    const int boxes = static_cast<int>(m_ui.boxes.size());
    bool cancelled = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* progress = ShownProgress();
        if (progress != nullptr && !cancelled) {
            cancelled = true;
            progress->findChild<QPushButton*>()->click();
        }
    });
    poll.start(20);
    QPrinter again(QPrinter::HighResolution);
    again.setOutputFormat(QPrinter::PdfFormat);
    again.setOutputFileName(Path(QStringLiteral("large.pdf")));
    again.setPageSize(QPageSize(QPageSize::A4));
    QVERIFY(!m_dialog->PrintTo(again));
    poll.stop();
    QVERIFY(cancelled);
    QCOMPARE(static_cast<int>(m_ui.boxes.size()), boxes);
    QVERIFY(!QFile::exists(Path(QStringLiteral("large.pdf"))));
}

void PrintReadyExportTest::commandCarriesSettingsIntoTheJobAndTheNextRun() {
    AddFrames(2, 12, 8);
    m_doc->m_settings.lensPitch = 60.0;
    QWidget owner;
    CJobCommands jobs(&owner, m_doc.get(), {});
    QVERIFY(jobs.CommandEnabled(ID_FILE_EXPORT_PRINT_READY).value_or(false));

    // The user types a phase and an output, then closes the dialog.
    QString shownLpi;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPrintReadyExportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        shownLpi = Control<QLineEdit>(dialog, dlg::kExportLpi)->text();
        Control<QLineEdit>(dialog, dlg::kExportPhase)->setText(QStringLiteral("0.375"));
        Control<QLineEdit>(dialog, dlg::kExportLpi)->setText(QStringLiteral("59.8765"));
        Control<QLineEdit>(dialog, dlg::kExportOutput)->setText(Path(QStringLiteral("o.png")));
        Control<QComboBox>(dialog, dlg::kExportCompression)->setCurrentIndex(2);
        Control<QPushButton>(dialog, dlg::kExportClose)->click();
    });
    QVERIFY(!jobs.IsJobModified());
    QVERIFY(jobs.OnCommand(ID_FILE_EXPORT_PRINT_READY));
    QCOMPARE(shownLpi, QStringLiteral("60"));
    QCOMPARE(*jobs.ExportSettings().lens.phase, 0.375);
    // A changed export is a changed job: closing asks whether to save it.
    QVERIFY(jobs.IsJobModified());
    // "ジョブを保存" writes them.
    const std::string text = printready::FormatJob(JobOfDocument(*m_doc, jobs.ExportSettings()),
                                                   PathBytes(Path(QStringLiteral("a.tavelin"))));
    QVERIFY2(text.find("phase = 0.375") != std::string::npos, text.c_str());
    QVERIFY2(text.find("output = o.png") != std::string::npos, text.c_str());

    // The next run of the program remembers them: the measured pitch wins over the panel's.
    QSettings settings;
    const printready::JobExport remembered = RememberedExport(settings);
    QCOMPARE(*remembered.lens.phase, 0.375);
    QCOMPARE(*remembered.lens.lpi, 59.8765);
    QVERIFY(!remembered.width && !remembered.height);  // the size follows each composition
    m_doc->m_settings.lensPitch = 45.0;
    QCOMPARE(PathText(remembered.output), Path(QStringLiteral("o.png")));
    CJobCommands nextRun(&owner, m_doc.get(), {});
    QString shownPhase;
    int shownCompression = -1;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog != nullptr);
        shownPhase = Control<QLineEdit>(dialog, dlg::kExportPhase)->text();
        shownLpi = Control<QLineEdit>(dialog, dlg::kExportLpi)->text();
        shownCompression = Control<QComboBox>(dialog, dlg::kExportCompression)->currentIndex();
        Control<QPushButton>(dialog, dlg::kExportClose)->click();
    });
    nextRun.OnCommand(ID_FILE_EXPORT_PRINT_READY);
    QCOMPARE(shownPhase, QStringLiteral("0.375"));
    QCOMPARE(shownLpi, QStringLiteral("59.8765"));
    QCOMPARE(shownCompression, 2);  // LZW, which the job does not keep
    // Opened and closed without a change: the job is as it was.
    QVERIFY(!nextRun.IsJobModified());

    // The panel's button asks for the same command.
    CCompositionPanel panel(nullptr, m_doc.get());
    QVERIFY(panel.Create());
    QSignalSpy asked(&panel, &CCompositionPanel::exportRequested);
    Control<QPushButton>(&panel, dlg::kPanelExport)->click();
    QCOMPARE(asked.count(), 1);
}

// The lens-effect preview shows the print being set up: from the dialog's button, the settings
// typed there; from the Tools menu, the job's export settings over the remembered ones.
void PrintReadyExportTest::previewStartsFromTheDialogsAndTheJobsSettings() {
    AddFrames(3, 12, 8);
    m_doc->m_settings.lensPitch = 60.0;
    Open();
    TypeSmallPrint(Path(QStringLiteral("p.tif")));
    Type(dlg::kExportLpi, QStringLiteral("37.1234"));
    TypeDpi(QStringLiteral("600 x 300"));
    Type(dlg::kExportPhase, QStringLiteral("0.125"));
    QString pitch, resolution, phase;
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        QVERIFY(qobject_cast<CLensPreviewDialog*>(preview) != nullptr);
        pitch = Control<QLineEdit>(preview, dlg::kPreviewLensPitch)->text();
        resolution = Control<QComboBox>(preview, dlg::kPreviewResolution)->currentText();
        phase = Control<QLineEdit>(preview, dlg::kPreviewPhase)->text();
        preview->close();
    });
    C<QPushButton>(dlg::kExportPreview)->click();
    QCOMPARE(pitch, QStringLiteral("37.1234"));
    QCOMPARE(resolution, QStringLiteral("600 x 300"));
    QCOMPARE(phase, QStringLiteral("0.125"));

    // Settings that do not read open no preview: the dialog says why instead.
    Type(dlg::kExportLpi, QStringLiteral("abc"));
    const int boxes = static_cast<int>(m_ui.boxes.size());
    C<QPushButton>(dlg::kExportPreview)->click();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(static_cast<int>(m_ui.boxes.size()), boxes + 1);

    QWidget owner;
    CJobCommands jobs(&owner, m_doc.get(), {});
    printready::JobExport remembered;
    remembered.lens.lpi = 50.0;
    remembered.lens.phase = 0.5;
    QSettings settings;
    RememberExport(settings, remembered);
    printready::Job job = JobOfDocument(*m_doc, {});
    job.exportSettings.lens.lpi = 55.4321;
    const QString jobPath = Path(QStringLiteral("j.tavelin"));
    std::string error;
    QVERIFY(printready::SaveJob(PathBytes(jobPath), job, error));
    QVERIFY(jobs.OpenJob(PathBytes(jobPath)));
    CLensPreviewCommands tools(&owner, m_doc.get(), [&jobs] { return jobs.ExportStart(); });
    QVERIFY(tools.OnCommand(ID_TOOLS_LENS_PREVIEW));
    QVERIFY(tools.OpenDialog() != nullptr);
    QCOMPARE(Control<QLineEdit>(tools.OpenDialog(), dlg::kPreviewLensPitch)->text(),
             QStringLiteral("55.4321"));
    QCOMPARE(Control<QLineEdit>(tools.OpenDialog(), dlg::kPreviewPhase)->text(),
             QStringLiteral("0.5"));
    tools.OpenDialog()->close();
}

QTEST_MAIN(PrintReadyExportTest)
#include "tst_print_ready_export.moc"
