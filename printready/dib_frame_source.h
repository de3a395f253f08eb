// A frame source over a raster already in memory (the application's loaded frames, and tests):
// hands out the rows of a 24-bit DibImage top-down as R, G, B, optionally laid at the top left of
// a larger white canvas (frames of different sizes, as the document's composite lays them).
#pragma once

#include <algorithm>

#include "image/dib_image.h"
#include "printready/frame_source.h"

namespace printready {

class DibFrameSource : public FrameSource {
  public:
    // Reads `image`, which must outlive the source.
    explicit DibFrameSource(const DibImage& image)
        : image_(&image), width_(image.Width()), height_(image.Height()) {}
    // Reads `image` laid on white at the top left of a canvas of canvasWidth x canvasHeight
    // pixels, which must be at least the image's size.
    DibFrameSource(const DibImage& image, std::int32_t canvasWidth, std::int32_t canvasHeight)
        : image_(&image),
          width_(std::max(canvasWidth, image.Width())),
          height_(std::max(canvasHeight, image.Height())) {}
    // Takes `image` (from DibImage::Create) and frees it with the source.
    static std::unique_ptr<DibFrameSource> Owning(DibImage* image);
    DibFrameSource(const DibFrameSource&) = delete;
    DibFrameSource& operator=(const DibFrameSource&) = delete;

    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override;
    bool SkipRows(std::int32_t count) override;
    std::string Error() const override { return error_; }

  private:
    const DibImage* image_;
    std::int32_t width_;
    std::int32_t height_;
    DibImagePtr owned_;
    std::int32_t nextRow_ = 0;
    std::string error_;
};

}  // namespace printready
