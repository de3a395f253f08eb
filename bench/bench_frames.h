// What the print-ready benchmarks share: 8 textured frames of 4000 x 3000 in memory, different
// per frame, made once; and a stopwatch in seconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "image/dib_image.h"

namespace bench_frames {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 8;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline const std::vector<DibImagePtr>& Frames() {
    static const auto frames = [] {
        std::vector<DibImagePtr> made;
        for (int k = 0; k < kFrames; ++k) {
            made.emplace_back(DibImage::Create(kWidth, kHeight));
            for (int row = 0; row < kHeight; ++row) {
                std::uint8_t* p = made.back()->StoredRow(row);
                for (int x = 0; x < kWidth; ++x) {
                    p[3 * x] = static_cast<std::uint8_t>(x * 7 + row * 3 + k * 31);
                    p[3 * x + 1] = static_cast<std::uint8_t>((x ^ row) + k * 17);
                    p[3 * x + 2] = static_cast<std::uint8_t>(row * 5 - x + k * 59);
                }
            }
        }
        return made;
    }();
    return frames;
}

}  // namespace bench_frames
