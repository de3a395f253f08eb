#include "printready/dib_frame_source.h"

namespace printready {

std::unique_ptr<DibFrameSource> DibFrameSource::Owning(DibImage* image) {
    auto source = std::make_unique<DibFrameSource>(*image);
    source->owned_.reset(image);
    return source;
}

bool DibFrameSource::SkipRows(std::int32_t count) {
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
    for (std::int32_t i = 0; i < count; ++i, ++nextRow_) {
        // Stored rows run bottom-up in B, G, R order.
        const std::uint8_t* bgr = image_->StoredRow(height - 1 - nextRow_);
        for (std::int32_t x = 0; x < width; ++x, rgb += 3, bgr += 3) {
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
        }
    }
    return true;
}

}  // namespace printready
