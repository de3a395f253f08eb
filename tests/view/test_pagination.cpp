// Page tiling without a device: page counts and each page's offset into the image.
#include <gtest/gtest.h>

#include <climits>

#include "view/pagination.h"

TEST(Pagination, ImageOverSeveralPagesIsNumberedRowByRow) {
    // 25 x 12 inches on a printable area of 8 x 10.5 inches: 4 across, 2 down.
    EXPECT_EQ(PageSpan(25000, 8000), 4);
    EXPECT_EQ(PageSpan(12000, 10500), 2);
    EXPECT_EQ(PageCount(25000, 12000, 8000, 10500), 8);
    struct {
        int page, x, y;
    } const expected[] = {{1, 0, 0},      {2, 8000, 0},      {4, 24000, 0},
                          {5, 0, -10500}, {6, 8000, -10500}, {8, 24000, -10500}};
    for (const auto& e : expected) {
        const PageOrigin origin = PageOriginOf(e.page, 25000, 8000, 10500);
        EXPECT_EQ(origin.x, e.x) << "page " << e.page;
        EXPECT_EQ(origin.y, e.y) << "page " << e.page;
    }
}

TEST(Pagination, PageCountEdgeCases) {
    struct {
        const char* name;
        int imageW, imageH, pageW, pageH, pages;
    } const cases[] = {
        {"exactly two pages wide", 16000, 10500, 8000, 10500, 2},
        {"one unit more than two pages", 16001, 10500, 8000, 10500, 3},
        {"fits one page", 5000, 5000, 8000, 10500, 1},
        {"no finished size", 0, 0, 8000, 10500, 0},
        {"page without extent", 5000, 5000, 0, 10500, 0},
        {"huge image does not overflow", INT_MAX, 1, 1000, 1000, 2147484},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageCount(c.imageW, c.imageH, c.pageW, c.pageH), c.pages) << c.name;
    }
    // With no page columns every page starts at the image's corner.
    const PageOrigin origin = PageOriginOf(3, 0, 8000, 10500);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST(Pagination, DevicePixelsToThousandthsOfAnInch) {
    EXPECT_EQ(DeviceToMils(2400, 1200), 2000);
    EXPECT_EQ(DeviceToMils(9600, 1200), 8000);
    EXPECT_EQ(DeviceToMils(1, 3), 333);
    EXPECT_EQ(DeviceToMils(2, 3), 667);  // rounded to nearest
    EXPECT_EQ(DeviceToMils(100, 0), 0);
}
