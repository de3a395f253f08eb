/*
 * Puts a margin holding alignment bars and crop marks around interlaced rows of 3-byte RGB dots.
 * LayOutMargin turns the inch settings into dot counts for each axis. MarginWriter sits between
 * the interlacer and a RowWriter: it writes paper-and-mark rows down to the image, then each
 * incoming image row laid over a marked row, then the rows below it on Finish, in batches of about
 * 1 MiB. A window limits the rows handed on to one rectangle of the output, so the output can be
 * made in pieces. InterlaceWindow checks the margin and window, uses the plain interlacer when
 * there is no margin, and otherwise narrows the interlacer's part to the image that the window
 * shows.
 */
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
    // Truncating division rounds halves up only for values of 0 or more. For example, 65 percent
    // of 35 gives (2275 + 50) / 100 = 23.
    return (percent * value + 50) / 100;
}

// Makes dots [from, to) of `row` black.
void Paint(std::uint8_t* row, std::int64_t from, std::int64_t to) {
    // Each dot is 3 bytes. An empty or reversed range paints nothing, so a reach that comes out at
    // 0 or below leaves the row white.
    if (to > from) {
        std::memset(row + 3 * from, 0, 3 * static_cast<std::size_t>(to - from));
    }
}

// max(1, round(dpi / 300)): a hairline that a cutter can still see.
std::int64_t LineDots(int dpi) {
    // For example, 720 dpi gives (720 + 150) / 300 = 2 dots, and 100 dpi gives 0, which is raised
    // to 1.
    return std::max<std::int64_t>(1, (dpi + 150) / 300);
}

}  // namespace

Reason MarginReason(const MarginSettings& margin) {
    // Lengths given in other units (0.3cm) may land an ulp off the millimetre limits.
    constexpr double kSlack = 1e-9;
    const double least = kMinMarginMm / kMillimetresPerInch;
    // The negated test also refuses NaN, which fails every comparison, along with negative and
    // infinite values.
    if (!(margin.marginInches >= 0.0 && std::isfinite(margin.marginInches))) {
        return Reason(reason::kMarginNotSize);
    }
    // A margin of exactly 0 passes this check; any positive margin must be at least 3 mm.
    if (margin.marginInches > 0.0 && margin.marginInches < least - kSlack) {
        return Reason(reason::kMarginTooThin);
    }
    if (!(margin.bleedInches >= 0.0 && std::isfinite(margin.bleedInches))) {
        return Reason(reason::kBleedNotSize);
    }
    // The bleed must leave at least 3 mm of free margin. A margin of 8 mm allows a bleed of up to
    // 5 mm, and with a margin of 0 any positive bleed is refused.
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
    // Bars are drawn only when the margin is at least one column wide.
    layout.bars = margin.alignmentBars && layout.marginX > 0;
    layout.direction = settings.direction;
    const bool vertical = settings.direction == kLensVertical;
    layout.grid.lpi = settings.lpi;
    // The grid is measured across the lenses: columns for vertical lenses, rows for horizontal
    // ones. Frames is at least 1 even for an empty frame list.
    layout.grid.dpi = vertical ? settings.dpiX : settings.dpiY;
    layout.grid.phase = settings.phase;
    layout.grid.frames = std::max(frameCount, 1);
    layout.mirror = settings.mirror;
    return layout;
}

DotRect ImageInWindow(const MarginLayout& layout, const DotRect& window) {
    // The print and its bleed span output columns from marginX minus bleedX to marginX plus
    // imageWidth plus bleedX, clipped to the window. For example, marginX 236, bleedX 59,
    // imageWidth 1000 and a window of 2000 columns from 0 give left 177 and width 1118.
    const std::int64_t left = std::max(window.left, layout.marginX - layout.bleedX);
    const std::int64_t top = std::max(window.top, layout.marginY - layout.bleedY);
    const std::int64_t right =
        std::min(window.left + window.width, layout.marginX + layout.imageWidth + layout.bleedX);
    const std::int64_t bottom =
        std::min(window.top + window.height, layout.marginY + layout.imageHeight + layout.bleedY);
    // When nothing overlaps, the corner is kept and the size is 0, which callers test to mean
    // margin only.
    if (right <= left || bottom <= top) {
        return {left, top, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}

MarginWriter::MarginWriter(RowWriter& inner, const MarginLayout& layout)
    : MarginWriter(inner, layout, {0, 0, layout.Width(), layout.Height()}) {}

// RowsOut_ counts in output rows, so it starts at the window's top.
MarginWriter::MarginWriter(RowWriter& inner, const MarginLayout& layout, const DotRect& window)
    : inner_(inner),
      layout_(layout),
      window_(window),
      image_(ImageInWindow(layout, window)),
      rowsOut_(window.top) {
    const MarginLayout& l = layout_;
    // With vertical lenses, every bar row is the same, so it is built once here. The columns
    // within barInsetX of each end of the print stay white.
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
    // The row starts as white paper, 255 in every byte.
    std::memset(out, 255, 3 * static_cast<std::size_t>(width));
    // The free margin, outside the bleed, holds the marks.
    const std::int64_t freeX = l.marginX - l.bleedX;
    const std::int64_t freeY = l.marginY - l.bleedY;
    if (l.bars && l.direction == kLensVertical) {
        // The band lies from 35 to 80 percent of the free margin, measured from the nearer outer
        // edge, so the top and bottom margins match. With freeY 100, these are rows 35 to 79 from
        // either edge. The band always ends short of the image.
        const std::int64_t top = freeY - PercentOf(freeY, 65);
        const std::int64_t bottom = freeY - PercentOf(freeY, 20);
        const std::int64_t fromEdge = std::min(y, height - 1 - y);
        if (fromEdge >= top && fromEdge < bottom) {
            std::memcpy(out, barRow_.data(), barRow_.size());
        }
    } else if (l.bars) {
        // With horizontal lenses, the bars lie in the left and right free margins, on the print
        // rows that fall on frame 0. The first and last barInsetY rows of the print are skipped.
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
        // The marks run from the outer edge to gapX short of the bleed's edge. A reach of 0 or
        // below draws nothing.
        const std::int64_t reach = freeX - l.gapX;
        Paint(out, 0, reach);
        Paint(out, width - reach, width);
    }
    // These rows lie within reachY of the top or bottom edge. The marks on them are lineColumns
    // wide at the print's first and last columns.
    const std::int64_t reachY = freeY - l.gapY;
    if (y < reachY || y >= height - reachY) {
        Paint(out, l.marginX, l.marginX + l.lineColumns);
        Paint(out, l.marginX + l.imageWidth - l.lineColumns, l.marginX + l.imageWidth);
    }
}

void MarginWriter::WindowRow(std::int64_t y, std::uint8_t* out) {
    // A window as wide as the output is drawn straight into out. Any narrower window is drawn
    // whole into wholeRow_ and only its slice is copied.
    if (window_.left == 0 && window_.width == layout_.Width()) {
        MarginRow(y, out);
        return;
    }
    wholeRow_.resize(3 * static_cast<std::size_t>(layout_.Width()));
    MarginRow(y, wholeRow_.data());
    std::memcpy(out, wholeRow_.data() + 3 * window_.left,
                3 * static_cast<std::size_t>(window_.width));
}

bool MarginWriter::WriteMarginRows(std::int64_t last) {
    // For example, a window 10000 dots wide has 30000-byte rows, so a batch is 34 rows; a row over
    // 1 MiB still goes one at a time.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(window_.width);
    const std::int64_t batch = std::max<std::int64_t>(1, kBatchBytes / rowBytes);
    while (rowsOut_ < last) {
        const std::int64_t count = std::min(batch, last - rowsOut_);
        buffer_.resize(static_cast<std::size_t>(count) * rowBytes);
        for (std::int64_t r = 0; r < count; ++r) {
            WindowRow(rowsOut_ + r, buffer_.data() + r * rowBytes);
        }
        if (!inner_.WriteRows(buffer_.data(), count)) {
            return false;
        }
        // RowsOut_ moves on only after inner accepts the batch. Nothing is written once rowsOut_
        // has reached last.
        rowsOut_ += count;
    }
    return true;
}

bool MarginWriter::WriteRows(const std::uint8_t* rgb, std::int64_t count) {
    // Only the first call writes rows here; after it, rowsOut_ has already passed image_.top.
    if (!WriteMarginRows(image_.top)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(window_.width);
    const std::size_t imageBytes = 3 * static_cast<std::size_t>(image_.width);
    // Each incoming row is image_.width dots, copied at the image's offset within the window over
    // the marks drawn there. The rows must come in order, since rowsOut_ places them.
    const std::size_t imageAt = 3 * static_cast<std::size_t>(image_.left - window_.left);
    const std::int64_t batch = std::max<std::int64_t>(1, kBatchBytes / rowBytes);
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t rows = std::min(batch, count - done);
        buffer_.resize(static_cast<std::size_t>(rows) * rowBytes);
        for (std::int64_t r = 0; r < rows; ++r) {
            std::uint8_t* out = buffer_.data() + r * rowBytes;
            WindowRow(rowsOut_ + r, out);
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
    // Inner's Finish runs only when the rows below the image have all been written.
    return WriteMarginRows(window_.top + window_.height) && inner_.Finish();
}

InterlaceResult InterlaceWithMargin(InterlaceSettings settings, const MarginSettings& margin,
                                    const std::vector<FrameSource*>& frames, RowWriter& writer,
                                    const InterlaceControl& control) {
    // An all-zero window has width 0, which stands for the whole output.
    return InterlaceWindow(settings, margin, frames, {}, writer, control);
}

InterlaceResult InterlaceWindow(InterlaceSettings settings, const MarginSettings& margin,
                                const std::vector<FrameSource*>& frames, const DotRect& window,
                                RowWriter& writer, const InterlaceControl& control) {
    InterlaceResult refused;
    refused.status = InterlaceResult::Status::kInvalid;
    refused.error = CheckMargin(margin);
    // The margin is checked first, then a part with a margin, then the window.
    if (refused.error.empty() && margin.marginInches > 0.0 && settings.part.width != 0) {
        refused.error = "a part of the print is written without a margin";
    }
    if (!refused.error.empty()) {
        return refused;
    }
    // Comparing the sizes with the subtraction, rather than adding left to width, keeps large
    // windows from overflowing.
    const auto within = [&window](std::int64_t width, std::int64_t height) {
        return window.width == 0 ||
               (window.left >= 0 && window.top >= 0 && window.width > 0 && window.height > 0 &&
                window.width <= width - window.left && window.height <= height - window.top);
    };
    if (margin.marginInches == 0.0) {
        const DotRect whole = WrittenPart(settings);
        if (!within(whole.width, whole.height)) {
            refused.error = "the window is not within the output";
            return refused;
        }
        if (window.width != 0) {
            // Without a margin, the window is counted from the written part's corner. For example,
            // a part from column 100 and a window from column 20 give a part from column 120.
            settings.part = {whole.left + window.left, whole.top + window.top, window.width,
                             window.height};
        }
        return Interlace(settings, frames, writer, control);
    }
    const MarginLayout layout = LayOutMargin(settings, static_cast<int>(frames.size()), margin);
    if (layout.marginX < 0 || layout.marginY < 0 || layout.Width() > kMaxPrintSide ||
        layout.Height() > kMaxPrintSide) {
        refused.error = "the print and its margin are more than " + std::to_string(kMaxPrintSide) +
                        " dots a side";
        return refused;
    }
    if (!within(layout.Width(), layout.Height())) {
        refused.error = "the window is not within the output";
        return refused;
    }
    const DotRect shown =
        window.width != 0 ? window : DotRect{0, 0, layout.Width(), layout.Height()};
    MarginWriter framed(writer, layout, shown);
    const DotRect image = ImageInWindow(layout, shown);
    // No interlacing runs here: Finish writes every row of the window from the margin alone.
    if (image.width == 0) {
        // Margin alone: no frame shows in the window.
        InterlaceResult result;
        if (!framed.Finish()) {
            result.status = InterlaceResult::Status::kWriterFailed;
            result.error = writer.Error();
        }
        return result;
    }
    // The interlacer writes the print and its bleed where they fall in the window.
    settings.part = {image.left - layout.marginX, image.top - layout.marginY, image.width,
                     image.height};
    settings.bleedX = layout.bleedX;
    settings.bleedY = layout.bleedY;
    return Interlace(settings, frames, framed, control);
}

}  // namespace printready
