#include "dialogs/true_size_print.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

void MatchPrinterResolution(QPrinter& printer, int dpiX, int dpiY) {
    if (dpiX != dpiY || dpiX < 1) {
        return;
    }
    const QList<int> supported = printer.supportedResolutions();
    // A PDF takes any resolution; a printer lists those it has.
    if (printer.outputFormat() == QPrinter::PdfFormat || supported.contains(dpiX)) {
        printer.setResolution(dpiX);
    }
}

bool PrintAtTrueSize(QPrinter& printer, const QImage& image, int dpiX, int dpiY, QString& error) {
    if (image.isNull() || dpiX < 1 || dpiY < 1) {
        error = QStringLiteral("no image to print");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("the printer cannot be started");
        return false;
    }
    // Device dots per inch, and the page's paint area in device dots.
    const double deviceX = printer.logicalDpiX();
    const double deviceY = printer.logicalDpiY();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Whole image dots per page, so that every tile but the last holds the same dots.
    const int perPageX = std::max(1, static_cast<int>(page.width() * dpiX / deviceX));
    const int perPageY = std::max(1, static_cast<int>(page.height() * dpiY / deviceY));
    bool first = true;
    for (int top = 0; top < image.height(); top += perPageY) {
        for (int left = 0; left < image.width(); left += perPageX) {
            if (!first && !printer.newPage()) {
                error = QStringLiteral("a new page cannot be started");
                painter.end();
                return false;
            }
            first = false;
            const int width = std::min(perPageX, image.width() - left);
            const int height = std::min(perPageY, image.height() - top);
            const QRectF target(0.0, 0.0, width * deviceX / dpiX, height * deviceY / dpiY);
            // Strips stay crisp: no smoothing between image dots.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, image.copy(left, top, width, height));
        }
    }
    return painter.end();
}
