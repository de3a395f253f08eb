// What the charts share: a chart made one row at a time, streamed to a row writer in batches
// with the interlacer's progress and cancel, so that no chart is ever held whole.
#pragma once

#include <cstdint>
#include <cstring>

#include "printready/interlacer.h"
#include "printready/row_writer.h"

namespace printready {

class ChartRows {
  public:
    virtual ~ChartRows() = default;
    virtual std::int64_t Width() const = 0;
    virtual std::int64_t Height() const = 0;
    // Makes row y (3 bytes a dot, R G B) in `out`; rows are asked for top to bottom.
    virtual void Row(std::int64_t y, std::uint8_t* out) = 0;
};

// Writes every row of `rows` to `writer` and finishes it. Cancel is checked before each batch;
// progress is reported after each.
InterlaceResult WriteChartRows(ChartRows& rows, RowWriter& writer, const InterlaceControl& control);

// Makes dots [from, to) of `row` black.
inline void Paint(std::uint8_t* row, std::int64_t from, std::int64_t to) {
    if (to > from) {
        std::memset(row + 3 * from, 0, 3 * static_cast<std::size_t>(to - from));
    }
}

}  // namespace printready
