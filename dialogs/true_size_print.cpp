#include "dialogs/true_size_print.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cstring>

#include "dialogs/background_work.h"
#include "dialogs/qt_resources.h"

namespace {

// A band of the image drawn at once holds at most this many bytes: small beside any memory,
// large enough that a page is a few dozen images at most.
constexpr std::int64_t kBandBytes = std::int64_t{4} << 20;

// Image dots that fit into `deviceDots` printer dots at `deviceDpi`, for an image at `imageDpi`:
// whole dots only, at least one so that a page narrower than a dot still makes progress.
std::int64_t ImageDotsIn(int deviceDots, int deviceDpi, int imageDpi) {
    const std::int64_t dots = static_cast<std::int64_t>(deviceDots) * imageDpi / deviceDpi;
    return std::max<std::int64_t>(1, dots);
}

// Where image dot `dot` starts on the page, in printer dots, counted from the tile's first dot:
// rounded from the exact position so that neighbouring tiles and bands meet without a gap or
// overlap.
int DeviceDots(std::int64_t dot, int deviceDpi, int imageDpi) {
    return static_cast<int>((dot * deviceDpi + imageDpi / 2) / imageDpi);
}

// Takes the rows of one page's part of the image and draws them on the page band by band.
class PageBands : public printready::RowWriter {
  public:
    PageBands(QPainter& painter, std::int64_t width, std::int64_t height, int deviceDpiX,
              int deviceDpiY, int dpiX, int dpiY, WorkProgress* progress, std::int64_t progressBase)
        : painter_(painter),
          width_(width),
          height_(height),
          deviceDpiX_(deviceDpiX),
          deviceDpiY_(deviceDpiY),
          dpiX_(dpiX),
          dpiY_(dpiY),
          bandRows_(std::max<std::int64_t>(1, kBandBytes / (3 * width))),
          progress_(progress),
          progressBase_(progressBase) {}

    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
        for (std::int64_t i = 0; i < count; ++i, rgb += rowBytes) {
            if (bandTop_ + filled_ >= height_) {
                error_ = "more rows than the page holds";
                return false;
            }
            if (band_.isNull()) {
                // A fresh image for every band: the print engine may know an image it was
                // given before by its key, and must never take this band for an earlier one.
                band_ = QImage(static_cast<int>(width_),
                               static_cast<int>(std::min(bandRows_, height_ - bandTop_)),
                               QImage::Format_RGB888);
                if (band_.isNull()) {
                    error_ = "out of memory";
                    return false;
                }
            }
            std::memcpy(band_.scanLine(static_cast<int>(filled_)), rgb, rowBytes);
            if (++filled_ == band_.height()) {
                Draw();
            }
        }
        if (progress_ != nullptr) {
            progress_->done = progressBase_ + bandTop_ + filled_;
        }
        return true;
    }
    bool Finish() override {
        if (bandTop_ != height_) {
            error_ = "fewer rows than the page holds";
            return false;
        }
        return true;
    }
    std::string Error() const override { return error_; }

  private:
    void Draw() {
        const int top = DeviceDots(bandTop_, deviceDpiY_, dpiY_);
        const int bottom = DeviceDots(bandTop_ + filled_, deviceDpiY_, dpiY_);
        const int width = DeviceDots(width_, deviceDpiX_, dpiX_);
        if (width == band_.width() && bottom - top == band_.height()) {
            painter_.drawImage(QPoint(0, top), band_);
        } else {
            painter_.drawImage(QRect(0, top, width, bottom - top), band_);
        }
        bandTop_ += filled_;
        filled_ = 0;
        band_ = QImage();
    }

    QPainter& painter_;
    std::int64_t width_;
    std::int64_t height_;
    int deviceDpiX_;
    int deviceDpiY_;
    int dpiX_;
    int dpiY_;
    std::int64_t bandRows_;
    WorkProgress* progress_;
    std::int64_t progressBase_;
    QImage band_;
    std::int64_t bandTop_ = 0;  // the page row where the band starts
    std::int64_t filled_ = 0;   // rows of the band filled
    std::string error_;
};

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
    if (image.isNull()) {
        error = UiText(txt::kPrintNothing);
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const auto rows = [&rgb](const printready::DotRect& window, printready::RowWriter& writer,
                             const printready::InterlaceControl&) {
        printready::InterlaceResult result;
        for (std::int64_t y = window.top; y < window.top + window.height; ++y) {
            if (!writer.WriteRows(rgb.constScanLine(static_cast<int>(y)) + 3 * window.left, 1)) {
                result.status = printready::InterlaceResult::Status::kWriterFailed;
                result.error = writer.Error();
                return result;
            }
        }
        if (!writer.Finish()) {
            result.status = printready::InterlaceResult::Status::kWriterFailed;
            result.error = writer.Error();
        }
        return result;
    };
    return PrintRowsAtTrueSize(printer, rgb.width(), rgb.height(), dpiX, dpiY, rows, nullptr,
                               error) == PrintOutcome::kPrinted;
}

PrintOutcome PrintRowsAtTrueSize(QPrinter& printer, std::int64_t width, std::int64_t height,
                                 int dpiX, int dpiY, const ImageWindowRows& rows,
                                 WorkProgress* progress, QString& error) {
    if (width < 1 || height < 1 || dpiX < 1 || dpiY < 1) {
        error = UiText(txt::kPrintNothing);
        return PrintOutcome::kFailed;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = UiText(txt::kPrintCannotStart);
        return PrintOutcome::kFailed;
    }
    // The painter's device is the printable area in printer dots; its resolution on each axis.
    const int deviceDpiX = printer.logicalDpiX();
    const int deviceDpiY = printer.logicalDpiY();
    const QRect page = painter.viewport();
    const std::int64_t tileWidth = ImageDotsIn(page.width(), deviceDpiX, dpiX);
    const std::int64_t tileHeight = ImageDotsIn(page.height(), deviceDpiY, dpiY);
    // Every dot as it is: never smoothed when scaled, and never stored lossily (a PDF would
    // otherwise keep the image as JPEG and blur the chart's lines).
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const std::int64_t across = (width + tileWidth - 1) / tileWidth;
    if (progress != nullptr) {
        progress->total = height * across;
    }
    printready::InterlaceControl control;
    control.cancel = progress != nullptr ? &progress->cancel : nullptr;
    PrintOutcome outcome = PrintOutcome::kPrinted;
    std::int64_t printed = 0;  // rows of the pages done, for the progress
    bool first = true;
    for (std::int64_t top = 0; top < height && outcome == PrintOutcome::kPrinted;
         top += tileHeight) {
        for (std::int64_t left = 0; left < width; left += tileWidth) {
            if (!first && !printer.newPage()) {
                error = UiText(txt::kPrintNoNewPage);
                outcome = PrintOutcome::kFailed;
                break;
            }
            first = false;
            const printready::DotRect window{left, top, std::min(tileWidth, width - left),
                                             std::min(tileHeight, height - top)};
            PageBands bands(painter, window.width, window.height, deviceDpiX, deviceDpiY, dpiX,
                            dpiY, progress, printed);
            const printready::InterlaceResult result = rows(window, bands, control);
            printed += window.height;
            if (result.status == printready::InterlaceResult::Status::kCancelled) {
                outcome = PrintOutcome::kCancelled;
                break;
            }
            if (result.status != printready::InterlaceResult::Status::kDone) {
                error = QString::fromStdString(result.error);
                outcome = PrintOutcome::kFailed;
                break;
            }
        }
    }
    if (outcome == PrintOutcome::kCancelled) {
        printer.abort();  // where the printer's engine can withdraw what it was given
    }
    if (!painter.end() && outcome == PrintOutcome::kPrinted) {
        error = UiText(txt::kPrintCannotStart);
        outcome = PrintOutcome::kFailed;
    }
    // A print to a file that did not finish is no print: nothing half written is left.
    if (outcome != PrintOutcome::kPrinted && !printer.outputFileName().isEmpty()) {
        QFile::remove(printer.outputFileName());
    }
    return outcome;
}
