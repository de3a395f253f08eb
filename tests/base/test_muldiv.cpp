// MulDiv: the 64-bit product divided and rounded to the nearest integer, halves away from zero
// in both signs; -1 for a zero divisor or a result outside 32 bits.
#include <gtest/gtest.h>

#include <climits>

#include "base/muldiv.h"

namespace {

struct MulDivCase {
    std::int32_t number;
    std::int32_t numerator;
    std::int32_t denominator;
    std::int32_t expected;
};

void PrintTo(const MulDivCase& c, std::ostream* out) {
    *out << "MulDiv(" << c.number << ", " << c.numerator << ", " << c.denominator
         << ") = " << c.expected;
}

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, Rounds) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MulDivTest,
    ::testing::Values(
        // Halves go away from zero, whatever carries the sign.
        MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{1, -1, 2, -1},
        MulDivCase{1, 1, -2, -1}, MulDivCase{-1, -1, -2, -1}, MulDivCase{5, 1, 2, 3},
        MulDivCase{-5, 1, 2, -3}, MulDivCase{-7, 1, -2, 4},
        // Below and above a half.
        MulDivCase{1, 1, 3, 0}, MulDivCase{2, 1, 3, 1}, MulDivCase{-1, 1, 3, 0},
        MulDivCase{-2, 1, 3, -1}, MulDivCase{7, 1, 5, 1}, MulDivCase{8, 1, 5, 2},
        // The product does not fit 32 bits, the result does.
        MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        MulDivCase{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, MulDivCase{100000, 100000, 1000, 10000000},
        MulDivCase{INT_MIN, 1, 1, INT_MIN},
        // Resolutions as the writers compute them (pixels per metre, dots per centimetre).
        MulDivCase{3000, 100000, 25400, 11811}, MulDivCase{2000, 100000, 16933, 11811},
        MulDivCase{3000, 1000, 25400, 118}, MulDivCase{500, 2540000, 60000, 21167},
        // Zero divisor and results outside 32 bits.
        MulDivCase{5, 7, 0, -1}, MulDivCase{0, 0, 0, -1}, MulDivCase{INT_MAX, 2, 1, -1},
        MulDivCase{INT_MIN, -1, 1, -1}, MulDivCase{INT_MIN, 2, 1, -1},
        MulDivCase{INT_MAX, INT_MAX, 1, -1}, MulDivCase{0, INT_MAX, 1, 0}));

}  // namespace
