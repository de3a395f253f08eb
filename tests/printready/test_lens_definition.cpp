// The interlacer against the lens mapping's definition, evaluated here independently in long
// double: frames of solid colours, so that every dot shows which frame (or mix) it took.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "printready/lens_mapping.h"
#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

// One run of the interlacer: the lens and print settings and the number of solid frames.
struct DefinitionCase {
    const char* name;
    LensDirection direction;
    double lpi;
    int dpiX;
    int dpiY;
    int frames;
    double phase;
    bool reverse;
    bool mirror;
    Sampling sampling;
};

// Makes gtest show a case by its name instead of its bytes.
void PrintTo(const DefinitionCase& c, std::ostream* os) {
    *os << c.name;
}

// Dots along the axis across the lenses: enough to span many lenses.
constexpr std::int64_t kLong = 900;  // dots along the lens axis
// Dots the other way; every one of them must match, since the frames are solid.
constexpr std::int64_t kShort = 7;

// The share of [a, b) each frame's strips cover, by walking the interval strip by strip.
std::vector<long double> Coverage(long double a, long double b, int frames, bool reverse) {
    std::vector<long double> share(frames, 0.0L);
    long double u = a;
    while (u < b) {
        long double boundary = (std::floor(u * frames) + 1) / frames;
        if (boundary <= u) {  // u * frames rounded down onto the boundary u already is
            boundary = (std::floor(u * frames) + 2) / frames;
        }
        const long double next = std::min(b, boundary);
        // The middle of a piece lies strictly inside one strip, so rounding at the piece's ends
        // cannot pick a neighbour.
        const long double middle = (u + next) / 2;
        const int strip =
            static_cast<int>(std::floor((middle - std::floor(middle)) * frames)) % frames;
        // Reversed, strip s shows frame frames-1-s.
        share[reverse ? frames - 1 - strip : strip] += (next - u) / (b - a);
        u = next;
    }
    return share;
}

class DefinitionTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionTest, EveryDotShowsTheFramesTheDefinitionGives) {
    const DefinitionCase& c = GetParam();
    const bool vertical = c.direction == kLensVertical;
    InterlaceSettings settings;
    settings.lpi = c.lpi;
    settings.dpiX = c.dpiX;
    settings.dpiY = c.dpiY;
    settings.direction = c.direction;
    settings.reverse = c.reverse;
    settings.phase = c.phase;
    settings.mirror = c.mirror;
    settings.sampling = c.sampling;
    // Vertical lenses lie side by side along x, so the long side is the print's width. Horizontal
    // lenses stack along y.
    settings.printWidth = vertical ? kLong : kShort;
    settings.printHeight = vertical ? kShort : kLong;
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < c.frames; ++k) {
        // The frame size does not matter, since every pixel of frame k is the same colour.
        frames.push_back(MakeFrame(6, 5, [k](int, int) { return SolidColour(k); }));
    }
    InterlaceResult result;
    const MemoryWriter out = RunOver(settings, frames, &result);
    ASSERT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    ASSERT_EQ(out.rows, settings.printHeight);
    ASSERT_TRUE(out.finished);

    // Lenses per dot across the lenses, using the dpi of that axis. For example, 60 / 720 = 1/12
    // of a lens per dot, so with 6 frames each strip is 2 dots.
    const long double step = static_cast<long double>(c.lpi) / (vertical ? c.dpiX : c.dpiY);
    int failures = 0;
    // Stops after five failures so a broken case does not flood the log.
    for (std::int64_t i = 0; i < kLong && failures < 5; ++i) {
        // Output dot i along the lens axis; mirrored, it shows print dot kLong - 1 - i.
        const std::int64_t dot = vertical && c.mirror ? kLong - 1 - i : i;
        // The dot covers [a, b) in lens units, shifted by the phase.
        const long double a = dot * step + c.phase;
        const long double b = (dot + 1) * step + c.phase;
        for (std::int64_t j = 0; j < kShort; ++j) {
            const Rgb got = vertical ? out.At(i, j) : out.At(j, i);
            if (c.sampling == Sampling::kNearest) {
                bool allowed = false;
                // Nearest: the dot must be one of the frames AllowedFrames gives for its centre.
                for (int k : AllowedFrames((a + b) / 2, c.frames, c.reverse)) {
                    allowed = allowed || got == SolidColour(k);
                }
                if (!allowed) {
                    ++failures;
                    ADD_FAILURE() << "dot " << i << " shows a frame the definition does not give";
                }
                continue;
            }
            // Blend: the expected colour is each frame's colour weighted by its share of the dot.
            // One level per channel is allowed for rounding.
            const std::vector<long double> share = Coverage(a, b, c.frames, c.reverse);
            long double mix[3] = {0, 0, 0};
            for (int k = 0; k < c.frames; ++k) {
                mix[0] += share[k] * SolidColour(k).r;
                mix[1] += share[k] * SolidColour(k).g;
                mix[2] += share[k] * SolidColour(k).b;
            }
            const int channels[3] = {got.r, got.g, got.b};
            for (int ch = 0; ch < 3; ++ch) {
                if (std::fabs(channels[ch] - mix[ch]) > 1.0L) {
                    ++failures;
                    ADD_FAILURE() << "dot " << i << " channel " << ch << ": " << channels[ch]
                                  << ", the mix is " << static_cast<double>(mix[ch]);
                }
            }
        }
    }
}

constexpr auto kV = kLensVertical;
constexpr auto kH = kLensHorizontal;
constexpr auto kNearest = Sampling::kNearest;
constexpr auto kBlend = Sampling::kBlend;

// Each case is reported under its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionTest,
    ::testing::Values(
        DefinitionCase{"WholeDotsPerStrip", kV, 60, 720, 720, 6, 0.0, false, false, kNearest},
        DefinitionCase{"FractionalPitchWithPhase", kV, 60.12, 720, 720, 8, 0.3, false, false,
                       kNearest},
        DefinitionCase{"ReversedFineDpi", kV, 74.87, 1200, 1200, 5, 0.77, true, false, kNearest},
        DefinitionCase{"Horizontal", kH, 47.3, 600, 600, 6, 0.5, false, false, kNearest},
        DefinitionCase{"TwoAxisVerticalUsesDx", kV, 60.12, 1440, 720, 8, 0.0, false, false,
                       kNearest},
        DefinitionCase{"TwoAxisHorizontalUsesDy", kH, 60.12, 1440, 720, 4, 0.2, false, false,
                       kNearest},
        DefinitionCase{"Mirrored", kV, 65.5, 720, 720, 7, 0.1, false, true, kNearest},
        DefinitionCase{"MirroredReversed", kV, 40.04, 300, 300, 3, 0.9, true, true, kNearest},
        DefinitionCase{"FewerDotsThanFrames", kV, 150.5, 600, 600, 7, 0.0, false, false, kNearest},
        DefinitionCase{"LensNarrowerThanADot", kV, 1000, 300, 300, 3, 0.4, false, false, kNearest},
        DefinitionCase{"OneFrame", kV, 60, 720, 720, 1, 0.5, false, false, kNearest},
        // Every centre falls on a strip boundary: either neighbour is allowed there.
        DefinitionCase{"CentresOnBoundaries", kV, 60, 720, 720, 6, 1.0 / 24, false, false,
                       kNearest},
        DefinitionCase{"BlendFractional", kV, 60.12, 720, 720, 8, 0.3, false, false, kBlend},
        DefinitionCase{"BlendHorizontalReversed", kH, 74.87, 600, 600, 5, 0.6, true, false, kBlend},
        DefinitionCase{"BlendMirroredTwoAxis", kV, 55.5, 1440, 360, 4, 0.05, false, true, kBlend},
        DefinitionCase{"BlendDotOverSeveralLenses", kV, 1000, 300, 300, 3, 0.4, false, false,
                       kBlend},
        DefinitionCase{"BlendFewerDotsThanFrames", kH, 150.5, 600, 600, 7, 0.9, false, false,
                       kBlend}),
    [](const ::testing::TestParamInfo<DefinitionCase>& info) { return info.param.name; });

// Whole dots under one lens, and at least one. For example, 720 / 60.12 is about 11.98, so 11; 300
// / 1000 = 0.3, still 1; and 9600 / 0.5 = 19200.
TEST(MostFramesCarried, WholeDotsUnderALens) {
    struct Case {
        double lpi;
        int dpi;
        int frames;
    };
    for (const Case& c : {Case{60, 720, 12}, Case{60.12, 720, 11}, Case{74.87, 1200, 16},
                          Case{50, 600, 12}, Case{1000, 300, 1}, Case{0.5, 9600, 19200}}) {
        EXPECT_EQ(MostFramesCarried(c.lpi, c.dpi), c.frames) << c.lpi << " LPI, " << c.dpi;
    }
}

}  // namespace
