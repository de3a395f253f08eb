// A frame source over a PNG file: a non-interlaced file is decoded one row at a time as the engine
// asks for rows, so only libpng's own row buffers are held; an interlaced (Adam7) file fills every
// row in each of its passes and is decoded whole on the first read, within the pixel limit. The
// pixels are the application's loader's (the same transformations to 8-bit colour, alpha dropped).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/png_codec.h"
#include "printready/frame_source.h"

namespace printready {

class PngFrameSource : public FrameSource {
  public:
    // Opens `path` with the loader's header checks and `limits`. Null with the loader's reason in
    // `report` when it would refuse the file.
    static std::unique_ptr<PngFrameSource> Open(const std::string& path, const ReadLimits& limits,
                                                ImageReport& report);

    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override;
    bool SkipRows(std::int32_t count) override;
    std::string Error() const override { return error_; }

  private:
    PngFrameSource() = default;
    bool CheckCount(std::int32_t count);
    // Decodes the next row from the file into `rgb` (null: decoded and dropped); false (and every
    // later call false) when the file turns out damaged.
    bool DecodeRow(std::uint8_t* rgb);
    // Decodes every pass of an interlaced file into whole_.
    bool DecodeWhole();

    PngRowReader reader_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::size_t rowBytes_ = 0;
    bool interlaced_ = false;
    bool failed_ = false;
    std::vector<std::uint8_t> whole_;  // an interlaced picture, once decoded
    std::int32_t nextRow_ = 0;
    std::string error_;
};

}  // namespace printready
