// The calibration chart dialogs driven through their controls: the read-outs and files of the
// calibration round against the command line's, refusals with the engine's reasons, a save
// cancelled on the worker, printing at true size checked through a PDF, a profile filling the
// order chart, and the fields kept between runs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <utility>

#include "dialogs/background_work.h"
#include "dialogs/chart_commands.h"
#include "dialogs/dialog_support.h"
#include "dialogs/order_chart_dialog.h"
#include "dialogs/pitch_chart_dialog.h"
#include "dialogs/true_size_print.h"
#include "tests/support/controls.h"
#include "tests/support/print_dialog.h"
#include "tests/support/private_settings.h"
#include "tests/support/scripted_ui.h"

namespace {

using Fields = QMap<int, QString>;  // control id -> text, or list index / check state as "0"/"1"

// Sets the dialog's fields as a user would leave them: edits typed into, lists chosen, editable
// lists typed into, boxes ticked.
void Fill(QDialog& dialog, const Fields& fields) {
    // Drives the pitch and order chart dialogs through their controls, with a ScriptedUi answering
    // the file dialogs and yes/no questions and recording every box, so each test queues answers
    // first and checks the records afterwards. Fill sets fields by control id, Readout reads the
    // dialog's live summary, and PdfImages lists a printed PDF's images through the pdfimages
    // tool. Settings sit in a temporary directory and are cleared before each test, and each test
    // gets a fresh output directory. Charts saved from a dialog are compared byte for byte with
    // the command line's output for the same options.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString name = QString::number(it.key());
        // Controls are found by object name, which is the id written as a number.
        if (auto* edit = dialog.findChild<QLineEdit*>(name)) {
            edit->selectAll();
            QTest::keyClicks(edit, it.value());
            // Typing an empty string sends no key and would leave the selected old text, so the
            // field is cleared explicitly.
            if (it.value().isEmpty()) {
                edit->clear();
            }
        } else if (auto* list = dialog.findChild<QComboBox*>(name)) {
            // Editable lists such as the resolution take typed text like "1440 x 720"; fixed lists
            // take the item index carried as text.
            if (list->isEditable()) {
                list->lineEdit()->selectAll();
                QTest::keyClicks(list->lineEdit(), it.value());
            } else {
                list->setCurrentIndex(it.value().toInt());
            }
        } else if (auto* box = dialog.findChild<QCheckBox*>(name)) {
            // Only "1" ticks the box; any other text unticks it.
            box->setChecked(it.value() == QLatin1String("1"));
        } else {
            // An id matching no edit, list or box means a broken table, so the run stops instead
            // of testing the wrong state.
            qFatal("no field %d", it.key());
        }
    }
}

QString Readout(const QDialog& dialog) {
    return Control<QLabel>(&dialog, dlg::kChartReadout)->text();
}

// A missing or unreadable file reads as empty, which the callers reject with isEmpty checks or a
// comparison with known content.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of the calibration round's charts.
const Fields kCoarsePitch = {{dlg::kPitchFrom, "59.8"}, {dlg::kPitchTo, "60.4"},
                             {dlg::kPitchStep, "0.05"}, {dlg::kChartDpi, "720"},
                             {dlg::kChartWidth, "150"}, {dlg::kChartHeight, "200"},
                             {dlg::kChartMargin, "0"}};
// Width 15 with unit item 1 is 15 cm, as the command line's 15cm shows; the 8 mm margin counts on
// both sides, so 166 x 216 mm at 720 dpi gives 4705.5 x 6122.8, shown as 4706 x 6123 dots.
const Fields kFinePitch = {{dlg::kPitchFrom, "60.05"}, {dlg::kPitchTo, "60.15"},
                           {dlg::kPitchStep, "0.01"},  {dlg::kChartDpi, "720"},
                           {dlg::kChartWidth, "15"},   {dlg::kChartWidthUnit, "1"},
                           {dlg::kChartHeight, "200"}, {dlg::kChartMargin, "8"}};
// A bleed of 2 mm inside an 8 mm margin is accepted; a bleed of 6 is refused below.
const Fields kOrder = {{dlg::kOrderFrames, "8"},  {dlg::kOrderLpi, "60.12"},
                       {dlg::kOrderPhase, "0.3"}, {dlg::kChartDpi, "720"},
                       {dlg::kChartWidth, "100"}, {dlg::kChartHeight, "80"},
                       {dlg::kChartMargin, "8"},  {dlg::kChartBleed, "2"}};

// Both dialogs share the CChartDialog base, so table rows choose the dialog with a flag.
std::unique_ptr<CChartDialog> Open(bool order) {
    if (order) {
        return std::make_unique<COrderChartDialog>();
    }
    return std::make_unique<CPitchChartDialog>();
}

QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("progress") && widget->isVisible()) {
            return qobject_cast<QProgressDialog*>(widget);
        }
    }
    return nullptr;
}

// "pdfimages -list" of a PDF: per image its width, height, x-ppi and y-ppi.
QList<QList<int>> PdfImages(const QString& pdfPath) {
    // If pdfimages is not found or fails, the result is empty and the image counts compared by the
    // callers fail.
    QProcess list;
    list.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")),
               {QStringLiteral("-list"), pdfPath});
    if (!list.waitForFinished(60000) || list.exitCode() != 0) {
        return {};
    }
    QList<QList<int>> images;
    const QStringList lines =
        QString::fromLatin1(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The first two lines of the listing are its header, followed by one row per image.
    for (const QString& line : lines.mid(2)) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList c = line.simplified().split(QLatin1Char(' '));
        // Columns 3 and 4 are width and height, 12 and 13 the x and y resolutions.
        images.append({c[3].toInt(), c[4].toInt(), c[12].toInt(), c[13].toInt()});
    }
    return images;
}

}  // namespace

class ChartDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The dialogs remember their fields in the settings: keep them away from the user's.
        QVERIFY(settingsDir.isValid());
        // settingsDir lives as long as the test object, so the settings stay in it for the whole
        // run.
        fixtures::KeepSettingsIn(settingsDir.path());
        // The dialogs send their questions and file dialogs to this one ScriptedUi member.
        SetUi(&ui);
    }

    void init() {
        QSettings().clear();
        // Assigning a fresh ScriptedUi empties its queues and records while keeping the address
        // handed to SetUi.
        ui = ScriptedUi();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void readoutsAndFilesOfTheCalibrationRound_data() {
        QTest::addColumn<bool>("order");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QStringList>("readout");
        QTest::addColumn<QSize>("dots");
        QTest::addColumn<QStringList>("options");  // the same chart's options on the command line
        // 59.8 to 60.4 in steps of 0.05 is 13 pitches; 150 x 200 mm at 720 dpi is 4251.97 x
        // 5669.29, shown as 4252 x 5669 dots.
        QTest::newRow("coarse pitch")
            << false << kCoarsePitch << QStringList{"4252 x 5669", "13 本 (各 414 ドット)"}
            << QSize(4252, 5669)
            << QStringList{"pitch", "--from", "59.8",    "--to",  "60.4",     "--step", "0.05",
                           "--dpi", "720",    "--width", "150mm", "--height", "200mm"};
        Fields deflated = kCoarsePitch;
        // Compression item 1 matches --compression deflate on the command line; the
        // uncompressed-size check below is skipped for it.
        deflated[dlg::kChartCompression] = "1";
        QTest::newRow("coarse pitch, deflated")
            << false << deflated << QStringList{"4252 x 5669"} << QSize(4252, 5669)
            << QStringList{"pitch",  "--from",   "59.8",  "--to",          "60.4",
                           "--step", "0.05",     "--dpi", "720",           "--width",
                           "150mm",  "--height", "200mm", "--compression", "deflate"};
        QTest::newRow("fine pitch, 8 mm margin")
            << false << kFinePitch << QStringList{"4706 x 6123", "11 本", "60.05 から 60.15"}
            << QSize(4706, 6123)
            << QStringList{"pitch",  "--from",   "60.05", "--to",     "60.15",
                           "--step", "0.01",     "--dpi", "720",      "--width",
                           "15cm",   "--height", "200mm", "--margin", "8mm"};
        // The order chart's dots include its margins. In the next row 30 mm across at 1440 dpi is
        // 1700.8, shown as 1701, and 20 mm down at 720 dpi is 566.9, shown as 567.
        QTest::newRow("order chart, margin and bleed")
            << true << kOrder << QStringList{"3289 x 2722", "720 x 720 dpi"} << QSize(3289, 2722)
            << QStringList{"order", "--frames", "8",   "--lpi",   "60.12", "--phase",
                           "0.3",   "--dpi",    "720", "--width", "100mm", "--height",
                           "80mm",  "--margin", "8mm", "--bleed", "2mm"};
        // Two resolutions: across 1440, down 720; horizontal lenses, reversed and mirrored.
        QTest::newRow("order chart, two axes, horizontal")
            << true << Fields{{dlg::kOrderFrames, "5"},    {dlg::kOrderLpi, "40.5"},
                              {dlg::kOrderPhase, "0.75"},  {dlg::kChartDpi, "1440 x 720"},
                              {dlg::kChartDirection, "1"}, {dlg::kOrderReverse, "1"},
                              {dlg::kOrderMirror, "1"},    {dlg::kChartWidth, "30"},
                              {dlg::kChartHeight, "20"},   {dlg::kChartMargin, "0"},
                              {dlg::kChartBleed, "0"}}
            << QStringList{"1701 x 567", "1440 x 720 dpi"} << QSize(1701, 567)
            << QStringList{"order",      "--frames",  "5",        "--lpi",    "40.5",
                           "--phase",    "0.75",      "--dpi",    "1440x720", "--direction",
                           "horizontal", "--reverse", "--mirror", "--width",  "30mm",
                           "--height",   "20mm"};
    }
    void readoutsAndFilesOfTheCalibrationRound() {
        QFETCH(bool, order);
        QFETCH(Fields, fields);
        QFETCH(QStringList, readout);
        QFETCH(QSize, dots);
        QFETCH(QStringList, options);
        std::unique_ptr<CChartDialog> dialog = Open(order);
        Fill(*dialog, fields);
        for (const QString& part : readout) {
            QVERIFY2(Readout(*dialog).contains(part), qPrintable(Readout(*dialog)));
        }
        // Valid settings must produce no 注意 text in the read-out.
        QVERIFY(!Readout(*dialog).contains(QStringLiteral("注意")));

        // Saved through the save dialog: a name without an extension takes the filter's.
        const QString path = dir->filePath(QStringLiteral("chart"));
        // The save dialog is answered with a bare name, which must come out with the .tif
        // extension.
        ui.QueueFiles({path}, 1);
        Control<QPushButton>(dialog.get(), dlg::kChartSave)->click();
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.boxes.value(0).text));
        QVERIFY(QFile::exists(path + QStringLiteral(".tif")));
        // Exactly one file, so no temporary or second file is left beside it.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 1);

        // The same chart from the command line, dot for dot.
        const QStringList args =
            QStringList{QStringLiteral("chart")} + options +
            QStringList{QStringLiteral("-o"), dir->filePath(QStringLiteral("cli.tif"))};
        QProcess cli;
        // TAVELIN_CLI comes from the build; the command line's own chart is written next to the
        // dialog's.
        cli.start(QStringLiteral(TAVELIN_CLI), args);
        QVERIFY(cli.waitForFinished(120000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // The tool prints its output size, checked against the dots expected from the same row.
        QVERIFY2(
            QString::fromLatin1(cli.readAllStandardOutput())
                .contains(
                    QStringLiteral("output: %1 x %2 dots").arg(dots.width()).arg(dots.height())),
            "the command line's size differs");
        const QByteArray saved = FileBytes(path + QStringLiteral(".tif"));
        // Uncompressed, the file holds at least 3 bytes per dot, so a smaller file would mean
        // compression or truncation.
        QVERIFY(fields.contains(dlg::kChartCompression) ||
                saved.size() > dots.width() * dots.height() * 3);
        QVERIFY(!saved.isEmpty());
        // The dialog's file and the command line's file must match byte for byte.
        QVERIFY(saved == FileBytes(dir->filePath(QStringLiteral("cli.tif"))));
    }

    void refusalsShowTheEngineReasonAndWriteNothing_data() {
        QTest::addColumn<bool>("order");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("reason");
        Fields reversed = kCoarsePitch;
        reversed[dlg::kPitchFrom] = "60";
        reversed[dlg::kPitchTo] = "59";
        QTest::newRow("pitch range backwards")
            << false << reversed << QStringLiteral("範囲の始めが終わりより小さくありません");
        Fields thinMargin = kCoarsePitch;
        thinMargin[dlg::kChartMargin] = "2";
        QTest::newRow("margin under 3 mm")
            << false << thinMargin << QStringLiteral("余白は 0 か、トンボに必要な 3 mm 以上です");
        Fields notANumber = kCoarsePitch;
        // A decimal comma is not read as a number.
        notANumber[dlg::kPitchStep] = "0,05";
        QTest::newRow("step not a number") << false << notANumber << QStringLiteral("刻み");
        Fields twoAxes = kCoarsePitch;
        twoAxes[dlg::kChartDpi] = "1440x720";
        QTest::newRow("pitch chart takes one resolution")
            << false << twoAxes << QStringLiteral("1 から 9600 までの 720 のような整数です。");
        Fields beyondPrinters = kOrder;
        beyondPrinters[dlg::kChartDpi] = "720x9601";
        // 9601 dpi down is past the 9600 upper limit even with a valid 720 across.
        QTest::newRow("resolution beyond printers")
            << true << beyondPrinters << QStringLiteral("1 から 9600");
        Fields tooMany = kOrder;
        tooMany[dlg::kOrderFrames] = "17";
        QTest::newRow("17 frames")
            << true << tooMany << QStringLiteral("フレーム順チャートのフレーム数は 2 から 16 です");
        Fields wideBleed = kOrder;
        wideBleed[dlg::kChartBleed] = "6";
        QTest::newRow("bleed fills the margin")
            << true << wideBleed << QStringLiteral("塗り足しは、余白から");
        Fields hugeSize = kOrder;
        // 2000 in across at 720 dpi is 1 440 000 dots, past 1 000 000 per side; the 80 mm height
        // shows as 3.15 in.
        hugeSize[dlg::kChartWidth] = "2000";
        hugeSize[dlg::kChartWidthUnit] = "2";
        QTest::newRow("beyond the engine's side")
            << true << hugeSize
            << QStringLiteral(
                   "%1 x 3.15 インチで、720 x 720 dpi では 1 辺が 1000000 ドットを超えます")
                   .arg(2000);
        Fields jpegSide = kCoarsePitch;
        // 2500 mm at 720 dpi is 70866 dots, past what JPEG holds; only a .jpg name reveals JPEG,
        // so this refusal comes when saving.
        jpegSide[dlg::kChartWidth] = "2500";
        jpegSide[dlg::kChartDpi] = "720";
        QTest::newRow("wider than JPEG holds")
            << false << jpegSide
            << QStringLiteral("JPEG (libjpeg-turbo) の 1 辺は 65,500 ドットまでです");
    }
    void refusalsShowTheEngineReasonAndWriteNothing() {
        QFETCH(bool, order);
        QFETCH(Fields, fields);
        QFETCH(QString, reason);
        std::unique_ptr<CChartDialog> dialog = Open(order);
        Fill(*dialog, fields);
        const QString shown = Readout(*dialog);
        // Which case applies is read from the expected reason's text.
        const bool whenSaving = reason.startsWith(QStringLiteral("JPEG"));  // known by the file
        if (!whenSaving) {
            QVERIFY2(shown.startsWith(QStringLiteral("チャートを作れません: ")), qPrintable(shown));
            QVERIFY2(shown.contains(reason), qPrintable(shown));
        }
        // The engine's reason in the interface's language, not the command line's English.
        QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("[a-z]{3,} [a-z]{3,}"))),
                 qPrintable(shown));

        // A file answer is queued either way; the non-JPEG refusals must leave it unused.
        ui.QueueFiles({dir->filePath(whenSaving ? QStringLiteral("refused.jpg")
                                                : QStringLiteral("refused.tif"))});
        Control<QPushButton>(dialog.get(), dlg::kChartSave)->click();
        // Exactly one box in both cases: the refusal.
        QCOMPARE(ui.boxes.size(), 1);
        if (whenSaving) {
            // The JPEG refusal comes after the file dialog was shown once, and names the 70866-dot
            // width.
            QCOMPARE(ui.dialogs.size(), 1);
            QVERIFY2(ui.boxes[0].text.contains(reason), qPrintable(ui.boxes[0].text));
            QVERIFY2(ui.boxes[0].text.contains(QStringLiteral("JPEG ファイルに 70866 x ")),
                     qPrintable(ui.boxes[0].text));
        } else {
            // The box repeats the read-out's text word for word.
            QCOMPARE(ui.boxes[0].text, shown);
            QVERIFY(ui.dialogs.isEmpty());  // refused before a file is asked for
        }
        // Nothing was written in any case.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    }

    // Typing passes through refusals (the pitch "5", "59", "59.", "59.5"; 1 and 17 frames): the
    // dialog keeps its width, and each reason wraps within it and shows whole.
    void readoutWrapsWithoutGrowingTheDialog() {
        for (const bool order : {false, true}) {
            std::unique_ptr<CChartDialog> dialog = Open(order);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            const int width = dialog->width();
            auto* readout = Control<QLabel>(dialog.get(), dlg::kChartReadout);
            QVERIFY(readout->wordWrap());
            // The pitch chart's first pitch, or the order chart's frames ("1", then "17").
            QLineEdit* pitch =
                Control<QLineEdit>(dialog.get(), order ? dlg::kOrderFrames : dlg::kPitchFrom);
            // Cleared so that typing starts from an empty field and passes through each
            // intermediate value.
            pitch->clear();
            bool refused = false;
            for (const QChar c : order ? QStringLiteral("17") : QStringLiteral("59.5")) {
                QTest::keyClick(pitch, c.toLatin1());
                // Lets the read-out update after each key before it is measured.
                QCoreApplication::processEvents();
                refused =
                    refused || readout->text().startsWith(QStringLiteral("チャートを作れません"));
                // The dialog's width never changes while the read-out text changes.
                QCOMPARE(dialog->width(), width);
                // heightForWidth at the label's own width is the height its wrapped text needs;
                // needing no more than the label has means no line is cut off.
                QVERIFY2(readout->heightForWidth(readout->width()) <= readout->height(),
                         qPrintable(readout->text()));
                // The read-out stays inside the dialog.
                QVERIFY(dialog->rect().contains(readout->geometry()));
            }
            QVERIFY(refused);
        }
    }

    void escapeClosesTheChartDialogs() {
        for (const bool order : {false, true}) {
            std::unique_ptr<CChartDialog> dialog = Open(order);
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            // From a field, and from the editable resolution list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            QComboBox* dpi = Control<QComboBox>(dialog.get(), dlg::kChartDpi);
            // The editable list's line edit takes the key, so its Escape must still reach the
            // dialog.
            dpi->lineEdit()->setFocus();
            QTest::keyClick(dpi->lineEdit(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            // And from the read-out, whose text can be selected and copied.
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            auto* readout = Control<QLabel>(dialog.get(), dlg::kChartReadout);
            // A click on the selectable read-out moves the focus there before Escape is sent.
            QTest::mouseClick(readout, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        }
    }

    void frameCountAboveTheDotsUnderALensIsWarned() {
        COrderChartDialog dialog;
        Fields fields = kOrder;
        fields[dlg::kOrderFrames] = "16";
        fields[dlg::kOrderLpi] = "60";
        Fill(dialog, fields);
        // 720 / 60 = 12 dots under a lens: some of the 16 frames cannot show.
        QVERIFY2(Readout(dialog).contains(QStringLiteral("12 ドットはフレーム数 16")),
                 qPrintable(Readout(dialog)));
        // Beside the count, the warning names the largest count that fits under a lens.
        QVERIFY(Readout(dialog).contains(QStringLiteral("最大 12 フレーム")));
    }

    void cancelledSaveLeavesNoFileAndKeepsTheOldOne() {
        CPitchChartDialog dialog;
        // At 2880 dpi, 140 mm is 15874 dots and 490 mm is 55559, long enough to write that the
        // progress dialog appears.
        Fields big = kCoarsePitch;  // about 16 000 x 56 000 dots: many seconds of JPEG
        big[dlg::kChartDpi] = "2880";
        big[dlg::kChartWidth] = "140";
        big[dlg::kChartHeight] = "490";
        Fill(dialog, big);
        const QString path = dir->filePath(QStringLiteral("old.jpg"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the chart printed last week");
        }
        ui.QueueFiles({path});
        // The old file exists, so the save first asks whether to replace it; the queued Yes allows
        // it.
        ui.yesNoAnswers.push_back(UiServices::Button::Yes);  // replace it
        bool cancelled = false;
        QTimer::singleShot(kProgressShowDelayMs + 300, [&] {
            if (QProgressDialog* progress = ShownProgress()) {
                // The first push button found on the progress dialog is clicked as the cancel
                // button.
                progress->findChild<QPushButton*>()->click();
                cancelled = true;
            }
        });
        Control<QPushButton>(&dialog, dlg::kChartSave)->click();
        QVERIFY(cancelled);
        QCOMPARE(ui.boxes.size(), 1);  // the overwrite question; a cancel says nothing
        QVERIFY(ui.boxes[0].yesNo);
        QCOMPARE(FileBytes(path), QByteArray("the chart printed last week"));
        // Hidden files are listed too, so any leftover partial file would show up beside old.jpg.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.jpg")});
    }

    void failedSaveSaysWhyAndKeepsTheOldFile() {
        CPitchChartDialog dialog;
        Fill(dialog, kCoarsePitch);
        // A folder that is not there: the writer cannot start.
        const QString path = dir->filePath(QStringLiteral("gone/chart.png"));
        // SaveChart takes the path directly, without a file dialog, and returns false on failure
        // with one box saying why.
        QVERIFY(!dialog.SaveChart(path));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(QStringLiteral("チャートを保存できません。\n")));
        // An extension the charts are not written in.
        QVERIFY(!dialog.SaveChart(dir->filePath(QStringLiteral("chart.gif"))));
        QCOMPARE(ui.boxes.size(), 2);
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    }

    void printedChartLandsAtTrueSizeDotForDot_data() {
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<int>("printerDpi");
        QTest::addColumn<int>("pages");
        // 60 x 40 mm at 300 dpi: 709 x 472 dots on one page.
        QTest::newRow("printer at the chart's resolution") << "300" << 300 << 1;
        // The printer at twice the chart's resolution: each chart dot covers 2 x 2 printer dots,
        // and the chart keeps its size.
        QTest::newRow("printer at twice the resolution") << "300" << 600 << 1;
    }
    void printedChartLandsAtTrueSizeDotForDot() {
        QFETCH(QString, dpi);
        QFETCH(int, printerDpi);
        QFETCH(int, pages);
        CPitchChartDialog dialog;
        Fields fields = kCoarsePitch;
        fields[dlg::kChartDpi] = dpi;
        fields[dlg::kChartWidth] = "60";
        fields[dlg::kChartHeight] = "40";
        // 59.8 to 60 in steps of 0.05 is 5 bands.
        fields[dlg::kPitchTo] = "60";  // 5 bands: each at least 3 mm
        Fill(dialog, fields);
        const QString png = dir->filePath(QStringLiteral("chart.png"));
        QVERIFY2(dialog.SaveChart(png), qPrintable(ui.boxes.value(0).text));
        const QImage chart = QImage(png).convertToFormat(QImage::Format_RGB888);
        // 60 x 40 mm at 300 dpi is 708.7 x 472.4, shown as 709 x 472 dots.
        QCOMPARE(chart.size(), QSize(709, 472));

        const QString pdf = dir->filePath(QStringLiteral("chart.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // In the second row the printer's resolution differs from the chart's, which must not
        // change the chart's size on paper.
        printer.setResolution(printerDpi);
        QVERIFY(dialog.PrintChart(printer));
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.boxes.value(0).text));
        const QList<QList<int>> images = PdfImages(pdf);
        QCOMPARE(images.size(), pages);
        // The image holds the chart's dots and spans them at the chart's resolution: its true
        // size on paper.
        QCOMPARE(images[0], (QList<int>{709, 472, 300, 300}));
        QProcess extract;
        extract.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")),
                      {QStringLiteral("-png"), pdf, dir->filePath(QStringLiteral("printed"))});
        // pdfimages -png writes the image as printed-000.png in the output directory.
        QVERIFY(extract.waitForFinished(60000) && extract.exitCode() == 0);
        const QImage printed = QImage(dir->filePath(QStringLiteral("printed-000.png")))
                                   .convertToFormat(QImage::Format_RGB888);
        // Pixel equality shows the PDF carries the chart's dots unchanged, not resampled to the
        // printer's resolution.
        QVERIFY(printed == chart);
    }

    void printButtonAsksThePrinterForTheChartsResolution() {
        CPitchChartDialog dialog;
        Fields fields = kCoarsePitch;
        fields[dlg::kChartDpi] = "360";
        fields[dlg::kChartWidth] = "60";
        fields[dlg::kChartHeight] = "40";
        fields[dlg::kPitchTo] = "60";
        Fill(dialog, fields);
        const QString pdf = dir->filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The dialog prints on this printer instead of one it would make itself.
        dialog.SetPrinter(&printer);
        bool asked = false;
        AcceptPrintDialogWhenShown(this, asked);
        Control<QPushButton>(&dialog, dlg::kChartPrint)->click();
        // asked comes back true only if the print dialog appeared.
        QVERIFY(asked);
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.boxes.value(0).text));
        // The print button set the printer to the chart's 360 dpi before printing.
        QCOMPARE(printer.resolution(), 360);
        // 60 x 40 mm at 360 dpi.
        QCOMPARE(PdfImages(pdf), (QList<QList<int>>{{850, 567, 360, 360}}));
    }

    void chartTooLargeToDrawInMemoryIsNotPrinted() {
        CPitchChartDialog dialog;
        // At 1440 dpi, 500 mm is 28346.5, shown as 28346 dots; 28346 squared is about 803 million
        // dots.
        Fields huge = kCoarsePitch;  // about 28 000 x 28 000 dots: over 2 GB as an image
        huge[dlg::kChartDpi] = "1440";
        huge[dlg::kChartWidth] = "500";
        huge[dlg::kChartHeight] = "500";
        Fill(dialog, huge);
        QVERIFY2(Readout(dialog).startsWith(QStringLiteral("出力: 28346 x 28346")),
                 qPrintable(Readout(dialog)));
        const QString pdf = dir->filePath(QStringLiteral("huge.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Refused before anything reaches the printer: one box points to saving to a file and
        // printing that, and no PDF is created.
        QVERIFY(!dialog.PrintChart(printer));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.contains(QStringLiteral("ファイルに保存して印刷")));
        QVERIFY(!QFile::exists(pdf));
    }

    void imageOfTwoResolutionsKeepsItsTrueSize() {
        // 300 x 100 dots at 300 x 100 dpi: one inch square on paper, whatever the printer's
        // resolution; each axis scaled on its own.
        QImage image(300, 100, QImage::Format_RGB888);
        image.fill(Qt::white);
        for (int x = 0; x < image.width(); x += 2) {
            for (int y = 0; y < image.height(); ++y) {
                image.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
        const QString pdf = dir->filePath(QStringLiteral("axes.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        QString error;
        QVERIFY2(PrintAtTrueSize(printer, image, 300, 100, error), qPrintable(error));
        // 300 dots at 300 dpi and 100 dots at 100 dpi are each one inch, so the x and y
        // resolutions differ.
        QCOMPARE(PdfImages(pdf), (QList<QList<int>>{{300, 100, 300, 100}}));
    }

    void chartLargerThanAPageIsTiledOverPages() {
        // 4 x 3 inches on paper with a printable area of 2 x 1 inches: 2 x 3 pages whose tiles
        // together are the image.
        QImage image(400, 300, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Each dot's colour encodes its position, low parts in red and green and the 256
                // blocks in blue, so a tile taken from the wrong place differs.
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 100 + (y / 256) * 50));
            }
        }
        const QString pdf = dir->filePath(QStringLiteral("tiles.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(100);
        // A 2.5 x 1.5 in page less 0.25 in margins leaves 2 x 1 in, 200 x 100 dots at 100 dpi; 400
        // x 300 dots need 2 pages across and 3 down.
        printer.setPageLayout(QPageLayout(QPageSize(QSizeF(2.5, 1.5), QPageSize::Inch),
                                          QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                                          QPageLayout::Inch));
        QString error;
        QVERIFY2(PrintAtTrueSize(printer, image, 100, 100, error), qPrintable(error));
        const QList<QList<int>> images = PdfImages(pdf);
        QCOMPARE(images.size(), 6);
        QProcess extract;
        extract.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")),
                      {QStringLiteral("-png"), pdf, dir->filePath(QStringLiteral("tile"))});
        QVERIFY(extract.waitForFinished(60000) && extract.exitCode() == 0);
        for (int i = 0; i < 6; ++i) {
            // Pages run row by row: page i holds column i % 2 and row i / 2 of the image, and each
            // tile keeps 100 dpi.
            QCOMPARE(images[i], (QList<int>{200, 100, 100, 100}));
            const QImage tile =
                QImage(dir->filePath(QStringLiteral("tile-%1.png").arg(i, 3, 10, QLatin1Char('0'))))
                    .convertToFormat(QImage::Format_RGB888);
            QVERIFY2(tile == image.copy((i % 2) * 200, (i / 2) * 100, 200, 100),
                     qPrintable(QString::number(i)));
        }
    }

    void profileFillsTheOrderChartAtFullPrecision() {
        const QString path = dir->filePath(QStringLiteral("sheet.profile"));
        {
            QFile profile(path);
            QVERIFY(profile.open(QIODevice::WriteOnly));
            // The profile sets every field it can; width and height are not among them.
            profile.write(
                "lpi = 60.1234\ndpi = 1440x720\ndirection = horizontal\nphase = 0.125\n"
                "reverse = true\nmirror = true\nsampling = blend\nmargin = 0.5in\n"
                "bleed = 2mm\n");
        }
        COrderChartDialog dialog;
        ui.QueueFiles({path});
        Control<QPushButton>(&dialog, dlg::kOrderLoadProfile)->click();
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.boxes.value(0).text));
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kOrderLpi)->text(), QStringLiteral("60.1234"));
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kChartDpi)->currentText(),
                 QStringLiteral("1440 x 720"));
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kChartDirection)->currentIndex(),
                 int{kLensHorizontal});
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kOrderPhase)->text(), QStringLiteral("0.125"));
        QVERIFY(Control<QCheckBox>(&dialog, dlg::kOrderReverse)->isChecked());
        QVERIFY(Control<QCheckBox>(&dialog, dlg::kOrderMirror)->isChecked());
        // Sampling item 1 is blend.
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kOrderSampling)->currentIndex(), 1);
        // 0.5in sets the margin's number and its unit list separately; 2mm does the same for the
        // bleed.
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kChartMargin)->text(), QStringLiteral("0.5"));
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kChartMarginUnit)->currentIndex(),
                 int{kUnitInch});
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kChartBleed)->text(), QStringLiteral("2"));
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kChartBleedUnit)->currentIndex(),
                 int{kUnitMillimetre});

        // The chart is the one the command line makes from the same profile.
        printready::OrderChartSettings chart;
        QString why;
        // Settings builds the engine's settings from the fields and fills why when it cannot; the
        // lpi keeps all four decimals.
        QVERIFY2(dialog.Settings(chart, why), qPrintable(why));
        QCOMPARE(chart.print.lpi, 60.1234);
        QCOMPARE(chart.print.phase, 0.125);
        QCOMPARE(chart.print.dpiX, 1440);
        QCOMPARE(chart.print.dpiY, 720);
        QVERIFY(chart.print.reverse && chart.print.mirror);
        QVERIFY(chart.print.sampling == printready::Sampling::kBlend);
        QVERIFY(Readout(dialog).contains(QStringLiteral("1440 x 720 dpi")));
    }

    void savedProfileReadsBackIntoTheSameChart() {
        COrderChartDialog dialog;
        Fill(dialog, kOrder);
        // A second Fill changes only the listed fields and leaves the rest of kOrder; margin unit
        // item 1 is centimetres.
        Fill(dialog, {{dlg::kChartDpi, "1440 x 720"},
                      {dlg::kOrderLpi, "60.1234"},
                      {dlg::kOrderPhase, "0.125"},
                      {dlg::kOrderMirror, "1"},
                      {dlg::kChartMarginUnit, "1"},
                      {dlg::kChartMargin, "0.8"}});
        const QString path = dir->filePath(QStringLiteral("sheet.profile"));
        ui.QueueFiles({path});
        Control<QPushButton>(&dialog, dlg::kOrderSaveProfile)->click();
        QVERIFY2(ui.boxes.isEmpty(), qPrintable(ui.boxes.value(0).text));
        printready::LensProfile saved;
        std::string error;
        QVERIFY2(printready::LoadLensProfile(PathBytes(path), saved, error), error.c_str());
        // The profile keeps 60.1234 rather than a rounded value.
        QCOMPARE(*saved.lpi, 60.1234);
        QCOMPARE(*saved.phase, 0.125);
        QCOMPARE(*saved.dpiX, 1440);
        QCOMPARE(*saved.dpiY, 720);
        // kOrder never ticks reverse, so it is saved as false.
        QVERIFY(*saved.mirror && !*saved.reverse);
        // The margin keeps its number and unit as typed, 0.8 cm, and the bleed 2 mm from kOrder.
        QVERIFY((*saved.margin == printready::ProfileLength{0.8, "cm"}));
        QVERIFY((*saved.bleed == printready::ProfileLength{2, "mm"}));

        COrderChartDialog other;
        ui.QueueFiles({path});
        Control<QPushButton>(&other, dlg::kOrderLoadProfile)->click();
        // Width and height are not in the profile, so they are typed to match kOrder.
        Fill(other, {{dlg::kChartWidth, "100"}, {dlg::kChartHeight, "80"}});
        QCOMPARE(Readout(other), Readout(dialog));
        printready::OrderChartSettings a;
        printready::OrderChartSettings b;
        QString why;
        QVERIFY(dialog.Settings(a, why) && other.Settings(b, why));
        QCOMPARE(b.print.lpi, a.print.lpi);
        QCOMPARE(b.print.phase, a.print.phase);
        QCOMPARE(b.margin.marginInches, a.margin.marginInches);
        QCOMPARE(b.margin.bleedInches, a.margin.bleedInches);
    }

    void badProfileIsNamedWithItsLineAndChangesNothing() {
        const QString path = dir->filePath(QStringLiteral("bad.profile"));
        {
            QFile profile(path);
            QVERIFY(profile.open(QIODevice::WriteOnly));
            profile.write("lpi = 61\nphase = 1.5\n");
        }
        COrderChartDialog dialog;
        const QString lpi = Control<QLineEdit>(&dialog, dlg::kOrderLpi)->text();
        ui.QueueFiles({path});
        Control<QPushButton>(&dialog, dlg::kOrderLoadProfile)->click();
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(QStringLiteral("bad.profile:2: phase")),
                 qPrintable(ui.boxes[0].text));
        // The lpi from the valid first line is not applied either: a failed load changes no field.
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kOrderLpi)->text(), lpi);
    }

    void shownDialogClosesWithTheResolutionFocused() {
        // Losing the focus as the dialog goes, the editable resolution list matches its text to
        // one of its items ("720"); that must not reach the read-out of a dialog half destroyed.
        for (const bool order : {false, true}) {
            std::unique_ptr<CChartDialog> dialog = Open(order);
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            QComboBox* dpi = Control<QComboBox>(dialog.get(), dlg::kChartDpi);
            dpi->lineEdit()->setFocus();
            QCoreApplication::processEvents();
            QVERIFY(dpi->lineEdit()->hasFocus());
            // Destroying the dialog while the list has focus must not crash; the test has no other
            // check.
            dialog.reset();
        }
    }

    void toolsCommandsOpenTheirDialogsModally() {
        QWidget window;
        CChartCommands commands(&window);
        const std::pair<int, int> opened[] = {{ID_TOOLS_PITCH_CHART, dlg::kPitchChartDialog},
                                              {ID_TOOLS_ORDER_CHART, dlg::kOrderChartDialog}};
        for (const auto& [command, dialogId] : opened) {
            QString seen;
            // The zero-delay timer runs inside the modal loop OnCommand starts, records the modal
            // dialog's name, which is its id, and closes it.
            QTimer::singleShot(0, [&] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    seen = modal->objectName();
                    Control<QPushButton>(modal, dlg::kChartClose)->click();
                }
            });
            // OnCommand returns true for a command it handled.
            QVERIFY(commands.OnCommand(command));
            QCOMPARE(seen, QString::number(dialogId));
        }
    }

    void fieldsAreRememberedBetweenRuns() {
        {
            COrderChartDialog dialog;
            Fill(dialog, kOrder);
            Fill(dialog, {{dlg::kChartDpi, "1440x720"},
                          {dlg::kOrderReverse, "1"},
                          {dlg::kChartHeightUnit, "1"},
                          {dlg::kChartHeight, "8"}});
            // The close button stores the fields in the settings.
            Control<QPushButton>(&dialog, dlg::kChartClose)->click();
        }
        {
            CPitchChartDialog other;  // a group of its own: untouched by the order chart
            // The pitch chart still shows its default 720, not the order chart's value.
            QCOMPARE(Control<QComboBox>(&other, dlg::kChartDpi)->currentText(),
                     QStringLiteral("720"));
        }
        {
            // The last file saved is where the next save starts.
            CPitchChartDialog pitch;
            Fill(pitch, kCoarsePitch);
            // A successful save stores the saved path.
            QVERIFY(pitch.SaveChart(dir->filePath(QStringLiteral("coarse.png"))));
        }
        CPitchChartDialog pitch;
        // The save dialog is cancelled; the record still holds the path it opened with.
        ui.QueueCancel();
        Control<QPushButton>(&pitch, dlg::kChartSave)->click();
        QCOMPARE(ui.dialogs.last().initialPath, dir->filePath(QStringLiteral("coarse.png")));
        COrderChartDialog again;
        // The order chart comes back with its typed values: 60.12 from kOrder, the resolution as
        // typed, and the read-out formatted with spaces.
        QCOMPARE(Control<QLineEdit>(&again, dlg::kOrderLpi)->text(), QStringLiteral("60.12"));
        QCOMPARE(Control<QComboBox>(&again, dlg::kChartDpi)->currentText(),
                 QStringLiteral("1440x720"));
        QVERIFY(Control<QCheckBox>(&again, dlg::kOrderReverse)->isChecked());
        QCOMPARE(Control<QComboBox>(&again, dlg::kChartHeightUnit)->currentIndex(),
                 int{kUnitCentimetre});
        QVERIFY2(Readout(again).contains(QStringLiteral("1440 x 720 dpi")),
                 qPrintable(Readout(again)));
    }

  private:
    // One settings directory for the whole run; dir is replaced before each test.
    QTemporaryDir settingsDir;
    ScriptedUi ui;
    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_MAIN(ChartDialogsTest)
#include "tst_chart_dialogs.moc"
