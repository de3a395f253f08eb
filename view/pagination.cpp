/*
 * Converts device extents to thousandths of an inch and tiles an image over pages. PageCount
 * multiplies the columns and rows from PageSpan in 64 bits, and PageOriginOf maps a 1-based page
 * number, row by row, to that page's offset.
 */
#include "view/pagination.h"

#include <cstdint>

#include "base/muldiv.h"

int DeviceToMils(int devicePixels, int dotsPerInch) {
    if (dotsPerInch <= 0) {
        return 0;
    }
    return MulDiv(devicePixels, 1000, dotsPerInch);
}

// Example: 2500 on pages of 1000 gives (2500 + 999) / 1000 = 3.
int PageSpan(int imageExtent, int pageExtent) {
    if (imageExtent <= 0 || pageExtent <= 0) {
        return 0;
    }
    // Formed in 64 bits: imageExtent + pageExtent - 1 may pass the int range.
    return ClampToInt((static_cast<std::int64_t>(imageExtent) + pageExtent - 1) / pageExtent);
}

int PageCount(int imageWidth, int imageHeight, int pageWidth, int pageHeight) {
    return ClampToInt(static_cast<std::int64_t>(PageSpan(imageHeight, pageHeight)) *
                      PageSpan(imageWidth, pageWidth));
}

PageOrigin PageOriginOf(int pageNumber, int imageWidth, int pageWidth, int pageHeight) {
    const int across = PageSpan(imageWidth, pageWidth);
    std::int64_t column = 0;
    std::int64_t row = 0;
    // A page number below 1, or no columns, gives page 1's origin. Example: page 4 with 3 across
    // has index 3, so column 0 and row 1.
    if (across != 0 && pageNumber >= 1) {
        const auto index = static_cast<std::uint32_t>(pageNumber - 1);
        column = index % static_cast<std::uint32_t>(across);
        row = index / static_cast<std::uint32_t>(across);
    }
    // Y is negated because rows run downward in the renderer's y-up space.
    return {ClampToInt(column * pageWidth), ClampToInt(-(row * pageHeight))};
}
