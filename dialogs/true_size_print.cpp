#include "dialogs/true_size_print.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cstdint>

#include "dialogs/qt_resources.h"

namespace {

// Image dots that fit into `deviceDots` printer dots at `deviceDpi`, for an image at `imageDpi`:
// whole dots only, at least one so that a page narrower than a dot still makes progress.
int ImageDotsIn(int deviceDots, int deviceDpi, int imageDpi) {
    const std::int64_t dots = static_cast<std::int64_t>(deviceDots) * imageDpi / deviceDpi;
    return static_cast<int>(std::max<std::int64_t>(1, dots));
}

// Where image dot `dot` starts on the page, in printer dots, counted from the tile's first dot:
// rounded from the exact position so that neighbouring tiles meet without a gap or overlap.
int DeviceDots(std::int64_t dot, int deviceDpi, int imageDpi) {
    return static_cast<int>((dot * deviceDpi + imageDpi / 2) / imageDpi);
}

}  // namespace

bool AskPrinterAtResolution(QWidget* owner, QPrinter& printer, int dpiX, int dpiY) {
    printer.setResolution(std::max(dpiX, dpiY));
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintAtTrueSize(QPrinter& printer, const QImage& image, int dpiX, int dpiY, QString& error) {
    if (image.isNull() || dpiX < 1 || dpiY < 1) {
        error = UiText(txt::kPrintNothing);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = UiText(txt::kPrintCannotStart);
        return false;
    }
    // The painter's device is the printable area in printer dots; its resolution on each axis.
    const int deviceDpiX = printer.logicalDpiX();
    const int deviceDpiY = printer.logicalDpiY();
    const QRect page = painter.viewport();
    const int tileWidth = ImageDotsIn(page.width(), deviceDpiX, dpiX);
    const int tileHeight = ImageDotsIn(page.height(), deviceDpiY, dpiY);
    // Every dot as it is: never smoothed when scaled, and never stored lossily (a PDF would
    // otherwise keep the image as JPEG and blur the chart's lines).
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    bool first = true;
    for (int top = 0; top < image.height(); top += tileHeight) {
        for (int left = 0; left < image.width(); left += tileWidth) {
            if (!first && !printer.newPage()) {
                painter.end();
                error = UiText(txt::kPrintNoNewPage);
                return false;
            }
            first = false;
            const QRect source(left, top, std::min(tileWidth, image.width() - left),
                               std::min(tileHeight, image.height() - top));
            const QRect target(0, 0, DeviceDots(source.width(), deviceDpiX, dpiX),
                               DeviceDots(source.height(), deviceDpiY, dpiY));
            if (target.size() == source.size()) {
                painter.drawImage(QPoint(0, 0), image, source);
            } else {
                painter.drawImage(target, image, source);
            }
        }
    }
    if (!painter.end()) {
        error = UiText(txt::kPrintCannotStart);
        return false;
    }
    return true;
}
