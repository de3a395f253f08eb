/*
 * Streams a ChartRows to a RowWriter in batches of about 1 MiB of rows and finishes the writer
 * once every row is written. Each batch is built into one reused buffer, row by row from the top,
 * and handed on in a single WriteRows call. Cancel, a writer failure or a failed Finish stops
 * early through Stopped with that status and text.
 */
#include "printready/charts/chart_rows.h"

#include <algorithm>
#include <vector>

namespace printready {

namespace {

// Rows are made and handed on in batches of about this many bytes.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

InterlaceResult Stopped(InterlaceResult::Status status, std::string error) {
    InterlaceResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

}  // namespace

InterlaceResult WriteChartRows(ChartRows& rows, RowWriter& writer,
                               const InterlaceControl& control) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(rows.Width());
    // At least one row a batch, however wide the chart: a row 30000 bytes wide (10000 dots) gives
    // 1048576 / 30000 = 34 rows.
    const std::int64_t batch = std::max<std::int64_t>(1, kBatchBytes / rowBytes);
    std::vector<std::uint8_t> buffer;
    for (std::int64_t y = 0; y < rows.Height();) {
        if (control.cancel != nullptr && control.cancel->load()) {
            return Stopped(InterlaceResult::Status::kCancelled, "cancelled");
        }
        const std::int64_t count = std::min(batch, rows.Height() - y);
        // The last batch is usually shorter, so the buffer is sized again for each batch.
        buffer.resize(static_cast<std::size_t>(count) * rowBytes);
        for (std::int64_t r = 0; r < count; ++r) {
            rows.Row(y + r, buffer.data() + r * rowBytes);
        }
        if (!writer.WriteRows(buffer.data(), count)) {
            return Stopped(InterlaceResult::Status::kWriterFailed, writer.Error());
        }
        y += count;
        if (control.progress) {
            control.progress(y, rows.Height());
        }
    }
    if (!writer.Finish()) {
        return Stopped(InterlaceResult::Status::kWriterFailed, writer.Error());
    }
    // A default-built result, with no status or error text set here.
    return {};
}

}  // namespace printready
