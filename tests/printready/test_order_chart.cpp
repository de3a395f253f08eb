// The frame-order chart: each strip shows its frame's colour where the lens definition
// (evaluated here) puts that frame, each frame carries its own number large in its middle third,
// the colours stand apart, and the chart takes a margin and refuses what it cannot draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "printready/charts/order_chart.h"
#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

// Converts a chart colour to the Rgb type the writers' dots use, so the two can be compared with
// ==.
Rgb ColourOf(const ChartColour& c) {
    return {c.r, c.g, c.b};
}

// One chart to draw and check; `name` becomes the test's name through the instantiation's lambda
// and is all PrintTo shows.
struct OrderCase {
    const char* name;
    int frames;
    LensDirection direction;
    int dpiX;
    int dpiY;
    double lpi;
    double phase;
    bool reverse;
    bool mirror;
};

// GoogleTest calls this to show a parameter in failure messages; only the case's name is printed.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case is drawn 240 x 150 dots; frames and lens settings come from the case, and the margin
// keeps its default.
OrderChartSettings SettingsOf(const OrderCase& c) {
    OrderChartSettings s;
    s.frames = c.frames;
    s.print.lpi = c.lpi;
    s.print.dpiX = c.dpiX;
    s.print.dpiY = c.dpiY;
    s.print.direction = c.direction;
    s.print.phase = c.phase;
    s.print.reverse = c.reverse;
    s.print.mirror = c.mirror;
    s.print.printWidth = 240;
    s.print.printHeight = 150;
    return s;
}

// The writer's width is the width LayOutMargin gives, so with a margin each row is wider than the
// print. The checks do not stop the test, so the writer is returned even after a failed run.
MemoryWriter Draw(const OrderChartSettings& s) {
    MemoryWriter out(LayOutMargin(s.print, s.frames, s.margin).Width());
    const InterlaceResult result = WriteOrderChart(s, out);
    EXPECT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    EXPECT_TRUE(out.finished);
    return out;
}

// Thirds use integer division. At 240 x 150, x runs over [80, 160) and y over [50, 100).
bool InMiddleThird(std::int64_t x, std::int64_t y, const InterlaceSettings& print) {
    return x >= print.printWidth / 3 && x < print.printWidth - print.printWidth / 3 &&
           y >= print.printHeight / 3 && y < print.printHeight - print.printHeight / 3;
}

class OrderChartTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderChartTest, EachStripShowsTheColourOfTheFrameTheLensesPutThere) {
    const OrderCase& c = GetParam();
    const OrderChartSettings s = SettingsOf(c);
    const MemoryWriter out = Draw(s);
    ASSERT_EQ(out.rows, s.print.printHeight);
    const bool vertical = c.direction == kLensVertical;
    std::vector<int> seen(c.frames, 0);
    for (std::int64_t y = 0; y < s.print.printHeight; ++y) {
        for (std::int64_t x = 0; x < s.print.printWidth; ++x) {
            if (InMiddleThird(x, y, s.print)) {
                continue;  // the numbers
            }
            // The dot's index across the lenses is its column for vertical lenses and its row for
            // horizontal ones. Mirroring counts columns from the right, so a mirrored dot is
            // checked against the lens position it held before the flip.
            const std::int64_t i = vertical ? (c.mirror ? s.print.printWidth - 1 - x : x) : y;
            // Lens position of the dot's centre, in lens pitches, plus the phase. For two_frames
            // at x = 0: 0.5 * 60 / 300 + 0 = 0.1.
            const long double u = (i + 0.5L) * c.lpi / (vertical ? c.dpiX : c.dpiY) + c.phase;
            bool found = false;
            // The dot passes if it has the colour of any frame AllowedFrames gives for that
            // position. Each match is counted, so the loop below can require every frame to
            // appear.
            for (int k : AllowedFrames(u, c.frames, c.reverse)) {
                if (out.At(x, y) == ColourOf(OrderFrameColour(k))) {
                    found = true;
                    ++seen[k];
                }
            }
            ASSERT_TRUE(found) << "at " << x << "," << y;
        }
    }
    // Each frame must show at least once outside the middle third.
    for (int k = 0; k < c.frames; ++k) {
        EXPECT_GT(seen[k], 0) << "frame " << k << " never shows";
    }
}

// Frame counts 2, 5, 16 and 7. The last case has horizontal lenses and unequal dpi, so the pitch
// is taken from dpiY and mirroring leaves its index alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderChartTest,
    ::testing::Values(
        OrderCase{"two_frames", 2, kLensVertical, 300, 300, 60.0, 0.0, false, false},
        OrderCase{"five_phase_reverse", 5, kLensVertical, 300, 300, 41.3, 0.3, true, false},
        OrderCase{"sixteen_mirrored", 16, kLensVertical, 720, 720, 40.0, 0.5, false, true},
        OrderCase{"horizontal_two_axes", 7, kLensHorizontal, 300, 600, 75.0, 0.9, false, true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Frame k is its colour everywhere but for the number k + 1, as large as the middle third holds,
// in black or white, whichever stands out; no two numbers look alike.
TEST(OrderChart, EachFrameCarriesItsNumberLargeInTheMiddleThird) {
    InterlaceSettings print;
    print.dpiX = 600;
    print.dpiY = 300;  // the number keeps its shape on paper whatever the dots' shape
    // At 300 x 90 dots the middle third is x in [100, 200) and y in [30, 60).
    print.printWidth = 300;
    print.printHeight = 90;
    std::vector<std::vector<char>> numbers;
    for (int k = 0; k < kMaxOrderFrames; ++k) {
        const auto frame = OrderChartFrame(k, print);
        ASSERT_EQ(frame->Width(), print.printWidth);
        ASSERT_EQ(frame->Height(), print.printHeight);
        // Three bytes per dot, and the whole frame is read in one call.
        std::vector<std::uint8_t> rows(3 * print.printWidth * print.printHeight);
        ASSERT_TRUE(frame->ReadRows(rows.data(), static_cast<std::int32_t>(print.printHeight)));
        const Rgb colour = ColourOf(OrderFrameColour(k));
        const Rgb ink = ColourOf(OrderNumberColour(k));
        std::vector<char> number;
        // The box starts empty, with right and bottom at -1, so the first ink dot sets all four
        // sides; right still at -1 after the scan means no ink was found.
        std::int64_t left = print.printWidth, right = -1, top = print.printHeight, bottom = -1;
        for (std::int64_t y = 0; y < print.printHeight; ++y) {
            for (std::int64_t x = 0; x < print.printWidth; ++x) {
                const std::uint8_t* p = &rows[3 * (y * print.printWidth + x)];
                const Rgb dot{p[0], p[1], p[2]};
                // Each dot has either the frame's colour, or the number's ink inside the middle
                // third.
                ASSERT_TRUE(dot == colour || (dot == ink && InMiddleThird(x, y, print)))
                    << "frame " << k << " at " << x << "," << y;
                // The whole ink mask, one entry per dot, is kept to compare with the earlier
                // frames' masks.
                number.push_back(dot == ink);
                if (dot == ink) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "frame " << k << " has no number";
        // As large as the middle third allows in one direction.
        EXPECT_TRUE(bottom - top + 1 == print.printHeight / 3 ||
                    right - left + 1 >= print.printWidth / 3 - 1)
            << "frame " << k;
        // This mask must differ from every earlier frame's mask, so no two numbers render alike.
        for (const std::vector<char>& other : numbers) {
            EXPECT_NE(other, number) << "frame " << k;
        }
        numbers.push_back(number);
        EXPECT_FALSE(ink == colour);
    }
}

// Clearly different: every two colours apart by at least 100 levels summed over the channels,
// and apart from white paper and black ink.
TEST(OrderChart, TheColoursStandApart) {
    const Rgb paper{255, 255, 255};
    const Rgb black{0, 0, 0};
    // Sum of absolute channel differences. For example, (255, 0, 0) against white is 0 + 255 + 255
    // = 510.
    const auto distance = [](const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int k = 0; k < kMaxOrderFrames; ++k) {
        const Rgb c = ColourOf(OrderFrameColour(k));
        EXPECT_GE(distance(c, paper), 100) << k;
        EXPECT_GE(distance(c, black), 100) << k;
        // Only lower indexes are compared, so each pair is checked once.
        for (int j = 0; j < k; ++j) {
            EXPECT_GE(distance(c, ColourOf(OrderFrameColour(j))), 100) << k << " and " << j;
        }
    }
}

TEST(OrderChart, TakesAMarginAroundTheChartUnchanged) {
    OrderChartSettings s = SettingsOf({"", 4, kLensVertical, 300, 300, 50.0, 0.25, false, false});
    const MemoryWriter plain = Draw(s);
    // 4 mm in inches, above the 2 mm that the refusal test below rejects.
    s.margin.marginInches = 4 / 25.4;
    const MemoryWriter framed = Draw(s);
    const std::int64_t m = 47;  // 4 mm at 300 dpi
    // The margin adds m rows above and m rows below.
    ASSERT_EQ(framed.rows, s.print.printHeight + 2 * m);
    for (std::int64_t y = 0; y < s.print.printHeight; ++y) {
        for (std::int64_t x = 0; x < s.print.printWidth; ++x) {
            // The plain chart, shifted by m in both directions, must appear unchanged inside the
            // margin.
            ASSERT_TRUE(framed.At(x + m, y + m) == plain.At(x, y)) << x << "," << y;
        }
    }
}

TEST(OrderChart, RefusesWhatItCannotDraw) {
    const OrderCase good{"", 4, kLensVertical, 300, 300, 50.0, 0.0, false, false};
    std::vector<std::pair<const char*, OrderChartSettings>> cases;
    // 0, 1 and 17 frames are each refused, while the 16-frame case above is drawn.
    for (int frames : {0, 1, 17}) {
        cases.emplace_back("frames", SettingsOf(good));
        cases.back().second.frames = frames;
    }
    cases.emplace_back("a part", SettingsOf(good));
    cases.back().second.print.part = {0, 0, 10, 10};
    cases.emplace_back("a margin under 3 mm", SettingsOf(good));
    cases.back().second.margin.marginInches = 2 / 25.4;
    cases.emplace_back("no lens pitch", SettingsOf(good));
    cases.back().second.print.lpi = 0;
    for (const auto& [what, settings] : cases) {
        EXPECT_FALSE(CheckOrderChart(settings).empty()) << what;
        // A one-dot writer is enough, because refused settings must leave it unfinished.
        MemoryWriter out(1);
        EXPECT_EQ(WriteOrderChart(settings, out).status, InterlaceResult::Status::kInvalid) << what;
        EXPECT_FALSE(out.finished);
    }
    // An accepted chart gives an empty reason.
    EXPECT_EQ(CheckOrderChart(SettingsOf(good)), "");
}

}  // namespace
