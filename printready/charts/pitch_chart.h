// The pitch chart: bands of black and white lines, each band drawn for one lens pitch at the
// printer's own resolution. Printed at 100 % and looked at through the lens sheet, the band whose
// pitch matches the sheet shows one even tone, its neighbours slow stripes: that band's label is
// the sheet's true pitch on this printer.
//
// Layout for vertical lenses (for horizontal lenses the same, transposed: x and y exchanged, the
// labels' text turned): a header of the top 10 mm with a line of text; then K bands of bh rows,
// band i for pitch from + i x step, each with a black line on top, a label column of the left
// 16 mm and the pattern beyond it, black where frac((xp + 0.5) x L / D) < 0.5 for the dot xp
// counted from the label column's right edge. Lengths are dots at round(mm / 25.4 x D).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printready/charts/glyphs.h"
#include "printready/interlacer.h"
#include "printready/marks.h"

namespace printready {

struct PitchChartSettings {
    double from = 0.0;  // lens pitches in lines per inch
    double to = 0.0;
    double step = 0.0;
    int dpi = 0;
    LensDirection direction = kLensVertical;
    std::int64_t width = 0;  // the chart in dots, without a margin
    std::int64_t height = 0;
    double marginInches = 0.0;  // crop marks only: a chart has no one lens grid for bars
};

// The most bands a chart takes.
constexpr int kMaxPitchBands = 200;
// The most decimals a label carries: steps of 0.0001 lines per inch are already far finer than
// any print shows.
constexpr int kMaxLabelDecimals = 4;

// Why the chart cannot be drawn (a range, step, resolution or size it cannot take), or an empty
// text.
std::string CheckPitchChart(const PitchChartSettings& settings);
// The same reason, to be said in the interface's language.
Reason PitchChartReason(const PitchChartSettings& settings);

struct PitchChartLayout {
    std::int64_t header = 0;            // rows (columns for horizontal lenses) of the header: 10 mm
    std::int64_t labelColumn = 0;       // dots of a band's label column: 16 mm
    std::int64_t line = 0;              // the black line on top of every band: max(1, 0.25 mm)
    std::int64_t band = 0;              // bh: the rows (columns) of a band, its line included
    int decimals = 0;                   // of the labels: as many as the step needs
    std::vector<double> pitches;        // of the bands, from the top (the left)
    std::vector<TextBlock> labels;      // in the chart's dots, without the margin
    std::vector<TextBlock> headerText;  // one line, or none when the chart is too small for it
};

// The layout of a chart that passed CheckPitchChart.
PitchChartLayout LayOutPitchChart(const PitchChartSettings& settings);

// The chart with its margin, in dots: the size of the output and where the chart lies in it.
MarginLayout PitchChartMargin(const PitchChartSettings& settings);

// The fewest decimals (0 to 6) that write `step` exactly.
int StepDecimals(double step);

// Draws the chart row by row into `writer` (rows of PitchChartMargin's Width()) and finishes it.
// kInvalid when CheckPitchChart refuses; progress and cancel as for the interlacer.
InterlaceResult WritePitchChart(const PitchChartSettings& settings, RowWriter& writer,
                                const InterlaceControl& control = {});

}  // namespace printready
