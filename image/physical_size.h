#pragma once

#include <cstdint>

// The size a saved image is to print at, in hundredths of a millimetre (1 mm = 100,
// 1 inch = 2540). 0 along an axis means no size is set there and no resolution is recorded.
struct PhysicalSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
