// Renders the composition panel (with three small sources loaded), the size calculator (with
// one conversion done), the two calibration chart dialogs (the calibration round's coarse
// pitch chart and an order chart), the lens-effect preview and the print-ready export dialog (a
// profile's values typed in) to PNG files, for the documentation. Run with
// QT_QPA_PLATFORM=offscreen:
//   dialogs_screenshots OUTPUT_DIR
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "dialogs/composition_panel.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/order_chart_dialog.h"
#include "dialogs/pitch_chart_dialog.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/size_calculator_dialog.h"
#include "document/tavelin_doc.h"
#include "tests/support/scripted_ui.h"

namespace {

// A source slot named like a loaded file, without touching the disk.
ImageSlot MakeSource(const char* path, int width, int height) {
    ImageSlot slot;
    slot.path = path;
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = slot.image != nullptr;
    return slot;
}

// Frame k of the scene, as a source slot named like a loaded file.
ImageSlot SceneFrame(int k, int frames) {
    const int width = 480;
    const int height = 360;
    QImage scene(width, height, QImage::Format_RGB888);
    QPainter painter(&scene);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(235, 240, 250));
    painter.fillRect(scene.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 130, 60));
    painter.drawRect(0, 260, width, 100);
    painter.setBrush(QColor(150, 90, 50));
    painter.drawRect(60, 150, 70, 110);
    painter.setBrush(QColor(220, 60, 50));
    const int x = 120 + k * 240 / (frames - 1);
    painter.drawEllipse(QPoint(x, 200), 55, 55);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(x - 55, 145, 110, 110), Qt::AlignCenter, QString::number(k + 1));
    painter.end();

    ImageSlot slot;
    slot.path = "/home/user/frames/scene-" + std::to_string(k + 1) + ".png";
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = slot.image != nullptr;
    for (int y = 0; y < height; ++y) {
        const uchar* from = scene.constScanLine(y);
        std::uint8_t* to = slot.image->StoredRow(height - 1 - y);
        for (int i = 0; i < width; ++i) {
            to[3 * i] = from[3 * i + 2];
            to[3 * i + 1] = from[3 * i + 1];
            to[3 * i + 2] = from[3 * i];
        }
    }
    return slot;
}

bool Save(QWidget* widget, const QString& path) {
    widget->show();
    QApplication::processEvents();
    const bool ok = widget->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    ScriptedUi ui;
    SetUi(&ui);

    CTavelinDoc doc;
    doc.m_sources.push_back(MakeSource("/home/user/frames/left.bmp", 640, 480));
    doc.m_sources.push_back(MakeSource("/home/user/frames/centre.png", 640, 480));
    doc.m_sources.push_back(MakeSource("/home/user/frames/right.jpg", 640, 480));
    doc.m_settings.pixelsPerLens = 3;
    doc.m_settings.lensPitch = 60.0;
    doc.DeriveFinishedSize();
    doc.m_nDisplayIndex = 1;

    CCompositionPanel panel(nullptr, &doc);
    panel.Create();
    bool ok = Save(&panel, out.filePath(QStringLiteral("screenshot-panel.png")));

    CSizeCalculatorDialog calculator;
    calculator.findChild<QLineEdit*>(QString::number(dlg::kLensPitch))
        ->setText(QStringLiteral("60"));
    calculator.findChild<QLineEdit*>(QString::number(dlg::kPixelsPerLens))
        ->setText(QStringLiteral("2"));
    calculator.findChild<QLineEdit*>(QString::number(dlg::kFinishedWidth))
        ->setText(QStringLiteral("100"));
    calculator.findChild<QLineEdit*>(QString::number(dlg::kFinishedHeight))
        ->setText(QStringLiteral("75"));
    calculator.OnImageSizeFromFinishedSize();
    ok = Save(&calculator, out.filePath(QStringLiteral("screenshot-calculator.png"))) && ok;

    // The chart dialogs with their first fields, not the fields a user left last time.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    CPitchChartDialog pitchChart;
    ok = Save(&pitchChart, out.filePath(QStringLiteral("screenshot-pitch-chart.png"))) && ok;
    COrderChartDialog orderChart;
    orderChart.findChild<QLineEdit*>(QString::number(dlg::kOrderLpi))
        ->setText(QStringLiteral("60.12"));
    orderChart.findChild<QLineEdit*>(QString::number(dlg::kOrderPhase))
        ->setText(QStringLiteral("0.3"));
    orderChart.findChild<QLineEdit*>(QString::number(dlg::kChartMargin))
        ->setText(QStringLiteral("8"));
    orderChart.findChild<QLineEdit*>(QString::number(dlg::kChartBleed))
        ->setText(QStringLiteral("2"));
    ok = Save(&orderChart, out.filePath(QStringLiteral("screenshot-order-chart.png"))) && ok;
    // The lens-effect preview over five frames of a small scene (a ball that moves across them
    // in front of a still background): a 6 x 4.5 inch print under 40 LPI lenses at 720 dpi.
    CTavelinDoc scene;
    for (int k = 0; k < 5; ++k) {
        scene.m_sources.push_back(SceneFrame(k, 5));
    }
    printready::InterlaceSettings print;
    print.lpi = 40;
    print.dpiX = print.dpiY = 720;
    print.printWidth = 6 * 720;
    print.printHeight = 4 * 720 + 360;
    print.phase = 0.25;
    CLensPreviewDialog preview(nullptr, scene, print);
    preview.resize(640, 620);
    preview.show();
    ok = preview.Rebuild() && ok;
    preview.findChild<QSlider*>(QString::number(dlg::kPreviewPosition))->setValue(300);
    ok = Save(&preview, out.filePath(QStringLiteral("screenshot-lens-preview.png"))) && ok;

    // The export dialog with a measured sheet's profile, under the same fresh settings.
    printready::JobExport measured;
    measured.lens.lpi = 59.8734;
    measured.lens.dpiX = 720;
    measured.lens.dpiY = 720;
    measured.lens.phase = 0.25;
    measured.lens.margin = printready::ProfileLength{8.0, "mm"};
    measured.lens.bleed = printready::ProfileLength{2.0, "mm"};
    measured.output = "/home/user/prints/final.tif";
    CPrintReadyExportDialog exportDialog(nullptr, &doc, measured);
    ok = Save(&exportDialog, out.filePath(QStringLiteral("screenshot-export.png"))) && ok;

    SetUi(nullptr);
    return ok ? 0 : 1;
}
