/*
 * Builds a pitch test chart: a header line, then one band for each pitch from `from` to `to` in
 * steps. Each band is a black line, a label column with its pitch and a two-strip pattern at that
 * pitch. PitchChartReason checks the settings in order, and LayOutPitchChart turns them into
 * lengths in dots and text boxes. PitchChartRows paints each row on demand from that layout.
 * WritePitchChart checks, builds the rows, adds a MarginWriter when there is a margin, and streams
 * through WriteChartRows. When the direction is vertical the bands are stacked down the chart;
 * otherwise they run side by side across it with turned text.
 */
#include "printready/charts/pitch_chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "base/units.h"
#include "printready/charts/chart_rows.h"
#include "printready/lens_mapping.h"
#include "printready/print_size.h"

namespace printready {

namespace {

constexpr std::uint8_t kBlack[3] = {0, 0, 0};

// All in dots at the chart's resolution.
struct Lengths {
    std::int64_t header, labelColumn, line, leastBand, leastPattern;
};

Lengths LengthsAt(int dpi) {
    // The line is at least 1 dot, and a band at least one dot more, so every band keeps at least
    // one row of body below its line.
    const std::int64_t line = std::max<std::int64_t>(1, DotsOfMm(0.25, dpi));
    return {DotsOfMm(10, dpi), DotsOfMm(16, dpi), line, std::max(DotsOfMm(3, dpi), line + 1),
            std::max<std::int64_t>(1, DotsOfMm(10, dpi))};
}

bool Vertical(const PitchChartSettings& s) {
    return s.direction == kLensVertical;
}

// The chart's extent across the bands (they are stacked along it) and along the pattern.
std::int64_t Across(const PitchChartSettings& s) {
    return Vertical(s) ? s.height : s.width;
}
std::int64_t Along(const PitchChartSettings& s) {
    return Vertical(s) ? s.width : s.height;
}

// Fixed decimals, so every label of a chart has the same number of digits after the point.
std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Whether the pattern of pitch `lpi` is black at dot `xp` from the label column's edge: strip 0
// of two, at the dot's centre.
bool PatternBlack(double lpi, int dpi, std::int64_t xp) {
    // A lens grid of two frames: dots whose nearest frame is 0 are black and the rest white, so
    // the pattern alternates strips at the grid's pitch.
    LensGrid grid;
    grid.lpi = lpi;
    grid.dpi = dpi;
    grid.frames = 2;
    return NearestFrame(grid, xp) == 0;
}

// A line of text `height` dots tall and at most `room` dots long, its cells square; or none.
std::optional<TextBlock> FitText(const std::string& text, std::int64_t height, std::int64_t room,
                                 std::int64_t across, std::int64_t along, bool turned) {
    // Without height or room there is nothing to fit, so no block is made.
    if (height < 1 || room < 1) {
        return std::nullopt;
    }
    // Length for square cells is cells * height / 7, rounded, then clamped to [1, room]. "1.00" is
    // 5 + 2 + 5 + 5 + 3 = 20 cells; at height 14 that gives (280 + 3) / 7 = 40 dots. If room is
    // smaller, the glyphs are narrowed to fit.
    const std::int64_t length =
        std::clamp<std::int64_t>((TextCells(text) * height + kGlyphRows / 2) / kGlyphRows, 1, room);
    // Turned, across becomes the box's left and the text's height its width, with its length
    // running down.
    if (turned) {
        return TextBlock(text, across, along, height, length, true);
    }
    return TextBlock(text, along, across, length, height);
}

}  // namespace

// The fewest decimals, up to 5, at which step times 10^d is a whole number of at least 1; 6 when
// none is. For 0.25: d = 0 gives 0.25, which rounds to 0; d = 1 gives 2.5, which is off by 0.5; d
// = 2 gives 25, so 2.
int StepDecimals(double step) {
    double scale = 1.0;
    for (int decimals = 0; decimals < 6; ++decimals, scale *= 10.0) {
        // Whole to within the rounding of the decimal text it was read from.
        const double scaled = step * scale;
        if (std::round(scaled) >= 1.0 && std::fabs(scaled - std::round(scaled)) < 1e-9 * scaled) {
            return decimals;
        }
    }
    return 6;
}

Reason PitchChartReason(const PitchChartSettings& s) {
    const std::string side = std::to_string(kMaxPrintSide);
    // Checks run in a fixed order, and the first that fails is the reason given.
    if (s.dpi < 1 || s.dpi > 9600) {
        return Reason(reason::kResolutionRange);
    }
    if (s.width < 1 || s.height < 1 || s.width > kMaxPrintSide || s.height > kMaxPrintSide) {
        return Reason(reason::kChartSideRange, {side});
    }
    // Written negated, so that NaN fails too.
    if (!(s.step > 0.0) || !std::isfinite(s.step)) {
        return Reason(reason::kStepNotPositive);
    }
    if (StepDecimals(s.step) > kMaxLabelDecimals) {
        return Reason(reason::kStepDecimals, {std::to_string(kMaxLabelDecimals)});
    }
    if (!(s.from < s.to)) {
        return Reason(reason::kRangeBackwards);
    }
    if (!(s.from > 0.0) || !(s.to <= kMaxPrintLensPitch)) {
        return Reason(reason::kPitchOutside);
    }
    const double steps = (s.to - s.from) / s.step;
    // Keeps the rounded band count at or below kMaxPitchBands: steps below max - 0.5 round to at
    // most max - 1, plus one band.
    if (!(steps < kMaxPitchBands - 0.5)) {
        return Reason(reason::kTooManyBands, {std::to_string(kMaxPitchBands)});
    }
    // Rounding admits a `to` that is not a whole number of steps from `from`. The last pitch can
    // then exceed `to` by up to half a step, which the next check catches.
    const int bands = static_cast<int>(std::floor(steps + 0.5)) + 1;
    const double last = s.from + (bands - 1) * s.step;
    if (!(last <= kMaxPrintLensPitch)) {
        return Reason(reason::kLastBandPitch, {Number(last, StepDecimals(s.step))});
    }
    const Lengths lengths = LengthsAt(s.dpi);
    // Bands share what the header leaves, and the remainder of the division stays blank: 2000 dots
    // across with a 100-dot header and 5 bands gives 380 each.
    const std::int64_t band = (Across(s) - lengths.header) / bands;
    if (band < lengths.leastBand) {
        return Reason(reason::kBandsTooNarrow,
                      {std::to_string(bands), std::to_string(std::max<std::int64_t>(band, 0))});
    }
    if (Along(s) - lengths.labelColumn < lengths.leastPattern) {
        return Reason(reason::kPatternTooShort);
    }
    MarginSettings margin;
    margin.marginInches = s.marginInches;
    if (Reason why = MarginReason(margin); !why.empty()) {
        return why;
    }
    // Checked last, on the chart's size once its margin is added.
    const MarginLayout framed = PitchChartMargin(s);
    if (framed.marginX < 0 || framed.Width() > kMaxPrintSide || framed.Height() > kMaxPrintSide) {
        return Reason(reason::kChartMarginTooLarge, {side});
    }
    return {};
}

std::string CheckPitchChart(const PitchChartSettings& s) {
    return PitchChartReason(s).English();
}

PitchChartLayout LayOutPitchChart(const PitchChartSettings& s) {
    const Lengths lengths = LengthsAt(s.dpi);
    const bool turned = !Vertical(s);
    PitchChartLayout layout;
    layout.header = lengths.header;
    layout.labelColumn = lengths.labelColumn;
    layout.line = lengths.line;
    layout.decimals = StepDecimals(s.step);
    // The same band count as PitchChartReason, so the layout matches what was checked.
    const int bands = static_cast<int>(std::floor((s.to - s.from) / s.step + 0.5)) + 1;
    layout.band = (Across(s) - layout.header) / bands;
    for (int i = 0; i < bands; ++i) {
        layout.pitches.push_back(s.from + i * s.step);
    }

    // The header: one line 4 mm tall; on a narrow chart smaller, down to 2 mm, then narrowed.
    const std::string header = std::to_string(s.dpi) + " DPI  LPI " +
                               Number(layout.pitches.front(), layout.decimals) + "-" +
                               Number(layout.pitches.back(), layout.decimals) + "  STEP " +
                               Number(s.step, layout.decimals) + "  PRINT AT 100 %";
    // The header runs along the chart with 2 mm kept clear at each end; it starts 2 mm in.
    const std::int64_t line = Along(s) - 2 * DotsOfMm(2, s.dpi);
    // The height at which the header, in square cells, just fills that line.
    const std::int64_t fits = line * kGlyphRows / std::max(1, TextCells(header));
    // At most 4 mm, and 1 mm clear above and below it in the header strip. It is not made smaller
    // than 2 mm to fit the line; when it is still too long, FitText narrows the glyphs instead.
    const std::int64_t headerHeight =
        std::min({DotsOfMm(4, s.dpi), layout.header - 2 * DotsOfMm(1, s.dpi),
                  std::max(fits, DotsOfMm(2, s.dpi))});
    if (auto text = FitText(header, headerHeight, line, (layout.header - headerHeight) / 2,
                            DotsOfMm(2, s.dpi), turned)) {
        layout.headerText.push_back(*text);
    }

    // The labels: as tall as the band allows with 0.5 mm to spare, from 2 mm up to 5 mm; their
    // glyphs narrowed where the label column is too narrow for square cells.
    const std::int64_t body = layout.band - layout.line;
    // Up to 5 mm with 0.5 mm clear above and below within the body. The floor is 2 mm, or the
    // whole body when that is less, and never below 1 dot.
    std::int64_t height = std::min(DotsOfMm(5, s.dpi), body - 2 * DotsOfMm(0.5, s.dpi));
    height = std::max({height, std::min(DotsOfMm(2, s.dpi), body), std::int64_t{1}});
    const std::int64_t inset = DotsOfMm(1, s.dpi);
    const std::int64_t room = std::max<std::int64_t>(1, layout.labelColumn - 2 * inset);
    for (int i = 0; i < bands; ++i) {
        // Band start, past its line, then centred in the body.
        const std::int64_t across =
            layout.header + i * layout.band + layout.line + (body - height) / 2;
        // FitText always gives a block here, because height and room are both at least 1.
        layout.labels.push_back(*FitText(Number(layout.pitches[i], layout.decimals), height, room,
                                         across, inset, turned));
    }
    return layout;
}

// One frame, equal resolution on both axes and no alignment bars: only the margin's size is
// wanted.
MarginLayout PitchChartMargin(const PitchChartSettings& s) {
    InterlaceSettings print;
    print.dpiX = print.dpiY = s.dpi;
    print.printWidth = s.width;
    print.printHeight = s.height;
    MarginSettings margin;
    margin.marginInches = s.marginInches;
    margin.alignmentBars = false;
    return LayOutMargin(print, 1, margin);
}

namespace {

// Makes the chart's rows one at a time, top to bottom.
class PitchChartRows : public ChartRows {
  public:
    // The layout is computed once; bandRow_ holds one full-width row for the band body cache.
    explicit PitchChartRows(const PitchChartSettings& s)
        : s_(s), layout_(LayOutPitchChart(s)), bandRow_(3 * static_cast<std::size_t>(s.width)) {}

    std::int64_t Width() const override { return s_.width; }
    std::int64_t Height() const override { return s_.height; }

    void Row(std::int64_t y, std::uint8_t* out) override {
        // White paper first, then the header text, then the band content painted over it.
        std::memset(out, 255, 3 * static_cast<std::size_t>(s_.width));
        for (const TextBlock& text : layout_.headerText) {
            text.PaintRow(y, out, kBlack);
        }
        if (Vertical(s_)) {
            VerticalRow(y, out);
        } else {
            HorizontalRow(y, out);
        }
    }

  private:
    void VerticalRow(std::int64_t y, std::uint8_t* out) {
        const PitchChartLayout& l = layout_;
        if (y < l.header) {
            return;
        }
        const std::int64_t band = (y - l.header) / l.band;
        // Rows past the last band, the remainder of the division, stay white.
        if (band >= static_cast<std::int64_t>(l.pitches.size())) {
            return;
        }
        // The first `line` rows of each band are black across the whole width.
        if ((y - l.header) % l.band < l.line) {
            Paint(out, 0, s_.width);
            return;
        }
        if (band != cachedBand_) {  // every row of a band's body is the same but for the label
            std::memset(bandRow_.data(), 255, bandRow_.size());
            // The pattern is measured from the label column's edge, so every band starts its
            // strips at the same column.
            for (std::int64_t x = l.labelColumn; x < s_.width; ++x) {
                if (PatternBlack(l.pitches[band], s_.dpi, x - l.labelColumn)) {
                    Paint(bandRow_.data(), x, x + 1);
                }
            }
            cachedBand_ = band;
        }
        std::memcpy(out, bandRow_.data(), bandRow_.size());
        // The label goes onto the output and not the cache, so the cached row stays free of label
        // dots.
        l.labels[band].PaintRow(y, out, kBlack);
    }

    // Bands are columns here. Each row paints every band's line, then the band's label within the
    // first labelColumn rows, and below that the whole band body black or white by the pattern at
    // this row.
    void HorizontalRow(std::int64_t y, std::uint8_t* out) const {
        const PitchChartLayout& l = layout_;
        for (std::size_t i = 0; i < l.pitches.size(); ++i) {
            const std::int64_t left = l.header + static_cast<std::int64_t>(i) * l.band;
            Paint(out, left, left + l.line);
            if (y < l.labelColumn) {
                l.labels[i].PaintRow(y, out, kBlack);
            } else if (PatternBlack(l.pitches[i], s_.dpi, y - l.labelColumn)) {
                Paint(out, left + l.line, left + l.band);
            }
        }
    }

    PitchChartSettings s_;
    PitchChartLayout layout_;
    std::vector<std::uint8_t> bandRow_;
    std::int64_t cachedBand_ = -1;
};

}  // namespace

InterlaceResult WritePitchChart(const PitchChartSettings& settings, RowWriter& writer,
                                const InterlaceControl& control) {
    if (std::string why = CheckPitchChart(settings); !why.empty()) {
        InterlaceResult refused;
        refused.status = InterlaceResult::Status::kInvalid;
        refused.error = std::move(why);
        return refused;
    }
    try {
        PitchChartRows rows(settings);
        const MarginLayout margin = PitchChartMargin(settings);
        // Without a margin the rows go straight to the writer; otherwise MarginWriter adds the
        // margin around each row.
        if (margin.marginX == 0) {
            return WriteChartRows(rows, writer, control);
        }
        MarginWriter framed(writer, margin);
        return WriteChartRows(rows, framed, control);
    } catch (const std::bad_alloc&) {
        InterlaceResult failed;
        failed.status = InterlaceResult::Status::kOutOfMemory;
        failed.error = "out of memory";
        return failed;
    }
}

}  // namespace printready
