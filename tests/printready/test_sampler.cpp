// The sampler: a frame's colour at dot (x, y) is taken at pixel position ((x + 0.5) * Ws / Wout -
// 0.5, (y + 0.5) * Hs / Hout - 0.5), bilinear with the edges clamped, and averaged over the area
// a dot covers where the frame is reduced by more than 2x. One frame, so every dot is sampled.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

// The pixels and weights behind one dot along one axis, straight from the definition.
std::vector<std::pair<int, double>> Weights(int src, int out, int dot) {
    std::vector<std::pair<int, double>> weights;
    const double scale = static_cast<double>(src) / out;
    if (src > 2 * out) {
        for (int j = 0; j < src; ++j) {
            const double overlap =
                std::min((dot + 1) * scale, j + 1.0) - std::max(dot * scale, 1.0 * j);
            if (overlap > 0) {
                weights.push_back({j, overlap / scale});
            }
        }
        return weights;
    }
    const double position = (dot + 0.5) * scale - 0.5;
    const int left = static_cast<int>(std::floor(position));
    const double f = position - left;
    weights.push_back({std::clamp(left, 0, src - 1), 1 - f});
    weights.push_back({std::clamp(left + 1, 0, src - 1), f});
    return weights;
}

using Pattern = Rgb (*)(int x, int y);

Rgb Ramp(int x, int y) {
    return {static_cast<std::uint8_t>(20 * x + 5), static_cast<std::uint8_t>(250 - 9 * y),
            static_cast<std::uint8_t>((x * x + 3 * y) % 256)};
}
Rgb ColumnStripes(int x, int) {
    const std::uint8_t v = x % 2 ? 255 : 0;
    return {v, v, static_cast<std::uint8_t>(255 - v)};
}
Rgb RowStripes(int x, int y) {
    return ColumnStripes(y, x);
}
Rgb Noise(int x, int y) {
    const unsigned h = (x * 73856093u) ^ (y * 19349663u);
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(h >> 16)};
}

struct SamplerCase {
    const char* name;
    int frameWidth, frameHeight;
    std::int64_t printWidth, printHeight;
    Pattern pattern;
};

void PrintTo(const SamplerCase& c, std::ostream* os) {
    *os << c.name;
}

class SamplerTest : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(SamplerTest, EveryDotIsTheDefinitionsSampleWithinOneLevel) {
    const SamplerCase& c = GetParam();
    for (LensDirection direction : {kLensVertical, kLensHorizontal}) {
        InterlaceSettings settings;
        settings.lpi = 60.12;
        settings.dpiX = settings.dpiY = 720;
        settings.direction = direction;
        settings.printWidth = c.printWidth;
        settings.printHeight = c.printHeight;
        std::vector<std::unique_ptr<FrameSource>> frames;
        frames.push_back(MakeFrame(c.frameWidth, c.frameHeight, c.pattern));
        InterlaceResult result;
        const MemoryWriter out = RunOver(settings, frames, &result);
        ASSERT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;

        int failures = 0;
        for (int y = 0; y < c.printHeight && failures < 5; ++y) {
            const auto wy = Weights(c.frameHeight, static_cast<int>(c.printHeight), y);
            for (int x = 0; x < c.printWidth; ++x) {
                const auto wx = Weights(c.frameWidth, static_cast<int>(c.printWidth), x);
                double expected[3] = {0, 0, 0};
                for (const auto& [row, rowWeight] : wy) {
                    for (const auto& [column, columnWeight] : wx) {
                        const Rgb p = c.pattern(column, row);
                        expected[0] += rowWeight * columnWeight * p.r;
                        expected[1] += rowWeight * columnWeight * p.g;
                        expected[2] += rowWeight * columnWeight * p.b;
                    }
                }
                const Rgb got = out.At(x, y);
                const int channels[3] = {got.r, got.g, got.b};
                for (int ch = 0; ch < 3; ++ch) {
                    if (std::fabs(channels[ch] - expected[ch]) > 1.0) {
                        ++failures;
                        ADD_FAILURE() << "dot (" << x << ", " << y << ") channel " << ch << ": "
                                      << channels[ch] << ", expected " << expected[ch];
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplerTest,
    ::testing::Values(SamplerCase{"EnlargedRamp", 10, 8, 37, 29, Ramp},
                      SamplerCase{"Reduced1_5xIsBilinear", 30, 24, 20, 16, Noise},
                      SamplerCase{"Reduced2xIsBilinear", 30, 24, 15, 12, Noise},
                      SamplerCase{"Reduced3xStripesAcross", 90, 9, 30, 20, ColumnStripes},
                      SamplerCase{"Reduced3xStripesDown", 9, 90, 20, 30, RowStripes},
                      SamplerCase{"ReducedUnevenly", 100, 77, 29, 10, Noise},
                      SamplerCase{"EnlargedAcrossReducedDown", 8, 60, 21, 15, Noise},
                      SamplerCase{"OnePixelFrame", 1, 1, 5, 4, Ramp},
                      SamplerCase{"Unchanged", 12, 7, 12, 7, Noise}),
    [](const ::testing::TestParamInfo<SamplerCase>& info) { return info.param.name; });

// Stripes one pixel wide, reduced 3x: every dot covers one or two of the three bright pixels, so
// it is a third or two thirds bright. Point sampling would give black, white or a mid grey that
// moves with the phase of the stripes, the moiré the averaging prevents.
TEST(SamplerStripes, ReducedThreeTimesAveragesInsteadOfAliasing) {
    InterlaceSettings settings;
    settings.lpi = 50;
    settings.dpiX = settings.dpiY = 600;
    settings.printWidth = 40;
    settings.printHeight = 3;
    std::vector<std::unique_ptr<FrameSource>> frames;
    frames.push_back(MakeFrame(120, 3, ColumnStripes));
    const MemoryWriter out = RunOver(settings, frames);
    ASSERT_EQ(out.rows, 3);
    for (int x = 0; x < 40; ++x) {
        const int r = out.At(x, 1).r;
        EXPECT_TRUE(std::abs(r - 85) <= 1 || std::abs(r - 170) <= 1) << "dot " << x << ": " << r;
    }
}

}  // namespace
