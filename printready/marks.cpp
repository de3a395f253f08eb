#include "printready/marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/units.h"
#include "printready/print_size.h"

namespace printready {

namespace {

// Margin rows are handed on in batches of about this many bytes.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

// round(percent / 100 * value), halves up, in whole numbers.
std::int64_t PercentOf(std::int64_t value, int percent) {
    return (percent * value + 50) / 100;
}

// Makes dots [from, to) of `row` black.
void Paint(std::uint8_t* row, std::int64_t from, std::int64_t to) {
    if (to > from) {
        std::memset(row + 3 * from, 0, 3 * static_cast<std::size_t>(to - from));
    }
}

// max(1, round(dpi / 300)): a hairline that a cutter can still see.
std::int64_t LineDots(int dpi) {
    return std::max<std::int64_t>(1, (dpi + 150) / 300);
}

}  // namespace

Reason MarginReason(const MarginSettings& margin) {
    // Lengths given in other units (0.3cm) may land an ulp off the millimetre limits.
    constexpr double kSlack = 1e-9;
    const double least = kMinMarginMm / kMillimetresPerInch;
    if (!(margin.marginInches >= 0.0 && std::isfinite(margin.marginInches))) {
        return Reason(reason::kMarginNotSize);
    }
    if (margin.marginInches > 0.0 && margin.marginInches < least - kSlack) {
        return Reason(reason::kMarginTooThin);
    }
    if (!(margin.bleedInches >= 0.0 && std::isfinite(margin.bleedInches))) {
        return Reason(reason::kBleedNotSize);
    }
    if (margin.bleedInches > 0.0 && margin.bleedInches > margin.marginInches - least + kSlack) {
        return Reason(reason::kBleedTooWide);
    }
    return {};
}

std::string CheckMargin(const MarginSettings& margin) {
    return MarginReason(margin).English();
}

MarginLayout LayOutMargin(const InterlaceSettings& settings, int frameCount,
                          const MarginSettings& margin) {
    MarginLayout layout;
    layout.imageWidth = settings.printWidth;
    layout.imageHeight = settings.printHeight;
    layout.marginX = DotsOf(margin.marginInches, settings.dpiX);
    layout.marginY = DotsOf(margin.marginInches, settings.dpiY);
    layout.bleedX = DotsOf(margin.bleedInches, settings.dpiX);
    layout.bleedY = DotsOf(margin.bleedInches, settings.dpiY);
    layout.lineColumns = LineDots(settings.dpiX);
    layout.lineRows = LineDots(settings.dpiY);
    layout.gapX = DotsOfMm(1.0, settings.dpiX);
    layout.gapY = DotsOfMm(1.0, settings.dpiY);
    layout.barInsetX = DotsOfMm(3.0, settings.dpiX);
    layout.barInsetY = DotsOfMm(3.0, settings.dpiY);
    layout.bars = margin.alignmentBars && layout.marginX > 0;
    layout.direction = settings.direction;
    const bool vertical = settings.direction == kLensVertical;
    layout.grid.lpi = settings.lpi;
    layout.grid.dpi = vertical ? settings.dpiX : settings.dpiY;
    layout.grid.phase = settings.phase;
    layout.grid.frames = std::max(frameCount, 1);
    layout.mirror = settings.mirror;
    return layout;
}

MarginWriter::MarginWriter(RowWriter& inner, const MarginLayout& layout)
    : inner_(inner), layout_(layout) {
    const MarginLayout& l = layout_;
    if (l.bars && l.direction == kLensVertical) {
        barRow_.assign(3 * static_cast<std::size_t>(l.Width()), 255);
        for (std::int64_t j = l.barInsetX; j < l.imageWidth - l.barInsetX; ++j) {
            // Dot j of the output shows print column j, or its mirror image.
            const std::int64_t i = l.mirror ? l.imageWidth - 1 - j : j;
            if (NearestFrame(l.grid, i) == 0) {
                Paint(barRow_.data(), l.marginX + j, l.marginX + j + 1);
            }
        }
    }
}

void MarginWriter::MarginRow(std::int64_t y, std::uint8_t* out) const {
    const MarginLayout& l = layout_;
    const std::int64_t width = l.Width();
    const std::int64_t height = l.Height();
    std::memset(out, 255, 3 * static_cast<std::size_t>(width));
    // The free margin, outside the bleed, holds the marks.
    const std::int64_t freeX = l.marginX - l.bleedX;
    const std::int64_t freeY = l.marginY - l.bleedY;
    if (l.bars && l.direction == kLensVertical) {
        const std::int64_t top = freeY - PercentOf(freeY, 65);
        const std::int64_t bottom = freeY - PercentOf(freeY, 20);
        const std::int64_t fromEdge = std::min(y, height - 1 - y);
        if (fromEdge >= top && fromEdge < bottom) {
            std::memcpy(out, barRow_.data(), barRow_.size());
        }
    } else if (l.bars) {
        const std::int64_t left = freeX - PercentOf(freeX, 65);
        const std::int64_t right = freeX - PercentOf(freeX, 20);
        const std::int64_t i = y - l.marginY;
        if (i >= l.barInsetY && i < l.imageHeight - l.barInsetY && NearestFrame(l.grid, i) == 0) {
            Paint(out, left, right);
            Paint(out, width - right, width - left);
        }
    }
    // Crop marks: the print's first and last rows continued sideways, its first and last
    // columns continued up and down, each stopping a gap short of the printed image.
    const bool firstRows = y >= l.marginY && y < l.marginY + l.lineRows;
    const bool lastRows =
        y >= l.marginY + l.imageHeight - l.lineRows && y < l.marginY + l.imageHeight;
    if (firstRows || lastRows) {
        const std::int64_t reach = freeX - l.gapX;
        Paint(out, 0, reach);
        Paint(out, width - reach, width);
    }
    const std::int64_t reachY = freeY - l.gapY;
    if (y < reachY || y >= height - reachY) {
        Paint(out, l.marginX, l.marginX + l.lineColumns);
        Paint(out, l.marginX + l.imageWidth - l.lineColumns, l.marginX + l.imageWidth);
    }
}

bool MarginWriter::WriteMarginRows(std::int64_t last) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(layout_.Width());
    const std::int64_t batch = std::max<std::int64_t>(1, kBatchBytes / rowBytes);
    while (rowsOut_ < last) {
        const std::int64_t count = std::min(batch, last - rowsOut_);
        buffer_.resize(static_cast<std::size_t>(count) * rowBytes);
        for (std::int64_t r = 0; r < count; ++r) {
            MarginRow(rowsOut_ + r, buffer_.data() + r * rowBytes);
        }
        if (!inner_.WriteRows(buffer_.data(), count)) {
            return false;
        }
        rowsOut_ += count;
    }
    return true;
}

bool MarginWriter::WriteRows(const std::uint8_t* rgb, std::int64_t count) {
    const MarginLayout& l = layout_;
    if (!WriteMarginRows(l.marginY - l.bleedY)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(l.Width());
    const std::size_t imageBytes = 3 * static_cast<std::size_t>(l.imageWidth + 2 * l.bleedX);
    const std::size_t imageAt = 3 * static_cast<std::size_t>(l.marginX - l.bleedX);
    const std::int64_t batch = std::max<std::int64_t>(1, kBatchBytes / rowBytes);
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t rows = std::min(batch, count - done);
        buffer_.resize(static_cast<std::size_t>(rows) * rowBytes);
        for (std::int64_t r = 0; r < rows; ++r) {
            std::uint8_t* out = buffer_.data() + r * rowBytes;
            MarginRow(rowsOut_ + r, out);
            std::memcpy(out + imageAt, rgb + (done + r) * imageBytes, imageBytes);
        }
        if (!inner_.WriteRows(buffer_.data(), rows)) {
            return false;
        }
        rowsOut_ += rows;
        done += rows;
    }
    return true;
}

bool MarginWriter::Finish() {
    return WriteMarginRows(layout_.Height()) && inner_.Finish();
}

InterlaceResult InterlaceWithMargin(InterlaceSettings settings, const MarginSettings& margin,
                                    const std::vector<FrameSource*>& frames, RowWriter& writer,
                                    const InterlaceControl& control) {
    InterlaceResult refused;
    refused.status = InterlaceResult::Status::kInvalid;
    refused.error = CheckMargin(margin);
    if (refused.error.empty() && margin.marginInches > 0.0 && settings.part.width != 0) {
        refused.error = "a part of the print is written without a margin";
    }
    if (!refused.error.empty()) {
        return refused;
    }
    if (margin.marginInches == 0.0) {
        return Interlace(settings, frames, writer, control);
    }
    const MarginLayout layout = LayOutMargin(settings, static_cast<int>(frames.size()), margin);
    if (layout.marginX < 0 || layout.marginY < 0 || layout.Width() > kMaxPrintSide ||
        layout.Height() > kMaxPrintSide) {
        refused.error = "the print and its margin are more than " + std::to_string(kMaxPrintSide) +
                        " dots a side";
        return refused;
    }
    settings.part = layout.BledPart();
    settings.bleedX = layout.bleedX;
    settings.bleedY = layout.bleedY;
    MarginWriter framed(writer, layout);
    return Interlace(settings, frames, framed, control);
}

}  // namespace printready
