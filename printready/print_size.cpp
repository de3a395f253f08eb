/*
 * Turns lengths in inches or millimetres into whole dots, and completes a print size whose one
 * side is missing from the frame's proportions.
 */
#include "printready/print_size.h"

#include <cmath>

#include "base/units.h"

namespace printready {

std::int64_t DotsOf(double inches, int dpi) {
    const double dots = std::floor(inches * dpi + 0.5);
    // Written negated so that a NaN also fails the test and gives -1.
    if (!(dots <= static_cast<double>(kMaxPrintSide))) {
        return -1;
    }
    return static_cast<std::int64_t>(dots);
}

std::int64_t DotsOfMm(double mm, int dpi) {
    return static_cast<std::int64_t>(std::floor(mm * dpi / kMillimetresPerInch + 0.5));
}

PrintSize ComputePrintSize(std::optional<double> widthInches, std::optional<double> heightInches,
                           std::int64_t frameWidth, std::int64_t frameHeight, int dpiX, int dpiY) {
    PrintSize size;
    const auto fw = static_cast<double>(frameWidth);
    const auto fh = static_cast<double>(frameHeight);
    // With a height of 4 in and a 3000 x 2000 frame, the width is 4 * 3000 / 2000 = 6 in, and at
    // 300 dpi it is 1800 dots.
    size.widthInches = widthInches ? *widthInches : *heightInches * fw / fh;
    size.heightInches = heightInches ? *heightInches : *widthInches * fh / fw;
    size.width = DotsOf(size.widthInches, dpiX);
    size.height = DotsOf(size.heightInches, dpiY);
    return size;
}

}  // namespace printready
