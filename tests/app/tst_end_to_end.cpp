// One session of the whole program, as a user goes through it: the application starts as
// main.cpp starts it, three frames are opened through the composition panel, the settings are
// typed into the panel's fields and applied, the finished image is shown and saved as PNG
// through File > Save As, and the main window is closed. The saved file is read back with
// libpng: its bands must come from the right frames and its pHYs must give the finished size.
// Nothing may be left in the session's temporary directory afterwards.
#include <png.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "base/muldiv.h"
#include "dialogs/composition_panel.h"
#include "dialogs/qt_resources.h"
#include "document/tavelin_doc.h"
#include "tests/support/controls.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

constexpr int kFrames = 3;
constexpr int kWidth = 10;
constexpr int kHeight = 12;

// Pixel (x, y) of frame k says where it came from: red the frame, green x, blue y.
QRgb FramePixel(int k, int x, int y) {
    return qRgb(50 + 60 * k, 10 + 20 * x, 10 + 20 * y);
}

bool WriteFrame(const QString& path, int k) {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, FramePixel(k, x, y));
        }
    }
    return image.save(path, "PNG");
}

// A PNG file as libpng reads it: 8-bit RGB rows, top row first, and its pHYs chunk.
struct PngFile {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool hasPhys = false;
    png_uint_32 physX = 0;
    png_uint_32 physY = 0;
    int physUnit = -1;

    QRgb Pixel(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return qRgb(p[0], p[1], p[2]);
    }
};

bool ReadPng(const QString& path, PngFile& out) {
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 resX = 0;
    png_uint_32 resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) != 0) {
        out.hasPhys = true;
        out.physX = resX;
        out.physY = resY;
        out.physUnit = unit;
    }
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;  // the writer writes 8-bit RGB only
    }
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y) {
        rows.push_back(&out.rgb[static_cast<std::size_t>(y) * out.width * 3]);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

QStringList TempFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("TMP*")}, QDir::Files);
}

}  // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The composite files of this session go into a directory of its own.
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tmp));
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
    }

    void composeAndSaveAsPng() {
        for (int k = 0; k < kFrames; ++k) {
            QVERIFY(WriteFrame(FramePath(k), k));
        }
        const QString output = m_dir.filePath(QStringLiteral("finished"));
        {
            // As main.cpp: the application object, its start, then the event loop, which runs
            // until the main window closes.
            CTavelinApp app(&m_ui);
            QVERIFY(app.InitInstance({QStringLiteral("tavelin")}));
            m_app = &app;
            QTimer::singleShot(0, this, [this, &app, output] {
                Session(output);
                // The user closes the main window, which ends the program's event loop.
                app.GetMainFrame()->FindCommandAction(ID_APP_EXIT)->trigger();
            });
            QCOMPARE(QApplication::exec(), 0);
            m_app = nullptr;
            if (QTest::currentTestFailed()) {
                return;
            }
            QVERIFY(!app.GetMainFrame()->isVisible());
            // The composite lives as long as the document does.
            QCOMPARE(TempFiles(m_tmp).size(), 1);
        }
        // The document is gone, and so is its composite: nothing is left behind.
        QCOMPARE(QDir(m_tmp).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

        // The saved file: the filter chose PNG and gave the name its extension.
        PngFile png;
        QVERIFY(ReadPng(output + QStringLiteral(".png"), png));
        QCOMPARE(png.width, kWidth);
        QCOMPARE(png.height, kHeight);
        // Horizontal lenses, two pixels each: rows 0-1 from frame 0, 2-3 from frame 1, 4-5
        // from frame 2, 6-7 from frame 0 again, and so on; every pixel keeps its position.
        for (int y = 0; y < kHeight; ++y) {
            const int k = (y / 2) % kFrames;
            for (int x = 0; x < kWidth; ++x) {
                QVERIFY2(png.Pixel(x, y) == FramePixel(k, x, y),
                         qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
        // pHYs in pixels per metre from the finished size in 0.01 mm: 50 mm wide as typed,
        // 3.81 mm high as the pitch gave it (6 lenses at 40 LPI).
        QVERIFY(png.hasPhys);
        QCOMPARE(png.physUnit, PNG_RESOLUTION_METER);
        QCOMPARE(png.physX, static_cast<png_uint_32>(MulDiv(kWidth, 100000, 5000)));
        QCOMPARE(png.physY, static_cast<png_uint_32>(MulDiv(kHeight, 100000, 381)));
        QCOMPARE(png.physX, png_uint_32{200});
        QCOMPARE(png.physY, png_uint_32{3150});
        // The only question was whether to save the composition as a job, at the close; the
        // unanswered question is a "Discard", and the window closed without one.
        QCOMPARE(m_ui.boxes.size(), 1);
        QCOMPARE(m_ui.boxes[0].text, UiText(txt::kJobSaveQuestion));
        QVERIFY(m_ui.boxes[0].askToSave);
    }

  private:
    QString FramePath(int k) const { return m_dir.filePath(QStringLiteral("frame%1.png").arg(k)); }

    template <class T>
    T* Control(int id) const {
        return ::Control<T>(m_panel, id);
    }

    // Types into a field as the user does: click into it, replace its text.
    void Type(int id, const QString& text) {
        QLineEdit* edit = Control<QLineEdit>(id);
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Leaves a field by clicking the next one, so that the field's linking runs.
    void TypeAndLeave(int id, const QString& text, int next) {
        Type(id, text);
        QTest::mouseClick(Control<QWidget>(next), Qt::LeftButton);
        QVERIFY(!Control<QWidget>(id)->hasFocus());
    }
    QString Text(int id) const { return Control<QLineEdit>(id)->text(); }

    // Everything the user does between the start and the closing of the main window.
    void Session(const QString& output) {
        CMainFrame* frame = m_app->GetMainFrame();
        CTavelinDoc* doc = m_app->GetDocument();
        m_panel = frame->GetActiveView()->m_pCompositionPanel;
        QVERIFY(m_panel != nullptr);
        QVERIFY(frame->isVisible());
        QVERIFY(m_panel->isVisible());  // shown at the view's first update
        m_panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_panel));

        // "開く": the three frames, in order.
        m_ui.QueueFiles({FramePath(0), FramePath(1), FramePath(2)});
        QTest::mouseClick(Control<QPushButton>(dlg::kOpen), Qt::LeftButton);
        QCOMPARE(doc->m_sources.size(), std::size_t{kFrames});
        QCOMPARE(Text(dlg::kSourceCount), QStringLiteral("3"));
        QCOMPARE(TempFiles(m_tmp).size(), 1);
        // The view shows the last frame opened, and the status bar says so.
        auto* shown = frame->m_wndStatusBar->findChild<QLabel*>(QStringLiteral("DisplayedImage"));
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(), QStringLiteral("表示中: frame2.png (10 x 12 ピクセル)"));

        // The settings: aspect link off, horizontal lenses, 2 pixels per lens, 40 LPI, and a
        // finished width of 50 mm. With the link off and horizontal lenses the pitch sets the
        // height and the width is free.
        QTest::mouseClick(Control<QCheckBox>(dlg::kAspectLink), Qt::LeftButton);
        QVERIFY(!Control<QCheckBox>(dlg::kAspectLink)->isChecked());
        QComboBox* direction = Control<QComboBox>(dlg::kLensDirection);
        direction->setFocus(Qt::TabFocusReason);
        QTest::keyClick(direction, Qt::Key_Down);
        QCOMPARE(direction->currentIndex(), 1);
        TypeAndLeave(dlg::kPixelsPerLens, QStringLiteral("2"), dlg::kLensPitch);
        TypeAndLeave(dlg::kLensPitch, QStringLiteral("40"), dlg::kFinishedWidth);
        TypeAndLeave(dlg::kFinishedWidth, QStringLiteral("50"), dlg::kFinishedHeight);
        QCOMPARE(Text(dlg::kFinishedHeight),
                 QStringLiteral("3.81"));  // MulDiv(6, 2540000, 40000) = 381
        QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("40"));
        QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("50"));

        // "適用(&A)" writes them into the document and composes again.
        QTest::mouseClick(Control<QPushButton>(dlg::kApply), Qt::LeftButton);
        QCOMPARE(m_ui.beeps, 0);
        QCOMPARE(doc->m_settings.lensDirection, 1);
        QCOMPARE(doc->m_settings.pixelsPerLens, 2);
        QCOMPARE(doc->m_settings.lensPitch, 40.0);
        QCOMPARE(doc->m_settings.finishedWidth, 50.0);
        QCOMPARE(doc->m_settings.finishedHeight, 3.81);
        QCOMPARE(TempFiles(m_tmp).size(), 1);  // the previous composite is gone

        // Display the finished image: its row, then "表示". The view shows it at 50 x 3.81 mm.
        QTreeWidget* list = Control<QTreeWidget>(dlg::kImageList);
        const QRect finishedRow = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, finishedRow.center());
        QTest::mouseClick(Control<QPushButton>(dlg::kDisplay), Qt::LeftButton);
        QCOMPARE(doc->m_nDisplayIndex, -1);
        QCOMPARE(frame->GetActiveView()->GetTotalSize(), QSize(1968, 150));
        QCOMPARE(shown->text(), QStringLiteral("表示中: 仕上がりイメージ (10 x 12 ピクセル)"));

        // File > Save As, answered with a name without extension and the PNG filter.
        QAction* saveAs = nullptr;
        for (QAction* item : frame->menuBar()->actions().at(0)->menu()->actions()) {
            if (item->data().toInt() == ID_FILE_SAVE_AS) {
                saveAs = item;
            }
        }
        QVERIFY(saveAs != nullptr && saveAs->isEnabled());
        m_ui.QueueFiles({output}, kSavePng);
        saveAs->trigger();
        QCOMPARE(m_ui.dialogs.size(), 2);
        QVERIFY(m_ui.dialogs[1].save);
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(doc->GetPathName())),
                 output + QStringLiteral(".png"));
        QCOMPARE(doc->m_nSaveFormat, kSavePng);
    }

    QTemporaryDir m_dir;
    QString m_tmp;
    ScriptedUi m_ui;
    CTavelinApp* m_app = nullptr;
    CCompositionPanel* m_panel = nullptr;
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
