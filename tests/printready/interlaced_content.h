// Content like a real print's, for the row writer tests and benchmark: 8 smooth frames with mild
// noise, interlaced under vertical lenses of 60.12 LPI at 720 dpi (phase 0.3) and enlarged from
// 4000 pixels wide to the output's width, the noise with them (bilinear), as the sampler would.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace interlaced_content {

inline std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Row `y` of such a print of `width` x `height` dots, into `out` (3 * width bytes).
inline void InterlacedRow(std::int64_t width, std::int64_t height, std::int64_t y,
                          std::uint8_t* out) {
    const double frameWidth = 4000.0;
    const double scale = frameWidth / static_cast<double>(width);
    const double fy = (static_cast<double>(y) + 0.5) * scale - 0.5;
    const auto gy = static_cast<std::int64_t>(std::floor(fy));
    const double ty = fy - static_cast<double>(gy);
    const double v = fy / (static_cast<double>(height) * scale);
    for (std::int64_t x = 0; x < width; ++x) {
        const double lens = (static_cast<double>(x) + 0.5) * 60.12 / 720.0 + 0.3;
        const int k = static_cast<int>((lens - std::floor(lens)) * 8);
        const double fx = (static_cast<double>(x) + 0.5) * scale - 0.5;
        const auto gx = static_cast<std::int64_t>(std::floor(fx));
        const double tx = fx - static_cast<double>(gx);
        const double u = fx / frameWidth;
        const double d = (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5);
        const double base[3] = {40 + 170 * u + 4 * k, 30 + 180 * v - 3 * k, 200 - 300 * d + 5 * k};
        for (int c = 0; c < 3; ++c) {
            auto noise = [&](std::int64_t px, std::int64_t py) {
                const std::uint32_t key = static_cast<std::uint32_t>(px) * 0x9E3779B1U ^
                                          static_cast<std::uint32_t>(py) * 0x85EBCA77U ^
                                          static_cast<std::uint32_t>(k * 3 + c) * 0xC2B2AE3DU;
                return static_cast<double>(Hash(key) % 17) - 8.0;
            };
            const double n = (1 - ty) * ((1 - tx) * noise(gx, gy) + tx * noise(gx + 1, gy)) +
                             ty * ((1 - tx) * noise(gx, gy + 1) + tx * noise(gx + 1, gy + 1));
            const double value = std::min(255.0, std::max(0.0, base[c] + n));
            out[x * 3 + c] = static_cast<std::uint8_t>(value + 0.5);
        }
    }
}

inline std::vector<std::uint8_t> InterlacedRows(std::int64_t width, std::int64_t height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3));
    for (std::int64_t y = 0; y < height; ++y) {
        InterlacedRow(width, height, y, &rgb[static_cast<std::size_t>(y * width * 3)]);
    }
    return rgb;
}

}  // namespace interlaced_content
