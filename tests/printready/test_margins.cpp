// The margin around a print: the image inside byte for byte the print without a margin, every
// margin dot (alignment bars, crop marks, paper) against the definition evaluated here, the bleed
// continuing the lens grid and the frames' edges, and the margins that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "printready/marks.h"
#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

struct MarginCase {
    const char* name;
    LensDirection direction;
    int dpiX;
    int dpiY;
    std::int64_t width;  // the print in dots
    std::int64_t height;
    int frames;
    double phase;
    bool reverse;
    bool mirror;
    Sampling sampling;
    double marginMm;
    double bleedMm;
};

void PrintTo(const MarginCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kLpi = 31.7;

InterlaceSettings SettingsOf(const MarginCase& c) {
    InterlaceSettings s;
    s.lpi = kLpi;
    s.dpiX = c.dpiX;
    s.dpiY = c.dpiY;
    s.direction = c.direction;
    s.phase = c.phase;
    s.reverse = c.reverse;
    s.mirror = c.mirror;
    s.sampling = c.sampling;
    s.printWidth = c.width;
    s.printHeight = c.height;
    return s;
}

MarginSettings MarginOf(const MarginCase& c) {
    MarginSettings m;
    m.marginInches = c.marginMm / 25.4;
    m.bleedInches = c.bleedMm / 25.4;
    return m;
}

// round(mm / 25.4 * dpi), halves up.
std::int64_t Mm(double mm, int dpi) {
    return static_cast<std::int64_t>(std::floor(mm / 25.4L * dpi + 0.5L));
}

// round(percent / 100 * value) for the bars' rows.
std::int64_t Percent(std::int64_t value, int percent) {
    return static_cast<std::int64_t>(std::floor(percent / 100.0L * value + 0.5L));
}

std::vector<std::unique_ptr<FrameSource>> SolidFrames(int count) {
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back(MakeFrame(23, 17, [k](int, int) { return SolidColour(k); }));
    }
    return frames;
}

std::vector<std::unique_ptr<FrameSource>> TelltaleFrames(int count) {
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back(MakeFrame(23, 17, [k](int x, int y) { return Telltale(k, x, y); }));
    }
    return frames;
}

// The print in its margin, with the sizes the definition gives.
struct Framed {
    MemoryWriter out;
    std::int64_t mx, my, bx, by, width, height;
};

Framed RunFramed(const MarginCase& c, const std::vector<std::unique_ptr<FrameSource>>& frames) {
    const std::int64_t mx = Mm(c.marginMm, c.dpiX);
    const std::int64_t my = Mm(c.marginMm, c.dpiY);
    Framed f{MemoryWriter(c.width + 2 * mx),
             mx,
             my,
             Mm(c.bleedMm, c.dpiX),
             Mm(c.bleedMm, c.dpiY),
             c.width + 2 * mx,
             c.height + 2 * my};
    const InterlaceResult result =
        InterlaceWithMargin(SettingsOf(c), MarginOf(c), Pointers(frames), f.out);
    EXPECT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    EXPECT_TRUE(f.out.finished);
    EXPECT_EQ(f.out.rows, f.height);
    return f;
}

// What the definition allows at margin dot (x, y): black (true), white (false), or either where
// a bar's dot lies within 1e-6 lens of a strip boundary.
std::vector<bool> AllowedInk(const MarginCase& c, const Framed& f, std::int64_t x, std::int64_t y) {
    // Everything is symmetric but the bars' pattern: fold the dot into the top-left quarter.
    const std::int64_t xm = std::min(x, f.width - 1 - x);
    const std::int64_t ym = std::min(y, f.height - 1 - y);
    const std::int64_t fx = f.mx - f.bx;  // the margin left outside the bleed
    const std::int64_t fy = f.my - f.by;
    const std::int64_t rows = std::max<std::int64_t>(1, std::lround(c.dpiY / 300.0));
    const std::int64_t columns = std::max<std::int64_t>(1, std::lround(c.dpiX / 300.0));
    if ((ym >= f.my && ym < f.my + rows && xm < fx - Mm(1, c.dpiX)) ||
        (xm >= f.mx && xm < f.mx + columns && ym < fy - Mm(1, c.dpiY))) {
        return {true};  // a crop mark
    }
    const bool vertical = c.direction == kLensVertical;
    const std::int64_t across = vertical ? ym : xm;
    const std::int64_t free = vertical ? fy : fx;
    const int dpi = vertical ? c.dpiX : c.dpiY;
    const std::int64_t side = vertical ? c.width : c.height;
    std::int64_t i = vertical ? x - f.mx : y - f.my;
    if (across < free - Percent(free, 65) || across >= free - Percent(free, 20) || i < Mm(3, dpi) ||
        i >= side - Mm(3, dpi)) {
        return {false};
    }
    if (vertical && c.mirror) {
        i = c.width - 1 - i;
    }
    std::vector<bool> allowed;
    for (int strip : AllowedFrames((i + 0.5L) * kLpi / dpi + c.phase, c.frames, false)) {
        allowed.push_back(strip == 0);
    }
    return allowed;
}

class MarginTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(MarginTest, TheImageInsideIsThePrintWithoutMargin) {
    const MarginCase& c = GetParam();
    const Framed f = RunFramed(c, TelltaleFrames(c.frames));
    const MemoryWriter plain = RunOver(SettingsOf(c), TelltaleFrames(c.frames));
    for (std::int64_t y = 0; y < c.height; ++y) {
        const std::size_t at = 3 * static_cast<std::size_t>((y + f.my) * f.width + f.mx);
        ASSERT_TRUE(std::equal(plain.bytes.begin() + 3 * y * c.width,
                               plain.bytes.begin() + 3 * (y + 1) * c.width,
                               f.out.bytes.begin() + at))
            << "row " << y;
    }
}

TEST_P(MarginTest, EveryMarginDotIsABarACropMarkOrPaper) {
    const MarginCase& c = GetParam();
    const Framed f = RunFramed(c, SolidFrames(c.frames));
    int black = 0;
    for (std::int64_t y = 0; y < f.height; ++y) {
        for (std::int64_t x = 0; x < f.width; ++x) {
            const bool inImage = x >= f.mx - f.bx && x < f.mx + c.width + f.bx &&
                                 y >= f.my - f.by && y < f.my + c.height + f.by;
            if (inImage) {
                continue;
            }
            const Rgb dot = f.out.At(x, y);
            ASSERT_TRUE(dot == Rgb{} || dot == (Rgb{255, 255, 255})) << x << "," << y;
            const std::vector<bool> allowed = AllowedInk(c, f, x, y);
            const bool isBlack = dot == Rgb{};
            black += isBlack;
            ASSERT_NE(std::find(allowed.begin(), allowed.end(), isBlack), allowed.end())
                << (isBlack ? "black" : "white") << " at " << x << "," << y;
        }
    }
    EXPECT_GT(black, 0);
}

// Laid on straight, the bar turns one tone at once: it is black just where the image's first row
// (first column, for horizontal lenses) shows the frame of every lens's strip 0.
TEST_P(MarginTest, TheBarsAreBlackWhereTheImageShowsStripZero) {
    const MarginCase& c = GetParam();
    if (c.sampling == Sampling::kBlend) {
        return;  // a mixed dot belongs to no one strip
    }
    const Framed f = RunFramed(c, SolidFrames(c.frames));
    const Rgb stripZero = SolidColour(c.reverse ? c.frames - 1 : 0);
    const bool vertical = c.direction == kLensVertical;
    const std::int64_t free = vertical ? f.my - f.by : f.mx - f.bx;
    const std::int64_t bar = free - Percent(free, 65);  // a row (column) inside the bar
    const std::int64_t inset = Mm(3, vertical ? c.dpiX : c.dpiY);
    int matched = 0;
    for (std::int64_t i = inset; i < (vertical ? c.width : c.height) - inset; ++i) {
        const Rgb marked = vertical ? f.out.At(f.mx + i, bar) : f.out.At(bar, f.my + i);
        const Rgb shown = vertical ? f.out.At(f.mx + i, f.my) : f.out.At(f.mx, f.my + i);
        ASSERT_EQ(marked == Rgb{}, shown == stripZero) << "dot " << i;
        matched += shown == stripZero;
    }
    EXPECT_GT(matched, 0);
}

// The bleed goes on with the lens grid, each frame showing its edge: with solid frames every bled
// dot has the colour of its strip's frame; with telltale frames the bled rows (columns, for
// horizontal lenses) repeat the print's edge.
TEST_P(MarginTest, TheBleedContinuesTheLensGridAndTheFramesEdges) {
    const MarginCase& c = GetParam();
    if (c.bleedMm == 0.0 || c.sampling == Sampling::kBlend) {
        return;
    }
    const bool vertical = c.direction == kLensVertical;
    const Framed solid = RunFramed(c, SolidFrames(c.frames));
    const Framed telltale = RunFramed(c, TelltaleFrames(c.frames));
    for (std::int64_t y = solid.my - solid.by; y < solid.my + c.height + solid.by; ++y) {
        for (std::int64_t x = solid.mx - solid.bx; x < solid.mx + c.width + solid.bx; ++x) {
            const std::int64_t px = x - solid.mx;  // the print's column and row
            const std::int64_t py = y - solid.my;
            if (px >= 0 && px < c.width && py >= 0 && py < c.height) {
                continue;
            }
            std::int64_t i = vertical ? px : py;
            i = vertical && c.mirror ? c.width - 1 - i : i;
            const int dpi = vertical ? c.dpiX : c.dpiY;
            bool allowed = false;
            for (int k : AllowedFrames((i + 0.5L) * kLpi / dpi + c.phase, c.frames, c.reverse)) {
                allowed = allowed || solid.out.At(x, y) == SolidColour(k);
            }
            ASSERT_TRUE(allowed) << "bled dot " << px << "," << py;
            // Across the strips the frames change; along them the edge repeats.
            const std::int64_t ex = vertical ? x : std::clamp(x, solid.mx, solid.mx + c.width - 1);
            const std::int64_t ey = vertical ? std::clamp(y, solid.my, solid.my + c.height - 1) : y;
            if (vertical ? (px >= 0 && px < c.width) : (py >= 0 && py < c.height)) {
                ASSERT_TRUE(telltale.out.At(x, y) == telltale.out.At(ex, ey))
                    << "bled dot " << px << "," << py;
            }
        }
    }
}

// Cuts from 0 to `size`: inside the margin, at the bleed, across the print and a sliver at the end.
std::vector<std::int64_t> Cuts(std::int64_t size, std::int64_t margin, std::int64_t bleed) {
    std::vector<std::int64_t> cuts = {
        0, std::max<std::int64_t>(1, margin / 2), margin - bleed + 3, size / 2, size - 2, size};
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The output made a window at a time (as pages are printed) is the whole, dot for dot: windows
// of margin alone, windows across the bleed's edge and windows within the print.
TEST_P(MarginTest, WindowsPutTogetherAreTheWhole) {
    const MarginCase& c = GetParam();
    const Framed f = RunFramed(c, TelltaleFrames(c.frames));
    const std::vector<std::int64_t> xs = Cuts(f.width, f.mx, f.bx);
    const std::vector<std::int64_t> ys = Cuts(f.height, f.my, f.by);
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const DotRect window{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            MemoryWriter piece(window.width);
            const InterlaceResult result = InterlaceWindow(
                SettingsOf(c), MarginOf(c), Pointers(TelltaleFrames(c.frames)), window, piece);
            ASSERT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
            ASSERT_TRUE(piece.finished);
            ASSERT_EQ(piece.rows, window.height);
            for (std::int64_t y = 0; y < window.height; ++y) {
                const auto whole =
                    f.out.bytes.begin() + 3 * ((window.top + y) * f.width + window.left);
                ASSERT_TRUE(std::equal(whole, whole + 3 * window.width,
                                       piece.bytes.begin() + 3 * y * window.width))
                    << "window " << window.left << "," << window.top << " row " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarginTest,
    ::testing::Values(MarginCase{"vertical", kLensVertical, 300, 300, 170, 110, 3, 0.3, false,
                                 false, Sampling::kNearest, 5.0, 0.0},
                      MarginCase{"vertical_mirrored_reversed_bled", kLensVertical, 300, 300, 170,
                                 110, 3, 0.3, true, true, Sampling::kNearest, 5.0, 1.5},
                      MarginCase{"horizontal_bled", kLensHorizontal, 300, 300, 120, 170, 4, 0.7,
                                 false, false, Sampling::kNearest, 6.0, 2.0},
                      MarginCase{"horizontal_mirrored_least_margin", kLensHorizontal, 300, 600, 100,
                                 300, 2, 0.0, false, true, Sampling::kNearest, 3.0, 0.0},
                      MarginCase{"two_axes_blend_bled", kLensVertical, 600, 300, 260, 90, 3, 0.5,
                                 false, false, Sampling::kBlend, 4.0, 1.0},
                      MarginCase{"thick_marks", kLensVertical, 900, 900, 400, 200, 5, 0.1, false,
                                 false, Sampling::kNearest, 3.5, 0.5}),
    [](const ::testing::TestParamInfo<MarginCase>& info) { return info.param.name; });

// Without a margin a window is a piece of the written part: of a test crop, a piece of the crop.
// A window reaching out of the output is refused before anything is written.
TEST(Margin, WindowsOfAPrintWithoutMarginAndWindowsOutside) {
    const MarginCase c{"",   kLensVertical,    300, 300, 170, 110, 3, 0.3, false,
                       true, Sampling::kBlend, 0.0, 0.0};
    InterlaceSettings crop = SettingsOf(c);
    crop.part = {20, 10, 100, 60};
    const MemoryWriter whole = RunOver(crop, TelltaleFrames(3));
    MemoryWriter piece(30);
    const InterlaceResult result =
        InterlaceWindow(crop, MarginOf(c), Pointers(TelltaleFrames(3)), {65, 25, 30, 35}, piece);
    ASSERT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    for (std::int64_t y = 0; y < 35; ++y) {
        for (std::int64_t x = 0; x < 30; ++x) {
            ASSERT_TRUE(piece.At(x, y) == whole.At(65 + x, 25 + y)) << x << "," << y;
        }
    }
    const MarginCase framed{"",    kLensVertical,      300, 300, 170, 110, 3, 0.3, false,
                            false, Sampling::kNearest, 5.0, 1.0};
    const std::int64_t width = 170 + 2 * Mm(5.0, 300);
    for (const auto& [settings, margin] :
         {std::pair{crop, MarginOf(c)}, std::pair{SettingsOf(framed), MarginOf(framed)}}) {
        const std::int64_t right = settings.part.width != 0 ? 100 : width;
        for (const DotRect& outside : {DotRect{right - 5, 0, 6, 10}, DotRect{-1, 0, 5, 5},
                                       DotRect{0, 0, 5, -1}, DotRect{0, 300, 5, 5}}) {
            MemoryWriter out(1);
            const InterlaceResult refused =
                InterlaceWindow(settings, margin, Pointers(TelltaleFrames(3)), outside, out);
            EXPECT_EQ(refused.status, InterlaceResult::Status::kInvalid)
                << outside.left << "," << outside.top;
            EXPECT_EQ(out.rows, 0);
            EXPECT_FALSE(out.finished);
        }
    }
}

TEST(Margin, RefusesWhatLeavesTheMarksNoRoom) {
    struct Case {
        double marginMm, bleedMm;
        bool accepted;
    };
    const Case cases[] = {
        {0.0, 0.0, true},     {3.0, 0.0, true},    {2.99, 0.0, false}, {0.1, 0.0, false},
        {-3.0, 0.0, false},   {8.0, 5.0, true},    {8.0, 5.01, false}, {0.0, 1.0, false},
        {3.0, 0.0001, false}, {20.0, -1.0, false},
    };
    for (const Case& c : cases) {
        MarginSettings m;
        m.marginInches = c.marginMm / 25.4;
        m.bleedInches = c.bleedMm / 25.4;
        EXPECT_EQ(CheckMargin(m).empty(), c.accepted) << c.marginMm << " " << c.bleedMm;
    }
    // 0.3 cm is 3 mm, whatever the rounding of the conversion.
    MarginSettings cm;
    cm.marginInches = 0.3 / 2.54;
    EXPECT_EQ(CheckMargin(cm), "");
    cm.marginInches = 0.8 / 2.54;
    cm.bleedInches = 0.5 / 2.54;
    EXPECT_EQ(CheckMargin(cm), "");
}

TEST(Margin, RefusedOrFailedRunsLeaveTheWriterUnfinished) {
    const MarginCase c{"",    kLensVertical,      300, 300, 170, 110, 3, 0.3, false,
                       false, Sampling::kNearest, 5.0, 0.0};
    // A part of the print has no margin; a margin beyond the engine's sides is refused.
    InterlaceSettings part = SettingsOf(c);
    part.part = {0, 0, 10, 10};
    MarginSettings huge;
    huge.marginInches = 5000.0;
    for (const auto& [settings, margin] :
         {std::pair{part, MarginOf(c)}, std::pair{SettingsOf(c), huge}}) {
        MemoryWriter out(1);
        const InterlaceResult result =
            InterlaceWithMargin(settings, margin, Pointers(SolidFrames(3)), out);
        EXPECT_EQ(result.status, InterlaceResult::Status::kInvalid);
        EXPECT_EQ(out.rows, 0);
        EXPECT_FALSE(out.finished);
    }
    // The interlacer writes past the print only as far as the bleed it is told of.
    InterlaceSettings bled = SettingsOf(c);
    bled.bleedX = 2;
    for (const DotRect& rect : {DotRect{-2, 0, 174, 110}, DotRect{-3, 0, 10, 10},
                                DotRect{0, -1, 10, 10}, DotRect{165, 0, 8, 10}}) {
        bled.part = rect;
        InterlaceResult result;
        RunOver(bled, SolidFrames(3), &result);
        EXPECT_EQ(result.status == InterlaceResult::Status::kDone, rect.width == 174)
            << rect.left << "," << rect.top << " " << rect.width;
    }
    // A writer that fails in the top margin stops the run there.
    MemoryWriter failing(c.width + 2 * Mm(c.marginMm, c.dpiX));
    failing.failAtRow = 5;
    const InterlaceResult result =
        InterlaceWithMargin(SettingsOf(c), MarginOf(c), Pointers(SolidFrames(3)), failing);
    EXPECT_EQ(result.status, InterlaceResult::Status::kWriterFailed);
    EXPECT_EQ(result.error, "disk full");
    EXPECT_FALSE(failing.finished);
}

}  // namespace
