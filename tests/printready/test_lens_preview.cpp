// The lens-effect preview against the interlacer's own output: from position t every lens must
// show the dot the print has under t (the frame there, at lens resolution), the strips' centres
// must show their frame everywhere on the print, and the reduced frames must be one value a lens.
#include "printready/lens_preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ostream>
#include <string>

#include "printready_fixtures.h"

namespace {

using namespace printready_test;
using printready::InterlaceSettings;
using printready::LensPreview;
using printready::Sampling;

// A print of `width` x `height` dots under lenses of `lpi` at `dpi` on both axes.
InterlaceSettings Print(double lpi, int dpi, std::int64_t width, std::int64_t height,
                        LensDirection direction = kLensVertical) {
    InterlaceSettings s;
    s.lpi = lpi;
    s.dpiX = s.dpiY = dpi;
    s.direction = direction;
    s.printWidth = width;
    s.printHeight = height;
    return s;
}

Rgb PreviewAt(const LensPreview& preview, const std::vector<std::uint8_t>& rgb, int x, int y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * preview.Width() + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The preview's pixel of lens `lens` at `along` values along the lenses.
Rgb LensValue(const LensPreview& preview, const std::vector<std::uint8_t>& rgb, bool vertical,
              int lens, int along) {
    return vertical ? PreviewAt(preview, rgb, lens, along) : PreviewAt(preview, rgb, along, lens);
}

std::string Show(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct GridCase {
    const char* name;
    LensDirection direction;
    double lpi;
    int dpi;
    double phase;
    bool reverse;
    bool mirror;
    Sampling sampling;
    int frames;
    std::int64_t acrossDots;  // the print across the lenses
};

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewGrid : public ::testing::TestWithParam<GridCase> {};

// Solid frames: each lens's colour names the frame it shows. The print is interlaced by the
// engine and read back the way it is seen (unflipped when mirrored).
TEST_P(PreviewGrid, EveryLensShowsThePrintsDotUnderThePosition) {
    const GridCase& c = GetParam();
    const bool vertical = c.direction == kLensVertical;
    InterlaceSettings s = Print(c.lpi, c.dpi, vertical ? c.acrossDots : 24,
                                vertical ? 24 : c.acrossDots, c.direction);
    s.phase = c.phase;
    s.reverse = c.reverse;
    s.mirror = c.mirror;
    s.sampling = c.sampling;
    s.threads = 1;
    const auto solidFrames = [&] {
        std::vector<std::unique_ptr<FrameSource>> frames;
        for (int k = 0; k < c.frames; ++k) {
            frames.push_back(MakeFrame(16, 16, [k](int, int) { return SolidColour(k); }));
        }
        return frames;
    };
    const MemoryWriter print = RunOver(s, solidFrames());
    ASSERT_TRUE(print.finished);
    std::string error;
    const auto preview = LensPreview::Build(s, Pointers(solidFrames()), error);
    ASSERT_TRUE(preview) << error;
    const double dotsPerLens = c.dpi / c.lpi;
    EXPECT_EQ(preview->Lenses(),
              static_cast<int>(std::ceil(c.acrossDots / dotsPerLens + c.phase - 1e-9)));

    std::vector<std::uint8_t> rgb;
    const auto dotUnder = [&](int lens, double t) {
        const double position = (lens + t - c.phase) * dotsPerLens;
        return position < 0 || position >= c.acrossDots ? std::int64_t{-1}
                                                        : static_cast<std::int64_t>(position);
    };
    // At the centre of strip k every lens on the print shows frame k (the last first when
    // reversed); lenses whose point lies off the print show white. (Blended, the dot there may
    // take some of the next strip: the engine comparison below covers it.)
    for (int k = 0; k < c.frames && c.sampling == Sampling::kNearest; ++k) {
        const double t = (k + 0.5) / c.frames;
        const int expected = c.reverse ? c.frames - 1 - k : k;
        EXPECT_EQ(preview->FrameSeen(t), expected);
        preview->Render(t, rgb);
        for (int n = 0; n < preview->Lenses(); ++n) {
            const Rgb want = dotUnder(n, t) < 0 ? Rgb{255, 255, 255} : SolidColour(expected);
            for (int a : {0, preview->Along() - 1}) {
                ASSERT_EQ(Show(LensValue(*preview, rgb, vertical, n, a)), Show(want))
                    << "strip " << k << " lens " << n;
            }
        }
    }
    // Anywhere across the lens, each lens shows the dot the engine put under that point.
    for (int step = 0; step < 37; ++step) {
        const double t = (step + 0.31) / 37;
        preview->Render(t, rgb);
        for (int n = 0; n < preview->Lenses(); ++n) {
            const std::int64_t dot = dotUnder(n, t);
            if (dot < 0) {
                continue;
            }
            const std::int64_t column = c.mirror ? s.printWidth - 1 - dot : dot;
            const Rgb printed = vertical ? print.At(column, 5) : print.At(5, dot);
            ASSERT_TRUE(Near(LensValue(*preview, rgb, vertical, n, 0), printed, 1))
                << "t " << t << " lens " << n << ": "
                << Show(LensValue(*preview, rgb, vertical, n, 0)) << " printed " << Show(printed);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PreviewGrid,
    ::testing::Values(
        GridCase{"Vertical", kLensVertical, 60, 720, 0.0, false, false, Sampling::kNearest, 4, 240},
        GridCase{"Horizontal", kLensHorizontal, 60, 720, 0.0, false, false, Sampling::kNearest, 4,
                 240},
        GridCase{"Phase", kLensVertical, 60, 720, 0.37, false, false, Sampling::kNearest, 4, 241},
        GridCase{"Reverse", kLensVertical, 60, 720, 0.0, true, false, Sampling::kNearest, 3, 240},
        GridCase{"Mirror", kLensVertical, 60, 720, 0.25, false, true, Sampling::kNearest, 4, 245},
        GridCase{"MirrorReversedHorizontal", kLensHorizontal, 50, 600, 0.6, true, true,
                 Sampling::kNearest, 3, 250},
        GridCase{"FractionalPitch", kLensVertical, 60.12, 720, 0.1, false, false,
                 Sampling::kNearest, 5, 300},
        GridCase{"Blend", kLensVertical, 61.3, 720, 0.2, false, false, Sampling::kBlend, 4, 300},
        GridCase{"BlendHorizontalReversed", kLensHorizontal, 45.5, 600, 0.8, true, false,
                 Sampling::kBlend, 5, 280}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// Frames whose pixels say where they are: the preview shows frame k reduced to one value a lens
// (the mean of the frame's pixels under the lens), on the print's lens grid with its phase.
TEST(LensPreview, ShowsEachFrameAtLensResolution) {
    for (const LensDirection direction : {kLensVertical, kLensHorizontal}) {
        for (const double phase : {0.0, 0.5}) {
            const bool vertical = direction == kLensVertical;
            // 8 dots a lens; the frames are as many pixels as dots.
            InterlaceSettings s = Print(90, 720, vertical ? 80 : 12, vertical ? 12 : 80, direction);
            s.phase = phase;
            // Pixel (across, along) of frame k: its frame, its position across, its position along.
            const auto value = [](int k, int across, int along) {
                return Rgb{static_cast<std::uint8_t>(60 * k), static_cast<std::uint8_t>(3 * across),
                           static_cast<std::uint8_t>(20 * along)};
            };
            std::vector<std::unique_ptr<FrameSource>> frames;
            for (int k = 0; k < 3; ++k) {
                frames.push_back(MakeFrame(
                    static_cast<int>(s.printWidth), static_cast<int>(s.printHeight),
                    [&, k](int x, int y) { return vertical ? value(k, x, y) : value(k, y, x); }));
            }
            std::string error;
            const auto preview = LensPreview::Build(s, Pointers(frames), error);
            ASSERT_TRUE(preview) << error;
            ASSERT_EQ(preview->Along(), 12);
            ASSERT_EQ(preview->Lenses(), phase == 0.0 ? 10 : 11);
            std::vector<std::uint8_t> rgb;
            for (int k = 0; k < 3; ++k) {
                preview->Render((k + 0.5) / 3, rgb);
                for (int n = 0; n < preview->Lenses(); ++n) {
                    // Lens n covers dots [8n - 8 phase, 8n + 8 - 8 phase) of the print.
                    const int first = std::max(0, static_cast<int>(8 * (n - phase)));
                    const int last = std::min(80, static_cast<int>(8 * (n + 1 - phase)));
                    int sum = 0;
                    for (int x = first; x < last; ++x) {
                        sum += 3 * x;
                    }
                    const int count = last - first;
                    const double point = 8 * (n + (k + 0.5) / 3 - phase);
                    for (int a = 0; a < 12; ++a) {
                        const Rgb want =
                            point < 0 || point >= 80
                                ? Rgb{255, 255, 255}
                                : Rgb{static_cast<std::uint8_t>(60 * k),
                                      static_cast<std::uint8_t>((sum + count / 2) / count),
                                      static_cast<std::uint8_t>(20 * a)};
                        ASSERT_EQ(Show(LensValue(*preview, rgb, vertical, n, a)), Show(want))
                            << (vertical ? "vertical" : "horizontal") << " phase " << phase
                            << " frame " << k << " lens " << n << " along " << a;
                    }
                }
            }
        }
    }
}

// A smaller frame lies on white at the top left of the largest, as the composite lays it.
TEST(LensPreview, SmallerFramesLieOnWhiteAtTheTopLeft) {
    const InterlaceSettings s = Print(60, 720, 240, 120);  // 20 lenses
    std::vector<std::unique_ptr<FrameSource>> frames;
    frames.push_back(MakeFrame(40, 20, [](int, int) { return SolidColour(0); }));
    frames.push_back(MakeFrame(20, 10, [](int, int) { return SolidColour(1); }));
    std::string error;
    const auto preview = LensPreview::Build(s, Pointers(frames), error);
    ASSERT_TRUE(preview) << error;
    ASSERT_EQ(preview->Width(), 20);
    ASSERT_EQ(preview->Height(), 20);
    std::vector<std::uint8_t> rgb;
    preview->Render(0.75, rgb);  // frame 1's strip
    EXPECT_EQ(Show(PreviewAt(*preview, rgb, 3, 3)), Show(SolidColour(1)));
    EXPECT_EQ(Show(PreviewAt(*preview, rgb, 15, 3)), Show(Rgb{255, 255, 255}));
    EXPECT_EQ(Show(PreviewAt(*preview, rgb, 3, 15)), Show(Rgb{255, 255, 255}));
    preview->Render(0.25, rgb);
    EXPECT_EQ(Show(PreviewAt(*preview, rgb, 15, 15)), Show(SolidColour(0)));
}

// A wide print keeps its true lens count; the values along the lenses give way to the memory
// bound, and the frame is read once whatever the print's size.
TEST(LensPreview, KeepsTheLensCountWithinTheMemoryBound) {
    const InterlaceSettings s = Print(40, 2400, 900000, 600000);  // 15000 lenses
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < 2; ++k) {
        frames.push_back(std::make_unique<CountingSource>(
            MakeFrame(3000, 2000, [k](int, int) { return SolidColour(k); })));
    }
    printready::LensPreviewLimits limits;
    limits.maxBytes = std::size_t{30} << 20;
    std::string error;
    const auto preview = LensPreview::Build(s, Pointers(frames), error, {}, limits);
    ASSERT_TRUE(preview) << error;
    EXPECT_EQ(preview->Lenses(), 15000);
    EXPECT_EQ(preview->Along(), static_cast<int>(limits.maxBytes / (2 * 3 * 15000)));
    EXPECT_NEAR(preview->WidthInches(), 375.0, 1e-9);
    EXPECT_NEAR(preview->HeightInches(), 250.0, 1e-9);
    for (const auto& frame : frames) {
        EXPECT_EQ(static_cast<CountingSource*>(frame.get())->rowsRead, 2000);
    }
    limits.maxBytes = 15000 * 3 * 2 - 1;  // not even one value along
    EXPECT_FALSE(LensPreview::Build(s, Pointers(frames), error, {}, limits));
    EXPECT_EQ(error, "too many lenses to preview");
}

TEST(LensPreview, RefusesBadSettingsUnreadableFramesAndACancel) {
    const InterlaceSettings s = Print(60, 720, 120, 60);
    const auto frames = [] {
        std::vector<std::unique_ptr<FrameSource>> made;
        made.push_back(MakeFrame(12, 6, [](int, int) { return SolidColour(0); }));
        made.push_back(std::make_unique<CountingSource>(
            MakeFrame(12, 6, [](int, int) { return SolidColour(1); }), 3));
        return made;
    };
    std::string error;
    InterlaceSettings bad = s;
    bad.phase = 1.0;
    EXPECT_FALSE(LensPreview::Build(bad, Pointers(frames()), error));
    EXPECT_EQ(error, "the phase is not at least 0 and below 1");
    EXPECT_FALSE(LensPreview::Build(s, {}, error));
    EXPECT_EQ(error, "no frames");

    EXPECT_FALSE(LensPreview::Build(s, Pointers(frames()), error));
    EXPECT_EQ(error, "frame 2: truncated data");

    std::atomic<bool> cancel{false};
    std::int64_t last = 0;
    printready::InterlaceControl control;
    control.cancel = &cancel;
    control.progress = [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 6);  // the canvas rows, all frames reduced side by side
        last = done;
        cancel = done >= 3;
    };
    std::vector<std::unique_ptr<FrameSource>> good;
    good.push_back(MakeFrame(12, 6, [](int, int) { return SolidColour(0); }));
    good.push_back(MakeFrame(12, 6, [](int, int) { return SolidColour(1); }));
    EXPECT_FALSE(LensPreview::Build(s, Pointers(good), error, control));
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(last, 3);
}

}  // namespace
