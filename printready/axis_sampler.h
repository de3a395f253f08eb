// How a frame is sampled along one axis for the print: output dot x takes the frame at pixel
// position (x + 0.5) * S / O - 0.5 (S source pixels, O dots), bilinear with the edges clamped;
// where the frame is reduced by more than 2x, the mean over the pixels the dot covers, so that
// fine detail averages out instead of aliasing. Rows and columns are filtered one after the
// other with the same rule.
#pragma once

#include <cstdint>
#include <vector>

namespace printready {

// Weights are integers in units of 1 / kWeightOne: exact enough for 8-bit output, and no
// division per dot.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

struct SourceTap {
    std::int32_t pixel = 0;
    double weight = 0.0;
};

// The pixels behind dot `dot` of `outSize` from a frame axis of `srcSize` pixels and their exact
// weights, adding up to 1 (`taps` is overwritten).
void DotTaps(std::int64_t srcSize, std::int64_t outSize, std::int64_t dot,
             std::vector<SourceTap>& taps);

// The taps of a list of dots in integer form. Every dot has the same number of taps (`taps`),
// padded with weight 0 on a valid pixel, so that the inner loops have a fixed length.
struct AxisFilter {
    int taps = 0;
    std::vector<std::int32_t> pixel;   // dots x taps, ascending within a dot
    std::vector<std::int16_t> weight;  // dots x taps, each dot's weights add up to kWeightOne

    std::size_t Size() const { return taps == 0 ? 0 : pixel.size() / taps; }
};

AxisFilter BuildAxisFilter(std::int64_t srcSize, std::int64_t outSize,
                           const std::vector<std::int64_t>& dots);

// The largest number of taps any dot of `outSize` takes from `srcSize` pixels: how many source
// rows the vertical filter needs at once.
int MaxTaps(std::int64_t srcSize, std::int64_t outSize);

}  // namespace printready
