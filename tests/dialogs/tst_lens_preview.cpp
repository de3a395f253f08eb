// The lens-effect preview window driven through its widgets: the slider shows the frame under
// each viewing position, play sweeps back and forth until stopped, edits of the lens settings
// remake the preview, and the settings start from the remembered export or the panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "dialogs/lens_preview_dialog.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/qt_resources.h"
#include "document/tavelin_doc.h"
#include "tests/support/controls.h"

namespace {

const QRgb kColours[] = {qRgb(200, 30, 30), qRgb(30, 180, 40), qRgb(20, 40, 220)};

// Adds a frame of one colour to the document, as the panel would after loading it.
void AddFrame(CTavelinDoc& doc, int width, int height, QRgb colour) {
    ImageSlot slot;
    slot.path = "frame.bmp";
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = true;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = slot.image->StoredRow(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qBlue(colour));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(colour));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(colour));
        }
    }
    doc.m_sources.push_back(slot);
}

// 60 LPI at 720 dpi: 12 dots a lens, 20 lenses across a print of 240 x 180 dots.
printready::InterlaceSettings Print() {
    printready::InterlaceSettings s;
    s.lpi = 60;
    s.dpiX = s.dpiY = 720;
    s.printWidth = 240;
    s.printHeight = 180;
    return s;
}

bool Made(const CLensPreviewDialog& dialog) {
    return !dialog.Shown().isNull();
}

QRgb Centre(const CLensPreviewDialog& dialog) {
    const QImage& shown = dialog.Shown();
    return shown.pixel(shown.width() / 2, shown.height() / 2);
}

QString FrameSeen(int frame, int frames) {
    return UiText(txt::kPreviewFrameSeen).arg(frame).arg(frames);
}

void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

class LensPreviewTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);  // the remembered settings of no real user
    }

    void init() {
        m_doc = std::make_unique<CTavelinDoc>();
        for (const QRgb colour : kColours) {
            AddFrame(*m_doc, 40, 30, colour);
        }
    }

    void theSliderShowsTheFrameUnderEachPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("frame");  // 1-based
        QTest::newRow("first strip") << 0 << false << 1;
        QTest::newRow("second strip") << 500 << false << 2;
        QTest::newRow("third strip") << 1000 << false << 3;
        QTest::newRow("reversed, first strip") << 0 << true << 3;
        QTest::newRow("reversed, last strip") << 1000 << true << 1;
    }
    void theSliderShowsTheFrameUnderEachPosition() {
        QFETCH(int, position);
        QFETCH(bool, reverse);
        QFETCH(int, frame);
        CLensPreviewDialog dialog(nullptr, *m_doc, Print());
        dialog.show();
        QTRY_VERIFY(Made(dialog));
        QCOMPARE(dialog.Shown().size(), QSize(20, 30));  // a pixel a lens, the frames' rows
        if (reverse) {
            Control<QCheckBox>(&dialog, dlg::kPreviewReverse)->click();
        }
        Control<QSlider>(&dialog, dlg::kPreviewPosition)->setValue(position);
        QCOMPARE(Control<QLabel>(&dialog, dlg::kPreviewFrameSeen)->text(), FrameSeen(frame, 3));
        // Every lens shows that frame, the whole picture through.
        const QImage& shown = dialog.Shown();
        for (int x = 0; x < shown.width(); ++x) {
            QCOMPARE(shown.pixel(x, 0), kColours[frame - 1]);
            QCOMPARE(shown.pixel(x, shown.height() - 1), kColours[frame - 1]);
        }
    }

    void playSweepsBackAndForthUntilStopped() {
        CLensPreviewDialog dialog(nullptr, *m_doc, Print());
        dialog.show();
        QTRY_VERIFY(Made(dialog));
        auto* slider = Control<QSlider>(&dialog, dlg::kPreviewPosition);
        auto* play = Control<QPushButton>(&dialog, dlg::kPreviewPlay);
        slider->setValue(900);
        std::vector<int> seen;
        std::vector<QRgb> colours;
        connect(slider, &QSlider::valueChanged, [&](int value) {
            seen.push_back(value);
            colours.push_back(Centre(dialog));
        });
        play->click();
        QVERIFY(dialog.IsPlaying());
        QCOMPARE(play->text(), UiText(txt::kPreviewStopButton));
        // Up to the end of the lens, then back down through the frames.
        QTRY_VERIFY_WITH_TIMEOUT(!seen.empty() && seen.back() < 600, 10000);
        const auto top = std::max_element(seen.begin(), seen.end());
        QCOMPARE(*top, 1000);
        QVERIFY(std::is_sorted(seen.begin(), top));
        QVERIFY(std::is_sorted(top, seen.end(), std::greater<int>()));
        QVERIFY(std::find(colours.begin(), colours.end(), kColours[2]) != colours.end());
        QCOMPARE(colours.back(), kColours[1]);

        play->click();
        QVERIFY(!dialog.IsPlaying());
        QCOMPARE(play->text(), UiText(txt::kPreviewPlayButton));
        const int stoppedAt = slider->value();
        QTest::qWait(150);
        QCOMPARE(slider->value(), stoppedAt);
    }

    void editsRemakeThePreviewAndBadValuesAreRefused() {
        CLensPreviewDialog dialog(nullptr, *m_doc, Print());
        dialog.show();
        QTRY_VERIFY(Made(dialog));
        auto* summary = Control<QLabel>(&dialog, dlg::kPreviewSummary);
        QVERIFY2(summary->text().startsWith(UiText(txt::kPreviewSummary)
                                                .arg(QStringLiteral("0.33"), QStringLiteral("0.25"))
                                                .arg(240)
                                                .arg(180)
                                                .arg(20)
                                                .arg(QStringLiteral("12.00"))),
                 qPrintable(summary->text()));

        // Half the pitch: half the lenses.
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("30"));
        QCOMPARE(dialog.Shown().width(), 10);
        // Two axes: the print keeps its size in inches, its dots follow the resolution.
        QComboBox* resolution = Control<QComboBox>(&dialog, dlg::kPreviewResolution);
        Type(resolution->lineEdit(), QStringLiteral("1440 x 720"));
        QVERIFY2(summary->text().contains(QStringLiteral("480 x 180")),
                 qPrintable(summary->text()));
        QCOMPARE(dialog.Shown().width(), 10);
        // Horizontal lenses run across the rows: 0.25 inch at 30 LPI is 7.5 lenses, 8 with the
        // part-lens at the edge.
        QComboBox* direction = Control<QComboBox>(&dialog, dlg::kPreviewDirection);
        direction->setCurrentIndex(1);
        emit direction->activated(1);
        QCOMPARE(dialog.Shown().height(), 8);
        // A phase shifts the grid: 0.5 more lens at the start.
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewPhase), QStringLiteral("0.5"));
        QCOMPARE(dialog.Shown().height(), 8);
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewPhase), QStringLiteral("0.6"));
        QCOMPARE(dialog.Shown().height(), 9);

        // Too many frames for the dots under a lens: the command line's warning, in the window.
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("300"));
        QVERIFY2(summary->text().contains(
                     UiText(txt::kPreviewTooManyFrames).arg(3).arg(QStringLiteral("2.40")).arg(2)),
                 qPrintable(summary->text()));

        const QImage before = dialog.Shown();
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewPhase), QStringLiteral("1"));
        QCOMPARE(summary->text(), UiText(txt::kPreviewBadPhase));
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("0"));
        QCOMPARE(summary->text(), UiText(txt::kPreviewBadPitch));
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("30"));
        QCOMPARE(summary->text(), UiText(txt::kPreviewBadPhase));
        Type(resolution->lineEdit(), QStringLiteral("1440 x"));
        QCOMPARE(summary->text(), UiText(txt::kPreviewBadResolution));
        QCOMPARE(dialog.Shown(), before);
        // Put right again, the fields describe the preview shown, and the summary says so.
        Type(resolution->lineEdit(), QStringLiteral("1440 x 720"));
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("300"));
        QCOMPARE(summary->text(), UiText(txt::kPreviewBadPhase));
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewPhase), QStringLiteral("0.6"));
        QVERIFY2(summary->text().contains(
                     UiText(txt::kPreviewTooManyFrames).arg(3).arg(QStringLiteral("2.40")).arg(2)),
                 qPrintable(summary->text()));
        QCOMPARE(dialog.Shown(), before);
    }

    void aChangedCompositionIsTakenAtTheNextEdit() {
        CLensPreviewDialog dialog(nullptr, *m_doc, Print());
        dialog.show();
        QTRY_VERIFY(Made(dialog));
        auto* frameSeen = Control<QLabel>(&dialog, dlg::kPreviewFrameSeen);
        QCOMPARE(frameSeen->text(), FrameSeen(2, 3));
        m_doc->m_sources.erase(m_doc->m_sources.begin());
        AddFrame(*m_doc, 40, 30, qRgb(250, 250, 0));
        AddFrame(*m_doc, 40, 30, qRgb(0, 0, 0));
        // The same settings, typed again: the preview is made anew from the frames there now.
        Type(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch), QStringLiteral("60"));
        QCOMPARE(frameSeen->text(), FrameSeen(3, 4));
        QCOMPARE(Centre(dialog), qRgb(250, 250, 0));
    }

    void framesOfOtherSizesAndNoFramesAreSaidSo() {
        AddFrame(*m_doc, 20, 30, kColours[0]);
        CLensPreviewDialog dialog(nullptr, *m_doc, Print());
        dialog.show();
        QTRY_VERIFY(Made(dialog));
        auto* summary = Control<QLabel>(&dialog, dlg::kPreviewSummary);
        QVERIFY2(summary->text().endsWith(UiText(txt::kPreviewSizesDiffer)),
                 qPrintable(summary->text()));

        CTavelinDoc empty;
        CLensPreviewDialog nothing(nullptr, empty, Print());
        QVERIFY(!nothing.Rebuild());
        QCOMPARE(Control<QLabel>(&nothing, dlg::kPreviewSummary)->text(),
                 UiText(txt::kPreviewNoFrames));
    }

    void settingsComeFromTheRememberedExportElseThePanel() {
        CompositionSettings& panel = m_doc->m_settings;
        panel.lensPitch = 50;
        panel.lensDirection = kLensHorizontal;
        panel.finishedWidth = 100;
        panel.widthUnit = kUnitMillimetre;
        panel.finishedHeight = 7.5;
        panel.heightUnit = kUnitCentimetre;
        printready::InterlaceSettings s = PreviewSettingsOf(*m_doc, {});
        QCOMPARE(s.lpi, 50.0);
        QCOMPARE(s.direction, kLensHorizontal);
        QCOMPARE(s.dpiX, 720);
        QCOMPARE(s.printWidth, std::int64_t{2835});  // 100 mm at 720 dpi
        QCOMPARE(s.printHeight, std::int64_t{2126});

        QTemporaryDir dir;
        QSettings stored(dir.filePath(QStringLiteral("tavelin.ini")), QSettings::IniFormat);
        stored.beginGroup(QStringLiteral("export"));
        stored.setValue(QStringLiteral("profile"),
                        QStringLiteral("lpi = 60.1234\ndpi = 1440x720\nphase = 0.125\n"
                                       "reverse = true\n"));
        stored.endGroup();
        s = PreviewSettingsOf(*m_doc, RememberedExport(stored));
        QCOMPARE(s.lpi, 60.1234);
        QCOMPARE(s.dpiX, 1440);
        QCOMPARE(s.dpiY, 720);
        QCOMPARE(s.phase, 0.125);
        QVERIFY(s.reverse);
        QCOMPARE(s.direction, kLensHorizontal);      // the panel's, as none is stored
        QCOMPARE(s.printWidth, std::int64_t{5669});  // the panel's 100 mm at 1440 dpi
        QCOMPARE(s.printHeight, std::int64_t{2126});
        // With a finished size of its own (a job's), the other side follows the frames.
        printready::JobExport withSize = RememberedExport(stored);
        withSize.width = printready::ProfileLength{4.0, "in"};
        s = PreviewSettingsOf(*m_doc, withSize);
        QCOMPARE(s.printWidth, std::int64_t{5760});
        QCOMPARE(s.printHeight, std::int64_t{2160});  // 3 inches, as the 40 x 30 frames go
        // A damaged entry is not half taken.
        stored.setValue(QStringLiteral("export/profile"), QStringLiteral("phase = 0.5\nlpi = x\n"));
        QVERIFY(!RememberedExport(stored).lens.phase);

        // The fields show the values to their full precision.
        CLensPreviewDialog dialog(nullptr, *m_doc, s);
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kPreviewLensPitch)->text(),
                 QStringLiteral("60.1234"));
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kPreviewResolution)->currentText(),
                 QStringLiteral("1440 x 720"));
        QCOMPARE(Control<QLineEdit>(&dialog, dlg::kPreviewPhase)->text(), QStringLiteral("0.125"));
        QVERIFY(Control<QCheckBox>(&dialog, dlg::kPreviewReverse)->isChecked());
        QCOMPARE(Control<QComboBox>(&dialog, dlg::kPreviewDirection)->currentIndex(), 1);
    }

    void theCommandOpensOneWindow() {
        QWidget owner;
        m_doc->m_settings.finishedWidth = 20;  // mm, as the panel derives it
        m_doc->m_settings.finishedHeight = 15;
        CLensPreviewCommands commands(&owner, m_doc.get());
        QVERIFY(commands.HandlesCommand(ID_TOOLS_LENS_PREVIEW));
        QVERIFY(commands.OnCommand(ID_TOOLS_LENS_PREVIEW));
        CLensPreviewDialog* first = commands.OpenDialog();
        QVERIFY(first != nullptr);
        QVERIFY(first->isVisible());
        commands.OnCommand(ID_TOOLS_LENS_PREVIEW);
        QCOMPARE(commands.OpenDialog(), first);
        QCOMPARE(owner.findChildren<CLensPreviewDialog*>().size(), 1);
        QTRY_VERIFY(Made(*first));
        // The panel's 30 LPI over 20 mm: 23.6 lenses, 24 with the part-lens.
        QCOMPARE(first->Shown().width(), 24);
    }

  private:
    std::unique_ptr<CTavelinDoc> m_doc;
};

QTEST_MAIN(LensPreviewTest)
#include "tst_lens_preview.moc"
