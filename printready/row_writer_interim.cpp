// Stand-in for the streaming row writers until they land: collects the rows in one raster and
// saves it through the application's BMP, PNG and JPEG writers (resolution to the nearest value
// their physical-size fields give). TIFF is not written. Removed when the real writers arrive.
#include <cstring>
#include <limits>

#include "image/bmp_codec.h"
#include "image/dib_image.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"
#include "printready/row_writer.h"

namespace printready {

namespace {

// Collects every row in one DIB raster and writes the whole file only in Finish. It owns `image_`
// and frees it when destroyed.
class InterimWriter : public RowWriter {
  public:
    InterimWriter(std::string path, const OutputSpec& spec, DibImage* image)
        : path_(std::move(path)), spec_(spec), image_(image) {}
    ~InterimWriter() override { DibImage::Free(image_); }

    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        // A count beyond the remaining rows is refused before any row is copied, so a failed call
        // copies nothing. For example, height 100 with 98 rows written accepts at most 2.
        if (count > spec_.height - row_) {
            error_ = "more rows than the image has";
            return false;
        }
        for (std::int64_t i = 0; i < count; ++i, ++row_) {
            // The raster's stored rows run bottom-up, so output row 0 lands in stored row height -
            // 1. With height 100, row 3 goes to stored row 96.
            std::uint8_t* bgr =
                image_->StoredRow(static_cast<std::int32_t>(spec_.height - 1 - row_));
            for (std::int64_t x = 0; x < spec_.width; ++x, rgb += 3, bgr += 3) {
                // Each pixel's bytes are reversed, because the raster keeps B, G, R.
                bgr[0] = rgb[2];
                bgr[1] = rgb[1];
                bgr[2] = rgb[0];
            }
        }
        return true;
    }

    bool Finish() override {
        if (row_ != spec_.height) {
            error_ = "not every row was written";
            return false;
        }
        // Each side in inches times 2540, truncated: 3000 dots at 300 dpi give 25400.
        const PhysicalSize size{static_cast<std::int32_t>(spec_.width * 2540 / spec_.dpiX),
                                static_cast<std::int32_t>(spec_.height * 2540 / spec_.dpiY)};
        bool written = false;
        switch (spec_.format) {
            case OutputFormat::kBmp:
                written = WriteBmpFile(image_->InfoHeader(), image_->Pixels(), path_, size);
                break;
            case OutputFormat::kPng:
                written = WritePngFile(image_->InfoHeader(), image_->Pixels(), path_, size);
                break;
            case OutputFormat::kJpeg:
                written = WriteJpegFile(image_->InfoHeader(), image_->Pixels(), path_, size);
                break;
            // TIFF leaves `written` false, so Finish fails. OpenRowWriter never makes a writer for
            // TIFF.
            case OutputFormat::kTiff:
                break;
        }
        if (!written) {
            error_ = "cannot be written";
        }
        return written;
    }

    std::string Error() const override { return error_; }

  private:
    std::string path_;
    OutputSpec spec_;
    DibImage* image_;
    std::int64_t row_ = 0;
    std::string error_;
};

}  // namespace

std::string CheckOutputSpec(const OutputSpec& spec) {
    // Sides under one dot get the same text as sizes for which dib::BlockSize gives 0.
    if (spec.width < 1 || spec.height < 1 || dib::BlockSize(spec.width, spec.height) == 0) {
        return "too large for this build's interim writer";
    }
    if (spec.format == OutputFormat::kJpeg && (spec.width > 65500 || spec.height > 65500)) {
        return "JPEG holds at most 65,500 dots a side";
    }
    return {};
}

std::unique_ptr<RowWriter> OpenRowWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error) {
    // TIFF is refused before any raster is allocated.
    if (spec.format == OutputFormat::kTiff) {
        error = "TIFF output is not available in this build yet";
        return nullptr;
    }
    // The whole output is allocated up front. A null raster is reported as out of memory;
    // otherwise the writer takes ownership of it.
    DibImage* image = DibImage::Create(static_cast<std::int32_t>(spec.width),
                                       static_cast<std::int32_t>(spec.height));
    if (image == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    return std::make_unique<InterimWriter>(path, spec, image);
}

}  // namespace printready
