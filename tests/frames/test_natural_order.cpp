// Natural name order for the files of a folder of frames: numbers compare by value, the rest
// byte by byte, and the order is total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames/natural_order.h"

namespace {

struct OrderCase {
    std::vector<std::string> given;
    std::vector<std::string> expected;
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, SortsAsAPersonReads) {
    std::vector<std::string> names = GetParam().given;
    frames::SortNatural(names);
    EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NaturalOrder,
    ::testing::Values(OrderCase{{"frame10.png", "frame2.png", "frame1.png"},
                                {"frame1.png", "frame2.png", "frame10.png"}},
                      // Numbers in the middle and more than one number a name.
                      OrderCase{{"v2_f10.tif", "v2_f9.tif", "v10_f1.tif", "v1_f100.tif"},
                                {"v1_f100.tif", "v2_f9.tif", "v2_f10.tif", "v10_f1.tif"}},
                      // Leading zeros: equal values keep a fixed order, fewer zeros first.
                      OrderCase{{"f01.png", "f1.png", "f001.png", "f2.png"},
                                {"f1.png", "f01.png", "f001.png", "f2.png"}},
                      // Digits longer than any integer type still compare by value.
                      OrderCase{
                          {"a123456789012345678901234567890", "a99999999999999999999999999999"},
                          {"a99999999999999999999999999999", "a123456789012345678901234567890"}},
                      // A prefix comes first; bytes compare unsigned (UTF-8 names after ASCII).
                      OrderCase{{"frame", "frame1", "fram\xC3\xA9", "Frame"},
                                {"Frame", "frame", "frame1", "fram\xC3\xA9"}}));

TEST(NaturalOrderRelation, IsAStrictOrder) {
    const std::vector<std::string> names = {"a", "a0", "a00", "a1", "a01", "a10", "b", "", "10"};
    for (const std::string& x : names) {
        EXPECT_FALSE(frames::NaturalLess(x, x)) << x;
        for (const std::string& y : names) {
            if (x != y) {
                EXPECT_NE(frames::NaturalLess(x, y), frames::NaturalLess(y, x)) << x << " " << y;
            }
        }
    }
}

}  // namespace
