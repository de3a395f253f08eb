// Renders the main window with a composite of four frames loaded to a PNG file, for the
// documentation. Run with QT_QPA_PLATFORM=offscreen (or under Xvfb):
//   app_screenshot_main OUTPUT.png
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <cstdio>

#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "document/device_context.h"
#include "document/tavelin_doc.h"
#include "tests/support/scripted_ui.h"

namespace {

// Frame k of four: a ball that moves across a sky over a hill, as a lens sheet would show it
// from four angles.
QImage MakeFrame(int k) {
    QImage image(600, 400, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(200, 225, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 150, 60));
    painter.drawEllipse(QPointF(300, 520), 420, 220);
    const QPointF centre(170 + 80 * k, 170);
    QRadialGradient ball(centre - QPointF(25, 25), 90);
    ball.setColorAt(0, QColor(255, 235, 140));
    ball.setColorAt(1, QColor(220, 70, 40));
    painter.setBrush(ball);
    painter.drawEllipse(centre, 70, 70);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    ScriptedUi ui;
    CTavelinApp app(&ui);
    if (!app.InitInstance({QStringLiteral("tavelin")})) {
        return 1;
    }
    CTavelinDoc* doc = app.GetDocument();
    QTemporaryDir dir;
    for (int k = 0; k < 4; ++k) {
        const QString path = dir.filePath(QStringLiteral("frame%1.bmp").arg(k + 1));
        if (!MakeFrame(k).save(path, "BMP") ||
            doc->AddSourceImage(QFile::encodeName(path).toStdString()) < 0) {
            std::fprintf(stderr, "could not load frame %d\n", k + 1);
            return 1;
        }
    }
    doc->m_settings.pixelsPerLens = 4;
    doc->DeriveFinishedSize();
    BackgroundOnlyDC background;
    if (!doc->ComposeFinishedImage(background)) {
        std::fprintf(stderr, "could not compose\n");
        return 1;
    }
    doc->m_nDisplayIndex = -1;
    doc->UpdateAllViews();

    CMainFrame* frame = app.GetMainFrame();
    frame->resize(760, 520);
    frame->show();
    QApplication::processEvents();
    const bool ok = frame->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "could not write", argv[1]);
    return ok ? 0 : 1;
}
