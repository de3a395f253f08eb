/*
 * Reads a DibImage as a FrameSource through one cursor, nextRow_, which SkipRows and ReadRows both
 * advance. Image rows are turned from bottom-up B, G, R storage into top-down R, G, B, and the
 * canvas around the image is filled white. Owning makes the source free the image.
 */
#include "printready/dib_frame_source.h"

#include <algorithm>

namespace printready {

std::unique_ptr<DibFrameSource> DibFrameSource::Owning(DibImage* image) {
    // The source is built over the image first, then owned_ takes the pointer so the image is
    // freed with the source.
    auto source = std::make_unique<DibFrameSource>(*image);
    source->owned_.reset(image);
    return source;
}

bool DibFrameSource::SkipRows(std::int32_t count) {
    // With Height() 100 and nextRow_ 98, a count of 3 is refused and the cursor stays where it
    // was.
    if (count < 0 || count > Height() - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    nextRow_ += count;
    return true;
}

bool DibFrameSource::ReadRows(std::uint8_t* rgb, std::int32_t count) {
    const std::int32_t width = Width();
    const std::int32_t height = Height();
    if (count < 0 || count > height - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    const std::int32_t imageWidth = image_->Width();
    const std::int32_t imageHeight = image_->Height();
    for (std::int32_t i = 0; i < count; ++i, ++nextRow_) {
        std::int32_t x = 0;
        if (nextRow_ < imageHeight) {
            // Stored rows run bottom-up in B, G, R order.
            const std::uint8_t* bgr = image_->StoredRow(imageHeight - 1 - nextRow_);
            for (; x < imageWidth; ++x, rgb += 3, bgr += 3) {
                rgb[0] = bgr[2];
                rgb[1] = bgr[1];
                rgb[2] = bgr[0];
            }
        }
        // The canvas beyond the image is paper.
        std::fill(rgb, rgb + 3 * static_cast<std::size_t>(width - x), std::uint8_t{0xFF});
        rgb += 3 * static_cast<std::size_t>(width - x);
    }
    return true;
}

}  // namespace printready
