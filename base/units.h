// Lengths on paper and the arithmetic between lenses, pixels and lengths: the units and lens
// directions every layer stores, the limits the settings accept, the conversions to hundredths
// of a millimetre and thousandths of an inch, and the resolution each image format records.
// Each caller keeps its own policy at the edges (refusing, clamping, repairing) around these.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

// Unit of a finished width or height; also its index in the unit lists.
enum LengthUnit : int { kUnitMillimetre = 0, kUnitCentimetre = 1, kUnitInch = 2 };
// Lens direction: 0 vertical lenses (bands of pixel columns), 1 horizontal lenses (bands of rows).
enum LensDirection : int { kLensVertical = 0, kLensHorizontal = 1 };

constexpr bool IsLengthUnit(int unit) {
    return unit >= kUnitMillimetre && unit <= kUnitInch;
}
constexpr bool IsLensDirection(int direction) {
    return direction >= kLensVertical && direction <= kLensHorizontal;
}

// Millimetres in an inch, exactly.
constexpr double kMillimetresPerInch = 25.4;

// The lens pitch the settings accept, in lines per inch.
constexpr double kMinLensPitch = 1.0;
constexpr double kMaxLensPitch = 250.0;
// The lens pitch the print-ready engine and its charts take: above 0 to this many LPI.
constexpr double kMaxPrintLensPitch = 1000.0;
// The most pixels under one lens the command line takes.
constexpr int kMaxPixelsPerLens = 10000;
// The printer resolution the print-ready engine takes, in dots per inch on each axis.
constexpr int kMaxPrinterDpi = 9600;
// The largest values the formats' resolution fields hold: JFIF densities are 16-bit, BMP's
// pixels per metre and PNG's pHYs signed (PNG: at most 2^31 - 1) 32-bit.
constexpr std::int64_t kMaxJfifDensity = 65535;
constexpr std::int64_t kMaxPixelsPerMetreField = std::numeric_limits<std::int32_t>::max();

// A pitch from 1 to 250 LPI, the range Apply, the size arithmetic and the command line accept.
constexpr bool PitchInHardRange(double pitch) {
    return pitch >= kMinLensPitch && pitch <= kMaxLensPitch;
}

// "mm", "cm", "in": the unit's name; any other value is named "mm".
const char* UnitName(int unit);
// The unit a name gives ("mm", "cm" or "in"), or -1.
int ParseUnitName(const std::string& text);

// How many of `unit` make an inch: 25.4 mm, 2.54 cm, 1 inch (any other value is taken as inches),
// and inches in one `unit`.
double UnitsPerInch(int unit);
double InchesPerUnit(int unit);
// Thousandths of an inch in one `unit`; 0 for a value that is no unit.
double MilsPerUnit(int unit);
// Hundredths of a millimetre in one `unit` (100, 1000, 2540); 0 for a value that is no unit.
double HundredthsOfMmPerUnit(int unit);

// The lens arithmetic counts a length in whole steps: hundredths of a millimetre for mm and cm,
// thousandths of an inch for inches. Steps per inch (2540 or 1000), per unit (100, 1000, 1000)
// and the unit's length of one step (0.01, 0.001, 0.001). `unit` must be a unit.
std::int32_t LengthStepsPerInch(int unit);
double LengthStepsPerUnit(int unit);
double LengthStepSize(int unit);

// The pitch in thousandths of an LPI, as a double the caller truncates as it needs.
constexpr double PitchInThousandths(double pitch) {
    return pitch * 1000.0;
}
// The pitch as a whole number of thousandths of an LPI, truncated toward zero. Callers pass a
// pitch already checked to lie between 1 and 250.
std::int32_t Pitch1000(double pitch);

// Lenses needed across `pixels` pixels with `pixelsPerLens` pixels under each, rounded up, in
// unsigned 32-bit arithmetic. `pixelsPerLens` must be at least 1.
std::uint32_t LensCount(std::uint32_t pixels, std::uint32_t pixelsPerLens);
// The length of `lenses` lenses at `pitch1000` thousandths of an LPI in whole steps of `unit`,
// rounded to the nearest; -1 when it does not fit in 32 bits.
std::int32_t LensLengthInSteps(std::int32_t lenses, std::int32_t pitch1000, int unit);
// The lenses in `steps` whole steps of `unit` at `pitch1000`, rounded to the nearest; -1 when
// the count does not fit in 32 bits.
std::int32_t LensesInSteps(std::int32_t steps, std::int32_t pitch1000, int unit);
// The lens pitch (LPI) that puts `lenses` lenses across `size` in `unit`; 0.0 for any other unit
// or a size of 0.
double PitchFromSize(double size, int unit, std::uint32_t lenses);

// The resolution of `pixels` pixels across `hundredthsOfMm`, rounded to the nearest: pixels per
// metre (BMP, PNG) or per centimetre (JFIF). -1 for a length of 0 or a value beyond 32 bits.
std::int32_t PixelsPerMetre(std::int32_t pixels, std::int32_t hundredthsOfMm);
std::int32_t PixelsPerCentimetre(std::int32_t pixels, std::int32_t hundredthsOfMm);

// Dots per inch as a whole number of dots per metre, rounded to the nearest: round(D / 0.0254).
// D / 0.0254 = D * 5000 / 127 never ends in exactly one half, so no tie rule is needed.
constexpr std::int64_t DotsPerMetre(std::int64_t dpi) {
    return (dpi * 10000 + 127) / 254;
}
// The largest resolution in dots per inch whose DotsPerMetre fits a signed 32-bit field:
// (D * 10000 + 127) / 254 <= 2^31 - 1.
constexpr std::int64_t kMaxDpiPerMetreField = (kMaxPixelsPerMetreField * 254 + 126) / 10000;
static_assert(DotsPerMetre(kMaxDpiPerMetreField) <= kMaxPixelsPerMetreField &&
              DotsPerMetre(kMaxDpiPerMetreField + 1) > kMaxPixelsPerMetreField);
