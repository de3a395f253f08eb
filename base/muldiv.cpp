/*
 * Computes number * numerator / denominator through unsigned 64-bit magnitudes. The sign is worked
 * out separately and put back after a rounded division.
 */
#include "base/muldiv.h"

#include <cstdlib>
#include <limits>

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    // |product| < 2^62 and |denominator| <= 2^31, so the magnitudes fit in unsigned 64 bits.
    const std::uint64_t n =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t d =
        denominator < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                        : static_cast<std::uint64_t>(denominator);
    // Adding half the divisor rounds halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, -7 *
    // 1 / 2 gives -4, and 5 * 1 / 3 gives 2.
    const std::uint64_t q = (n + d / 2) / d;
    const std::int64_t result =
        negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
    if (result > std::numeric_limits<std::int32_t>::max() ||
        result < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(result);
}
