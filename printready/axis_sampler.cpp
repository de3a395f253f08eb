/*
 * Turns the sampling rule into per-dot source taps: DotTaps gives a dot's pixels with exact
 * weights (two bilinear taps, or a box average when the axis shrinks by more than 2x), MaxTaps
 * bounds how many any dot takes, and BuildAxisFilter rounds them to integers and pads each dot to
 * that bound.
 */
#include "printready/axis_sampler.h"

#include <algorithm>
#include <cmath>

namespace printready {

namespace {

bool Averages(std::int64_t srcSize, std::int64_t outSize) {
    // Exactly 2x still samples bilinearly: 4 pixels to 2 dots gives 4 > 4, which is false.
    return srcSize > 2 * outSize;  // reduced by more than 2x
}

}  // namespace

void DotTaps(std::int64_t srcSize, std::int64_t outSize, std::int64_t dot,
             std::vector<SourceTap>& taps) {
    taps.clear();
    const double scale = static_cast<double>(srcSize) / static_cast<double>(outSize);
    const auto last = static_cast<std::int32_t>(srcSize - 1);
    if (!Averages(srcSize, outSize)) {
        // Example: 4 pixels to 2 dots puts dot 0 at 0.5 * 2 - 0.5 = 0.5, so pixels 0 and 1 take
        // 0.5 each.
        const double position = (static_cast<double>(dot) + 0.5) * scale - 0.5;
        const double base = std::floor(position);
        const double fraction = position - base;
        const auto left = static_cast<std::int64_t>(base);
        const auto clampPixel = [last](std::int64_t p) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, last));
        };
        const std::int32_t p0 = clampPixel(left);
        const std::int32_t p1 = clampPixel(left + 1);
        // Both taps clamp onto one pixel at an edge: 2 pixels to 4 dots puts dot 0 at -0.25, so
        // pixels -1 and 0 both become 0, and the dot takes weight 1.
        if (p0 == p1) {
            taps.push_back({p0, 1.0});
        } else {
            taps.push_back({p0, 1.0 - fraction});
            taps.push_back({p1, fraction});
        }
        return;
    }
    // The dot covers [dot * scale, (dot + 1) * scale) in pixel edges; pixel j covers [j, j + 1).
    const double begin = static_cast<double>(dot) * scale;
    const double end = static_cast<double>(dot + 1) * scale;
    const auto first = static_cast<std::int64_t>(std::floor(begin));
    // Example: 10 pixels to 3 dots, dot 1 spans 3.33 to 6.67, so pixels 3 to 6 take 0.2, 0.3, 0.3
    // and 0.2; stop is clamped to srcSize so no tap lies past the axis.
    const auto stop = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(end)), srcSize);
    for (std::int64_t j = first; j < stop; ++j) {
        const double covered =
            std::min(end, static_cast<double>(j + 1)) - std::max(begin, static_cast<double>(j));
        if (covered > 0.0) {
            taps.push_back({static_cast<std::int32_t>(j), covered / scale});
        }
    }
}

int MaxTaps(std::int64_t srcSize, std::int64_t outSize) {
    if (!Averages(srcSize, outSize)) {
        return 2;
    }
    // An interval of length scale touches at most ceil(scale) + 1 pixels.
    const double scale = static_cast<double>(srcSize) / static_cast<double>(outSize);
    // For 10 pixels to 3 dots this gives ceil(3.33) + 1 = 5.
    return static_cast<int>(std::ceil(scale)) + 1;
}

AxisFilter BuildAxisFilter(std::int64_t srcSize, std::int64_t outSize,
                           const std::vector<std::int64_t>& dots) {
    AxisFilter filter;
    filter.taps = MaxTaps(srcSize, outSize);
    filter.pixel.reserve(dots.size() * filter.taps);
    filter.weight.reserve(dots.size() * filter.taps);
    std::vector<SourceTap> taps;
    std::vector<int> weights;
    for (std::int64_t dot : dots) {
        DotTaps(srcSize, outSize, dot, taps);
        // Round each weight, then give what rounding lost or gained to the largest one, so that
        // a flat area stays exactly flat.
        weights.assign(taps.size(), 0);
        int total = 0;
        std::size_t largest = 0;
        for (std::size_t t = 0; t < taps.size(); ++t) {
            weights[t] = static_cast<int>(std::lround(taps[t].weight * kWeightOne));
            total += weights[t];
            if (taps[t].weight > taps[largest].weight) {
                largest = t;
            }
        }
        // Only the largest tap absorbs the rounding; on a tie the first of them does.
        weights[largest] += kWeightOne - total;
        for (int t = 0; t < filter.taps; ++t) {
            const bool real = t < static_cast<int>(taps.size());
            // Padding repeats the dot's last real pixel, so a padded tap still reads inside the
            // axis and adds nothing.
            filter.pixel.push_back(real ? taps[t].pixel : taps.back().pixel);
            filter.weight.push_back(static_cast<std::int16_t>(real ? weights[t] : 0));
        }
    }
    return filter;
}

}  // namespace printready
