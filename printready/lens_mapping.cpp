#include "printready/lens_mapping.h"

#include <algorithm>
#include <cmath>

namespace printready {

namespace {

// Shares below this are rounding noise at a strip boundary, not coverage.
constexpr double kNegligibleShare = 1e-12;

// The length of [0, u) that strip `strip` covers, over all lenses.
double StripCoverage(double u, int strip, int frames) {
    const double lenses = std::floor(u);
    const double width = 1.0 / frames;
    const double inLens = std::clamp(u - lenses - strip * width, 0.0, width);
    return lenses * width + inLens;
}

}  // namespace

int FrameAt(const LensGrid& grid, double u) {
    const double fraction = u - std::floor(u);
    // fraction < 1, but fraction * frames may round up to frames.
    const int strip = std::min(static_cast<int>(fraction * grid.frames), grid.frames - 1);
    return grid.reverse ? grid.frames - 1 - strip : strip;
}

int NearestFrame(const LensGrid& grid, std::int64_t dot) {
    // The centre (i + 1/2) * L / D + p, with one rounding in the product and one in the sum.
    const double centre =
        static_cast<double>(2 * dot + 1) * grid.lpi / (2.0 * grid.dpi) + grid.phase;
    return FrameAt(grid, centre);
}

void BlendShares(const LensGrid& grid, std::int64_t dot, std::vector<FrameShare>& shares) {
    shares.clear();
    const double step = grid.lpi / grid.dpi;
    const double a = static_cast<double>(dot) * step + grid.phase;
    const double b = static_cast<double>(dot + 1) * step + grid.phase;
    for (int k = 0; k < grid.frames; ++k) {
        const int strip = grid.reverse ? grid.frames - 1 - k : k;
        const double covered =
            StripCoverage(b, strip, grid.frames) - StripCoverage(a, strip, grid.frames);
        const double share = covered / (b - a);
        if (share > kNegligibleShare) {
            shares.push_back({k, share});
        }
    }
    double total = 0.0;
    for (const FrameShare& s : shares) {
        total += s.share;
    }
    for (FrameShare& s : shares) {
        s.share /= total;
    }
}

int MostFramesCarried(double lpi, int dpi) {
    // A small allowance so that 720 / 60 carries 12 frames even when the quotient lands just
    // below 12.
    const double dots = dpi / lpi;
    return std::max(1, static_cast<int>(std::floor(dots * (1.0 + 1e-12))));
}

}  // namespace printready
