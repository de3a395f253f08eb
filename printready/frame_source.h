// Where the print-ready engine gets its frames from: a source hands out the rows of one frame,
// top row first, as 8-bit RGB on white (any alpha already laid on the paper). Sources over files
// decode as they go, so a frame need not be held whole; a source over a frame already in memory
// serves the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace printready {

class FrameSource {
  public:
    virtual ~FrameSource() = default;

    // The frame's size in pixels after any orientation is applied (at least 1 x 1).
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;

    // Reads the next `count` rows, top to bottom, into `rgb`: `count` rows of 3 * Width() bytes,
    // R, G, B, one after the other. Every row is read at most once, in order; the engine stops
    // early when the rest of the frame is not needed (a part of the print above the bottom) and
    // then destroys the source. Returns false when the frame cannot be decoded any further;
    // Error() then says why.
    virtual bool ReadRows(std::uint8_t* rgb, std::int32_t count) = 0;

    // Passes over the next `count` rows, which the print does not need (above a part of the
    // print, or between the rows where the frame shows). A source that can pass rows more
    // cheaply than decoding them in full (an in-memory frame, libjpeg's jpeg_skip_scanlines)
    // overrides this; by default they are read and dropped.
    virtual bool SkipRows(std::int32_t count) {
        std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(Width()));
        for (std::int32_t i = 0; i < count; ++i) {
            if (!ReadRows(row.data(), 1)) {
                return false;
            }
        }
        return true;
    }

    // Why the last call failed, in a few words ("truncated JPEG data", "out of memory").
    virtual std::string Error() const = 0;
};

// Limits that keep a hostile file from costing unbounded memory or time.
struct SourceLimits {
    std::uint64_t maxPixels = std::uint64_t{1} << 28;  // per frame
    int maxProgressiveScans = 500;                     // progressive JPEG
};

}  // namespace printready
