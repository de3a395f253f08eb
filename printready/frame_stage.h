// One frame on its way into the print: reads the frame row by row, resamples each row it needs
// at the print columns where the frame shows, keeps the few resampled rows the vertical filter
// needs at once, and produces the frame's dots for a band of the written part on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printready/axis_sampler.h"
#include "printready/frame_source.h"

namespace printready {

// Adjacent dots that stay adjacent from one row to another: copied as one.
struct CopyRun {
    std::uint32_t from = 0;  // byte offset in the row copied from
    std::uint32_t to = 0;    // byte offset in the row copied to
    std::uint32_t bytes = 0;
};

// Adds 3 bytes from `from` to `to` to `runs`, extending the last run when they continue it.
inline void AddDot(std::vector<CopyRun>& runs, std::uint32_t from, std::uint32_t to) {
    if (!runs.empty() && runs.back().from + runs.back().bytes == from &&
        runs.back().to + runs.back().bytes == to) {
        runs.back().bytes += 3;
    } else {
        runs.push_back({from, to, 3});
    }
}

class FrameStage {
  public:
    // `printColumns`: the print column (unflipped) behind each column the frame produces, and
    // `offsets` (ascending) where its dot goes in an output row. `rowsUsed`: one flag a row of
    // the written part, set where the frame is needed. `rowFilter`: the vertical taps of every
    // row of the written part (shared by all frames).
    FrameStage(FrameSource& source, std::int64_t printWidth,
               const std::vector<std::int64_t>& printColumns,
               const std::vector<std::uint32_t>& offsets, std::vector<char> rowsUsed,
               const AxisFilter& rowFilter);

    // Produces rows [first, last) of the written part, reading the frame as far as they need:
    // row r's value for the frame's column c goes to out + (r - first) * stride + offsets[c]
    // (3 bytes, R G B). Rows where the frame is not used are left alone. False when the frame
    // cannot be read; Error() says why.
    bool Produce(std::int64_t first, std::int64_t last, std::uint8_t* out, std::size_t stride);

    std::string Error() const { return error_; }
    std::size_t Columns() const { return columnCount_; }

  private:
    void ResampleRow(const std::uint8_t* rgb, std::uint16_t* resampled) const;
    void CombineRows(std::int64_t row, std::uint8_t* combined) const;

    FrameSource& source_;
    const AxisFilter& rowFilter_;
    std::size_t columnCount_ = 0;
    int columnTaps_ = 0;
    std::vector<std::int32_t> columnOffset_;  // columns x taps: byte offsets in a frame row
    std::vector<std::int16_t> columnWeight_;  // columns x taps
    std::vector<char> rowsUsed_;
    std::vector<char> sourceRowNeeded_;  // one flag a frame row
    std::vector<std::uint8_t> rawRow_;   // one frame row as read
    std::vector<std::uint16_t> ring_;    // the last rowFilter_.taps resampled rows
    std::vector<CopyRun> runs_;
    std::vector<std::uint8_t> combined_;  // one output row of the frame's columns
    std::int64_t nextSourceRow_ = 0;
    std::string error_;
};

}  // namespace printready
