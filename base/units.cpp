#include "base/units.h"

#include "base/muldiv.h"

namespace {

// Each unit's name and factors, indexed by LengthUnit.
struct UnitFactors {
    const char* name;
    double unitsPerInch;
    double milsPerUnit;  // 1000 / 25.4 per millimetre, 10000 / 25.4 per centimetre
    double hundredthsOfMmPerUnit;
};
constexpr UnitFactors kUnits[] = {
    {"mm", kMillimetresPerInch, 39.37007874015748, 100.0},
    {"cm", 2.54, 393.7007874015748, 1000.0},
    {"in", 1.0, 1000.0, 2540.0},
};
// A value that is no unit: named "mm", taken as inches where a factor is needed, and no length
// in thousandths of an inch or hundredths of a millimetre (so no size and no resolution).
constexpr UnitFactors kNoUnit = {"mm", 1.0, 0.0, 0.0};

const UnitFactors& Factors(int unit) {
    return IsLengthUnit(unit) ? kUnits[unit] : kNoUnit;
}

}  // namespace

const char* UnitName(int unit) {
    return Factors(unit).name;
}

int ParseUnitName(const std::string& text) {
    for (int unit = kUnitMillimetre; unit <= kUnitInch; ++unit) {
        if (text == kUnits[unit].name) {
            return unit;
        }
    }
    return -1;
}

double UnitsPerInch(int unit) {
    return Factors(unit).unitsPerInch;
}

double InchesPerUnit(int unit) {
    return 1.0 / UnitsPerInch(unit);
}

double MilsPerUnit(int unit) {
    return Factors(unit).milsPerUnit;
}

double HundredthsOfMmPerUnit(int unit) {
    return Factors(unit).hundredthsOfMmPerUnit;
}

std::int32_t LengthStepsPerInch(int unit) {
    return unit == kUnitInch ? 1000 : 2540;
}

double LengthStepsPerUnit(int unit) {
    return unit == kUnitMillimetre ? 100.0 : 1000.0;
}

double LengthStepSize(int unit) {
    return unit == kUnitMillimetre ? 0.01 : 0.001;
}

std::int32_t Pitch1000(double pitch) {
    return static_cast<std::int32_t>(PitchInThousandths(pitch));
}

std::uint32_t LensCount(std::uint32_t pixels, std::uint32_t pixelsPerLens) {
    // (pixels + k - 1) / k, formed in 64 bits so that a count near the 32-bit limit cannot wrap.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(pixels) + pixelsPerLens - 1) /
                                      pixelsPerLens);
}

std::int32_t LensLengthInSteps(std::int32_t lenses, std::int32_t pitch1000, int unit) {
    // Steps per inch times 1000, over the pitch in thousandths of lenses per inch.
    return MulDiv(lenses, LengthStepsPerInch(unit) * 1000, pitch1000);
}

std::int32_t LensesInSteps(std::int32_t steps, std::int32_t pitch1000, int unit) {
    return MulDiv(steps, pitch1000, LengthStepsPerInch(unit) * 1000);
}

double PitchFromSize(double size, int unit, std::uint32_t lenses) {
    if (size == 0.0) {
        return 0.0;
    }
    // The lens count times 254 is an exact integer, converted before the division.
    const double lenses254 = static_cast<double>(static_cast<std::uint64_t>(lenses) * 254u);
    switch (unit) {
        case kUnitMillimetre:
            return lenses254 / size * 0.1;
        case kUnitCentimetre:
            return lenses254 / size * 0.01;
        case kUnitInch:
            return static_cast<double>(lenses) / size;
        default:
            return 0.0;
    }
}

std::int32_t PixelsPerMetre(std::int32_t pixels, std::int32_t hundredthsOfMm) {
    // A metre is 100,000 hundredths of a millimetre.
    return MulDiv(pixels, 100000, hundredthsOfMm);
}

std::int32_t PixelsPerCentimetre(std::int32_t pixels, std::int32_t hundredthsOfMm) {
    return MulDiv(pixels, 1000, hundredthsOfMm);
}
