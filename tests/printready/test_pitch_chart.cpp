// The pitch chart dot by dot against its definition, evaluated here: the header, the bands'
// lines and patterns, the labels' presence and size; the horizontal chart as the vertical one
// transposed with its text turned; the margin's crop marks; the refusals; progress and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ostream>

#include "printready/charts/glyphs.h"
#include "printready/charts/pitch_chart.h"
#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

// round(mm / 25.4 * dpi), halves up.
std::int64_t Mm(double mm, int dpi) {
    return static_cast<std::int64_t>(std::floor(mm / 25.4L * dpi + 0.5L));
}

PitchChartSettings Chart(double from, double to, double step, int dpi, std::int64_t width,
                         std::int64_t height, bool vertical = true) {
    PitchChartSettings s;
    s.from = from;
    s.to = to;
    s.step = step;
    s.dpi = dpi;
    s.width = width;
    s.height = height;
    s.direction = vertical ? kLensVertical : kLensHorizontal;
    return s;
}

MemoryWriter Draw(const PitchChartSettings& s) {
    MemoryWriter out(PitchChartMargin(s).Width());
    const InterlaceResult result = WritePitchChart(s, out);
    EXPECT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    EXPECT_TRUE(out.finished);
    return out;
}

// A chart read in its own terms: `along` the pattern, `across` the bands.
struct ChartView {
    const MemoryWriter& out;
    bool vertical;
    bool Black(std::int64_t along, std::int64_t across) const {
        const Rgb dot = vertical ? out.At(along, across) : out.At(across, along);
        EXPECT_TRUE(dot == Rgb{} || dot == (Rgb{255, 255, 255}));
        return dot == Rgb{};
    }
};

// The ink of a rectangle in chart terms: its extent across, and its dots.
struct Ink {
    std::int64_t first = -1, last = -1;  // the rows (across) with ink
    std::vector<char> dots;
    bool operator==(const Ink& o) const { return dots == o.dots; }
};

Ink InkOf(const ChartView& view, std::int64_t along0, std::int64_t along1, std::int64_t across0,
          std::int64_t across1) {
    Ink ink;
    for (std::int64_t b = across0; b < across1; ++b) {
        for (std::int64_t a = along0; a < along1; ++a) {
            const bool black = view.Black(a, b);
            ink.dots.push_back(black);
            if (black) {
                ink.first = ink.first < 0 ? b - across0 : ink.first;
                ink.last = b - across0;
            }
        }
    }
    return ink;
}

struct ChartCase {
    const char* name;
    PitchChartSettings settings;
};

void PrintTo(const ChartCase& c, std::ostream* os) {
    *os << c.name;
}

class PitchChartTest : public ::testing::TestWithParam<ChartCase> {};

TEST_P(PitchChartTest, EveryDotFollowsTheLayout) {
    const PitchChartSettings& s = GetParam().settings;
    const bool vertical = s.direction == kLensVertical;
    const MemoryWriter out = Draw(s);
    const ChartView view{out, vertical};
    const std::int64_t along = vertical ? s.width : s.height;
    const std::int64_t across = vertical ? s.height : s.width;
    const std::int64_t header = Mm(10, s.dpi);
    const std::int64_t labels = Mm(16, s.dpi);
    const std::int64_t line = std::max<std::int64_t>(1, Mm(0.25, s.dpi));
    const int bands = static_cast<int>(std::lround((s.to - s.from) / s.step)) + 1;
    const std::int64_t band = (across - header) / bands;

    // The header: a line of text, nothing else.
    const Ink title = InkOf(view, 0, along, 0, header);
    EXPECT_GE(title.first, 0) << "no header text";
    EXPECT_LE(title.last - title.first + 1, Mm(4, s.dpi));

    Ink previous;
    for (int i = 0; i < bands; ++i) {
        const std::int64_t top = header + i * band;
        const double lpi = s.from + i * s.step;
        for (std::int64_t b = top; b < top + line; ++b) {
            for (std::int64_t a = 0; a < along; ++a) {
                ASSERT_TRUE(view.Black(a, b)) << "band " << i << " line at " << a;
            }
        }
        for (std::int64_t b = top + line; b < top + band; ++b) {
            for (std::int64_t xp = 0; xp < along - labels; ++xp) {
                const std::vector<int> strips = AllowedFrames((xp + 0.5L) * lpi / s.dpi, 2, false);
                const bool black = view.Black(labels + xp, b);
                ASSERT_NE(std::find(strips.begin(), strips.end(), black ? 0 : 1), strips.end())
                    << "band " << i << " at " << xp << "," << b;
            }
        }
        // The label: dark dots inside the band's label column and below its line, as tall as
        // the band allows from 2 mm up to 5 mm, and unlike its neighbour's.
        const Ink label = InkOf(view, 0, labels, top + line, top + band);
        ASSERT_GE(label.first, 0) << "band " << i << " has no label";
        const std::int64_t height = label.last - label.first + 1;
        EXPECT_GE(height, std::min(Mm(2, s.dpi), band - line)) << "band " << i;
        EXPECT_LE(height, Mm(5, s.dpi)) << "band " << i;
        EXPECT_FALSE(i > 0 && label == previous) << "bands " << i - 1 << " and " << i;
        previous = label;
    }
    const Ink below = InkOf(view, 0, along, header + bands * band, across);
    EXPECT_LT(below.first, 0) << "ink below the last band";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PitchChartTest,
    ::testing::Values(ChartCase{"coarse_300", Chart(74.8, 75.2, 0.05, 300, 600, 700)},
                      ChartCase{"fine_600_tall_bands", Chart(74.9, 75.0, 0.01, 600, 900, 1400)},
                      // The last band passes 60.3 by under half a step; rows are left over.
                      ChartCase{"past_the_end", Chart(59.5, 60.3, 0.3, 360, 700, 353)},
                      ChartCase{"horizontal", Chart(39.8, 40.2, 0.1, 300, 500, 420, false)},
                      // Labels of seven digits, squeezed into the label column.
                      ChartCase{"finest_step", Chart(74.999, 75.0, 0.0001, 300, 600, 1400)},
                      ChartCase{"two_bands_5mm_labels", Chart(99.95, 100.02, 0.05, 720, 900, 700)}),
    [](const ::testing::TestParamInfo<ChartCase>& info) { return info.param.name; });

// The horizontal chart is the vertical one transposed, its text turned a quarter anticlockwise
// (read from bottom to top), not mirrored.
TEST(PitchChart, HorizontalIsTheVerticalTransposedWithTextTurned) {
    const PitchChartSettings v = Chart(74.8, 75.2, 0.1, 300, 620, 500);
    const PitchChartSettings h = Chart(74.8, 75.2, 0.1, 300, 500, 620, false);
    const MemoryWriter vertical = Draw(v);
    const MemoryWriter horizontal = Draw(h);
    const PitchChartLayout layout = LayOutPitchChart(v);
    std::vector<TextBlock> texts = layout.labels;
    texts.insert(texts.end(), layout.headerText.begin(), layout.headerText.end());
    const auto inText = [&](std::int64_t x, std::int64_t y) {
        for (const TextBlock& t : texts) {
            if (x >= t.Left() && x < t.Left() + t.Width() && y >= t.Top() &&
                y < t.Top() + t.Height()) {
                return &t;
            }
        }
        return static_cast<const TextBlock*>(nullptr);
    };
    for (std::int64_t y = 0; y < v.height; ++y) {
        for (std::int64_t x = 0; x < v.width; ++x) {
            const TextBlock* t = inText(x, y);
            if (t == nullptr) {
                ASSERT_TRUE(horizontal.At(y, x) == vertical.At(x, y)) << x << "," << y;
                continue;
            }
            // Turned about the box: (x, y) in an upright box of width w goes to (y, w - 1 - x)
            // in the turned one.
            const std::int64_t bx = x - t->Left();
            const std::int64_t by = y - t->Top();
            ASSERT_TRUE(horizontal.At(t->Top() + by, t->Left() + t->Width() - 1 - bx) ==
                        vertical.At(x, y))
                << "text at " << x << "," << y;
        }
    }
}

TEST(PitchChart, AMarginAddsCropMarksOnly) {
    PitchChartSettings s = Chart(74.8, 75.2, 0.05, 300, 600, 700);
    const MemoryWriter plain = Draw(s);
    s.marginInches = 6 / 25.4;
    const MemoryWriter framed = Draw(s);
    const std::int64_t m = Mm(6, 300);
    const std::int64_t width = s.width + 2 * m;
    ASSERT_EQ(framed.rows, s.height + 2 * m);
    int black = 0;
    for (std::int64_t y = 0; y < framed.rows; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            const std::int64_t cx = x - m;
            const std::int64_t cy = y - m;
            if (cx >= 0 && cx < s.width && cy >= 0 && cy < s.height) {
                ASSERT_TRUE(framed.At(x, y) == plain.At(cx, cy)) << cx << "," << cy;
                continue;
            }
            // In the margin, ink only on the chart's first and last rows and columns continued.
            if (framed.At(x, y) == Rgb{}) {
                ++black;
                ASSERT_TRUE(cx == 0 || cx == s.width - 1 || cy == 0 || cy == s.height - 1)
                    << "ink at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(black, 8 * (m - Mm(1, 300)));  // four corners, two marks each
}

TEST(PitchChart, RefusesRangesAndSizesItCannotDraw) {
    struct Case {
        const char* what;
        PitchChartSettings settings;
        bool accepted;
    };
    PitchChartSettings margin = Chart(74.8, 75.2, 0.05, 300, 600, 700);
    margin.marginInches = 2 / 25.4;
    const Case cases[] = {
        {"a good chart", Chart(74.8, 75.2, 0.05, 300, 600, 700), true},
        {"step 0", Chart(74.8, 75.2, 0.0, 300, 600, 700), false},
        {"step below 0", Chart(74.8, 75.2, -0.05, 300, 600, 700), false},
        // Labels of neighbours would read the same.
        {"step of 0.0001", Chart(74.999, 75.0, 0.0001, 300, 600, 1400), true},
        {"step of 0.00005", Chart(74.9995, 75.0, 0.00005, 300, 600, 1400), false},
        {"start at the end", Chart(75.2, 75.2, 0.05, 300, 600, 700), false},
        {"start past the end", Chart(75.3, 75.2, 0.05, 300, 600, 700), false},
        // 200 bands of 13 dots (3 mm is 12) at 100 dpi; 201 bands are refused at any size.
        {"200 bands", Chart(50.0, 69.9, 0.1, 100, 200, 2700), true},
        {"201 bands", Chart(50.0, 70.0, 0.1, 100, 200, 100000), false},
        {"bands under 3 mm", Chart(74.8, 75.2, 0.05, 300, 600, 400), false},
        {"pitch 0", Chart(0.0, 1.0, 0.5, 300, 600, 700), false},
        {"past 1000", Chart(999.0, 1000.5, 0.5, 300, 600, 700), false},
        {"last band past 1000", Chart(999.9, 1000.0, 0.04, 300, 600, 700), false},
        {"no room for the pattern", Chart(74.8, 75.2, 0.05, 300, 300, 700), false},
        {"resolution 0", Chart(74.8, 75.2, 0.05, 0, 600, 700), false},
        {"a margin under 3 mm", margin, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPitchChart(c.settings).empty(), c.accepted)
            << c.what << ": " << CheckPitchChart(c.settings);
        if (!c.accepted) {
            MemoryWriter out(1);
            EXPECT_EQ(WritePitchChart(c.settings, out).status, InterlaceResult::Status::kInvalid);
            EXPECT_EQ(out.rows, 0);
            EXPECT_FALSE(out.finished);
        }
    }
}

TEST(PitchChart, LabelsCarryTheDecimalsTheStepNeeds) {
    const std::pair<double, int> cases[] = {{1.0, 0},  {0.5, 1},  {0.1, 1},   {0.05, 2},
                                            {0.01, 2}, {0.25, 2}, {0.005, 3}, {1e-7, 6}};
    for (const auto& [step, decimals] : cases) {
        EXPECT_EQ(StepDecimals(step), decimals) << step;
    }
}

TEST(PitchChart, ReportsProgressAndStopsWhenCancelled) {
    const PitchChartSettings s = Chart(74.8, 75.2, 0.05, 300, 600, 700);
    std::atomic<bool> cancel{false};
    InterlaceControl control;
    std::int64_t lastDone = 0;
    control.progress = [&](std::int64_t done, std::int64_t total) {
        EXPECT_GT(done, lastDone);
        EXPECT_EQ(total, s.height);
        lastDone = done;
    };
    MemoryWriter whole(s.width);
    EXPECT_EQ(WritePitchChart(s, whole, control).status, InterlaceResult::Status::kDone);
    EXPECT_EQ(lastDone, s.height);
    control.cancel = &cancel;
    cancel = true;
    MemoryWriter stopped(s.width);
    EXPECT_EQ(WritePitchChart(s, stopped, control).status, InterlaceResult::Status::kCancelled);
    EXPECT_FALSE(stopped.finished);
}

// The glyphs the charts write exist, fill their box top to bottom, and every digit differs from
// every other at the smallest size (7 dots) and at an odd larger one.
TEST(Glyphs, DigitsAreDistinctAtAnySize) {
    for (char c : std::string("0123456789.-% ADEILNPRST")) {
        EXPECT_TRUE(HasGlyph(c)) << c;
    }
    EXPECT_FALSE(HasGlyph('?'));
    EXPECT_EQ(TextCells("75.20"), 4 * 5 + 2 + 4);
    for (std::int64_t height : {7, 23}) {
        std::vector<std::vector<std::uint8_t>> drawn;
        for (char digit = '0'; digit <= '9'; ++digit) {
            const std::int64_t width = height * 5 / 7;
            const TextBlock text(std::string(1, digit), 0, 0, width, height);
            std::vector<std::uint8_t> dots(3 * width * height, 255);
            const std::uint8_t ink[3] = {0, 0, 0};
            for (std::int64_t y = 0; y < height; ++y) {
                text.PaintRow(y, dots.data() + 3 * width * y, ink);
            }
            const auto rowHasInk = [&](std::int64_t y) {
                return std::find(dots.begin() + 3 * width * y, dots.begin() + 3 * width * (y + 1),
                                 0) != dots.begin() + 3 * width * (y + 1);
            };
            EXPECT_TRUE(rowHasInk(0) && rowHasInk(height - 1)) << digit << " at " << height;
            for (const auto& other : drawn) {
                EXPECT_NE(other, dots) << digit << " at " << height;
            }
            drawn.push_back(dots);
        }
    }
}

}  // namespace
