/*
 * Brings one frame into the print in two integer passes: ResampleRow filters each needed frame row
 * across to the frame's print columns into a ring of 16-bit rows, and CombineRows mixes the ring
 * rows down to 8-bit dots for one output row. Produce drives both, reading the source forward only
 * and tracking its place in nextSourceRow_, so successive calls must cover ascending bands. The
 * constructor works out once which frame rows any used output row touches, so the rest are skipped
 * rather than decoded.
 */
#include "printready/frame_stage.h"

#include <cstring>

namespace printready {

namespace {

// A horizontal sum of weights x 8-bit values, kept with 8 fractional bits for the vertical pass:
// at most 255 * kWeightOne >> 6 = 255 << 8.
constexpr int kHorizontalShift = kWeightBits - 8;
// A vertical sum of weights x those values back to 8 bits, rounded to nearest.
constexpr int kVerticalShift = kWeightBits + 8;
constexpr std::uint32_t kVerticalHalf = std::uint32_t{1} << (kVerticalShift - 1);

}  // namespace

FrameStage::FrameStage(FrameSource& source, std::int64_t printWidth,
                       const std::vector<std::int64_t>& printColumns,
                       const std::vector<std::uint32_t>& offsets, std::vector<char> rowsUsed,
                       const AxisFilter& rowFilter)
    : source_(source),
      rowFilter_(rowFilter),
      columnCount_(printColumns.size()),
      rowsUsed_(std::move(rowsUsed)) {
    // The column filter maps frame width onto print width at just the print columns this frame
    // produces; each pixel index times 3 becomes a byte offset in an RGB frame row.
    const AxisFilter columns = BuildAxisFilter(source.Width(), printWidth, printColumns);
    columnTaps_ = columns.taps;
    columnWeight_ = columns.weight;
    columnOffset_.resize(columns.pixel.size());
    for (std::size_t i = 0; i < columns.pixel.size(); ++i) {
        columnOffset_[i] = 3 * columns.pixel[i];
    }
    // A frame row is needed when it is a tap of any used output row; with no columns nothing is
    // marked, so Produce never reads the source.
    sourceRowNeeded_.assign(static_cast<std::size_t>(source.Height()), 0);
    bool used = false;
    if (columnCount_ > 0) {
        for (std::size_t r = 0; r < rowsUsed_.size(); ++r) {
            if (rowsUsed_[r]) {
                used = true;
                for (int t = 0; t < rowFilter_.taps; ++t) {
                    sourceRowNeeded_[rowFilter_.pixel[r * rowFilter_.taps + t]] = 1;
                }
            }
        }
    }
    if (used) {  // a frame that shows nowhere costs no buffers and is never read
        rawRow_.resize(3 * static_cast<std::size_t>(source.Width()));
        ring_.resize(static_cast<std::size_t>(rowFilter_.taps) * 3 * columnCount_);
        combined_.resize(3 * columnCount_);
    }
    // Column c sits at byte 3c of combined_ and goes to offsets[c]; ascending offsets 3 apart
    // merge, so offsets 0, 3, 6 become one 9-byte run, which Produce spots to write straight into
    // the output row.
    for (std::size_t c = 0; c < columnCount_; ++c) {
        AddDot(runs_, static_cast<std::uint32_t>(3 * c), offsets[c]);
    }
}

void FrameStage::ResampleRow(const std::uint8_t* rgb, std::uint16_t* resampled) const {
    const int taps = columnTaps_;
    const std::int32_t* offset = columnOffset_.data();
    const std::int16_t* weight = columnWeight_.data();
    // Adding half of 2^kHorizontalShift before the shift rounds to nearest, keeping 8 fractional
    // bits for the vertical pass.
    if (taps == 2) {  // bilinear, the common case: written out so that it compiles tight
        for (std::size_t c = 0; c < columnCount_; ++c, offset += 2, weight += 2) {
            const std::uint8_t* p0 = rgb + offset[0];
            const std::uint8_t* p1 = rgb + offset[1];
            const std::uint32_t w0 = static_cast<std::uint16_t>(weight[0]);
            const std::uint32_t w1 = static_cast<std::uint16_t>(weight[1]);
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint32_t sum = w0 * p0[ch] + w1 * p1[ch];
                resampled[3 * c + ch] = static_cast<std::uint16_t>(
                    (sum + (1u << (kHorizontalShift - 1))) >> kHorizontalShift);
            }
        }
        return;
    }
    for (std::size_t c = 0; c < columnCount_; ++c, offset += taps, weight += taps) {
        std::uint32_t sum[3] = {0, 0, 0};
        for (int t = 0; t < taps; ++t) {
            const std::uint8_t* p = rgb + offset[t];
            const std::uint32_t w = static_cast<std::uint16_t>(weight[t]);
            sum[0] += w * p[0];
            sum[1] += w * p[1];
            sum[2] += w * p[2];
        }
        for (int ch = 0; ch < 3; ++ch) {
            resampled[3 * c + ch] = static_cast<std::uint16_t>(
                (sum[ch] + (1u << (kHorizontalShift - 1))) >> kHorizontalShift);
        }
    }
}

// Frame row p lives in ring slot p % taps; with taps 2 and pixels 7, 8 the slots are 1 and 0. This
// holds only because Produce has already resampled up to the deepest tap and a row's taps span at
// most `taps` consecutive frame rows.
void FrameStage::CombineRows(std::int64_t row, std::uint8_t* combined) const {
    const int taps = rowFilter_.taps;
    const std::int32_t* pixel = &rowFilter_.pixel[static_cast<std::size_t>(row) * taps];
    const std::int16_t* weight = &rowFilter_.weight[static_cast<std::size_t>(row) * taps];
    const std::size_t values = 3 * columnCount_;
    const auto ringRow = [&](int t) { return ring_.data() + (pixel[t] % taps) * values; };
    if (taps == 2) {  // one plain loop over the values, which the compiler vectorizes
        const std::uint16_t* a = ringRow(0);
        const std::uint16_t* b = ringRow(1);
        const std::uint32_t wa = static_cast<std::uint16_t>(weight[0]);
        const std::uint32_t wb = static_cast<std::uint16_t>(weight[1]);
        for (std::size_t i = 0; i < values; ++i) {
            combined[i] = static_cast<std::uint8_t>((wa * a[i] + wb * b[i] + kVerticalHalf) >>
                                                    kVerticalShift);
        }
        return;
    }
    for (std::size_t i = 0; i < values; ++i) {
        std::uint32_t sum = kVerticalHalf;
        for (int t = 0; t < taps; ++t) {
            sum +=
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(weight[t])) * ringRow(t)[i];
        }
        combined[i] = static_cast<std::uint8_t>(sum >> kVerticalShift);
    }
}

bool FrameStage::Produce(std::int64_t first, std::int64_t last, std::uint8_t* out,
                         std::size_t stride) {
    // A frame with no columns in the written part does nothing and leaves its source unread.
    if (columnCount_ == 0) {
        return true;
    }
    const int taps = rowFilter_.taps;
    const std::size_t rowValues = 3 * columnCount_;
    for (std::int64_t r = first; r < last; ++r) {
        // rowsUsed_ is indexed by row of the written part, so first and last must lie within it.
        if (!rowsUsed_[r]) {
            continue;
        }
        // The taps ascend, so the last is the deepest frame row this output row needs. The ring
        // holds `taps` rows and the taps of one row span at most that many.
        const std::int32_t deepest =
            rowFilter_.pixel[static_cast<std::size_t>(r) * taps + taps - 1];
        // Rows already resampled by an earlier output row are not read again; the ring still holds
        // them because taps ascend and rows only move down.
        while (nextSourceRow_ <= deepest) {
            // A gap of unneeded rows goes to the source as one call: if rows 4 to 9 are unneeded
            // and deepest is 9, SkipRows(6) passes them all. Skipped rows never enter the ring,
            // which is harmless since no tap names them.
            if (!sourceRowNeeded_[nextSourceRow_]) {  // pass over the unneeded rows at once
                std::int32_t count = 1;
                while (nextSourceRow_ + count <= deepest &&
                       !sourceRowNeeded_[nextSourceRow_ + count]) {
                    ++count;
                }
                if (!source_.SkipRows(count)) {
                    error_ = source_.Error();
                    return false;
                }
                nextSourceRow_ += count;
                continue;
            }
            // One row at a time, resampled into the slot of the oldest ring row, which no later
            // output row needs any more.
            if (!source_.ReadRows(rawRow_.data(), 1)) {
                error_ = source_.Error();
                return false;
            }
            ResampleRow(rawRow_.data(), ring_.data() + (nextSourceRow_ % taps) * rowValues);
            ++nextSourceRow_;
        }
        std::uint8_t* row = out + static_cast<std::size_t>(r - first) * stride;
        if (runs_.size() == 1) {
            CombineRows(r, row + runs_[0].to);  // the frame's dots lie side by side
            continue;
        }
        // Scattered columns are combined into combined_ first, then each run is copied to its
        // place.
        CombineRows(r, combined_.data());
        for (const CopyRun& run : runs_) {
            std::memcpy(row + run.to, combined_.data() + run.from, run.bytes);
        }
    }
    return true;
}

}  // namespace printready
