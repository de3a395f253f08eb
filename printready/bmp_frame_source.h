// A frame source over an uncompressed BMP file: each row is read from its place in the file when
// the engine asks for it (bottom-up and top-down files alike), a few hundred kilobytes of the file
// at a time, and decoded exactly as the application's loader decodes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/bmp_codec.h"
#include "printready/frame_source.h"

namespace printready {

class BmpFrameSource : public FrameSource {
  public:
    // Opens `path` with the loader's header checks and `limits`. Null with the loader's reason in
    // `report` when it would refuse the file.
    static std::unique_ptr<BmpFrameSource> Open(const std::string& path, const ReadLimits& limits,
                                                ImageReport& report);
    ~BmpFrameSource() override;
    BmpFrameSource(const BmpFrameSource&) = delete;
    BmpFrameSource& operator=(const BmpFrameSource&) = delete;

    std::int32_t Width() const override { return layout_.width; }
    std::int32_t Height() const override { return layout_.height; }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override;
    bool SkipRows(std::int32_t count) override;
    std::string Error() const override { return error_; }

  private:
    BmpFrameSource() = default;
    // Reads the file bytes of rows [row, row + n) into the chunk, n as many as fit and the file
    // holds; rows whose bytes the file no longer delivers are marked missing.
    void LoadChunk(std::int32_t row);
    // The file bytes of `row` in the chunk, or null when the file does not hold them.
    const std::uint8_t* ChunkRow(std::int32_t row);

    int fd_ = -1;
    BmpLayout layout_;
    std::size_t rowBytes_ = 0;
    std::int32_t chunkCapacity_ = 0;    // rows the chunk holds
    std::vector<std::uint8_t> chunk_;   // file rows in file order
    std::int32_t chunkFirst_ = 0;       // the first picture row in the chunk (from the top)
    std::int32_t chunkRows_ = 0;        // picture rows in the chunk
    std::int32_t chunkValidFirst_ = 0;  // the picture rows in the chunk whose bytes were read
    std::int32_t chunkValidLast_ = -1;  // (inclusive range)
    std::int32_t nextRow_ = 0;
    std::string error_;
};

}  // namespace printready
