// Integer scaling with the rounding every size and resolution computation of tavelin uses.
#pragma once

#include <cstdint>
#include <limits>

// number * numerator / denominator with a 64-bit intermediate, rounded to the nearest integer
// with halves away from zero. Returns -1 when the denominator is 0 or the result does not fit
// in a signed 32-bit integer.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

// A 64-bit intermediate brought back to int, clamped to the int range instead of wrapping.
inline int ClampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}
