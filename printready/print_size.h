// The print's size in dots: a length in inches becomes round(inches * dpi) dots, halves up. When
// only one side is given, the other follows from the frames' aspect ratio, in inches, before it
// is rounded to dots.
#pragma once

#include <cstdint>
#include <optional>

namespace printready {

// The largest side the engine takes, in dots: 35 m at 720 dpi. Formats have their own, lower
// limits; this one keeps a mistyped size from reaching the allocator as a row of gigabytes.
constexpr std::int64_t kMaxPrintSide = 1000000;

// round(inches * dpi), or -1 when that exceeds kMaxPrintSide.
std::int64_t DotsOf(double inches, int dpi);

// round(mm / 25.4 * dpi), halves up: a length given in millimetres in whole dots.
std::int64_t DotsOfMm(double mm, int dpi);

struct PrintSize {
    double widthInches = 0.0;
    double heightInches = 0.0;
    std::int64_t width = 0;  // dots; -1 when beyond kMaxPrintSide
    std::int64_t height = 0;
};

// At least one of the two sides must be given (above 0).
PrintSize ComputePrintSize(std::optional<double> widthInches, std::optional<double> heightInches,
                           std::int64_t frameWidth, std::int64_t frameHeight, int dpiX, int dpiY);

}  // namespace printready
