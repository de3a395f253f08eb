// Lengths and units: each unit's factors and name, the lens arithmetic in whole steps, the
// resolutions the formats record, and the values at the edges of each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/units.h"

namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// One row per value a unit field can hold, units and the values next to them.
struct UnitCase {
    int unit;
    const char* name;
    double unitsPerInch;
    double milsPerUnit;
    double hundredthsPerUnit;
};

void PrintTo(const UnitCase& c, std::ostream* out) {
    *out << "unit " << c.unit;
}

class UnitTable : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitTable, FactorsAndName) {
    const UnitCase& c = GetParam();
    EXPECT_STREQ(UnitName(c.unit), c.name);
    EXPECT_EQ(UnitsPerInch(c.unit), c.unitsPerInch);
    EXPECT_EQ(InchesPerUnit(c.unit), 1.0 / c.unitsPerInch);
    EXPECT_EQ(MilsPerUnit(c.unit), c.milsPerUnit);
    EXPECT_EQ(HundredthsOfMmPerUnit(c.unit), c.hundredthsPerUnit);
    if (IsLengthUnit(c.unit)) {
        // The factors agree with each other: an inch is 1000 mils and 2540 hundredths of a mm.
        EXPECT_DOUBLE_EQ(MilsPerUnit(c.unit) * UnitsPerInch(c.unit), 1000.0);
        EXPECT_DOUBLE_EQ(HundredthsOfMmPerUnit(c.unit) * UnitsPerInch(c.unit), 2540.0);
        EXPECT_EQ(ParseUnitName(c.name), c.unit);
        // One step is the unit's length of a whole step, and an inch holds the steps it says.
        EXPECT_DOUBLE_EQ(LengthStepsPerUnit(c.unit) * LengthStepSize(c.unit), 1.0);
        EXPECT_DOUBLE_EQ(LengthStepsPerUnit(c.unit) * UnitsPerInch(c.unit),
                         LengthStepsPerInch(c.unit));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitTable,
    ::testing::Values(UnitCase{kUnitMillimetre, "mm", 25.4, 39.37007874015748, 100.0},
                      UnitCase{kUnitCentimetre, "cm", 2.54, 393.7007874015748, 1000.0},
                      UnitCase{kUnitInch, "in", 1.0, 1000.0, 2540.0},
                      // No unit: named "mm", taken as inches where a factor is needed, and no
                      // length at all in mils or hundredths (so no resolution is recorded).
                      UnitCase{-1, "mm", 1.0, 0.0, 0.0}, UnitCase{3, "mm", 1.0, 0.0, 0.0}));

TEST(Units, RangesOfTheStoredValues) {
    EXPECT_FALSE(IsLengthUnit(-1));
    EXPECT_TRUE(IsLengthUnit(kUnitMillimetre));
    EXPECT_TRUE(IsLengthUnit(kUnitInch));
    EXPECT_FALSE(IsLengthUnit(3));
    EXPECT_FALSE(IsLensDirection(-1));
    EXPECT_TRUE(IsLensDirection(kLensVertical));
    EXPECT_TRUE(IsLensDirection(kLensHorizontal));
    EXPECT_FALSE(IsLensDirection(2));
    for (const char* text : {"", "m", "MM", "In", "inch", " mm", "mm "}) {
        EXPECT_EQ(ParseUnitName(text), -1) << '"' << text << '"';
    }
}

TEST(Units, PitchRangeAndThousandths) {
    EXPECT_TRUE(PitchInHardRange(1.0));
    EXPECT_TRUE(PitchInHardRange(250.0));
    EXPECT_FALSE(PitchInHardRange(0.999));
    EXPECT_FALSE(PitchInHardRange(250.001));
    EXPECT_FALSE(PitchInHardRange(std::nan("")));
    EXPECT_EQ(Pitch1000(30.0), 30000);
    EXPECT_EQ(Pitch1000(250.0), 250000);
    EXPECT_EQ(Pitch1000(60.0009), 60000);  // truncated, not rounded
    EXPECT_EQ(Pitch1000(1.0), 1000);
}

// The lens arithmetic: lenses to whole steps and back, rounded to the nearest.
struct LensLengthCase {
    std::int32_t lenses;
    std::int32_t pitch1000;
    int unit;
    std::int32_t steps;  // -1: does not fit
};

void PrintTo(const LensLengthCase& c, std::ostream* out) {
    *out << c.lenses << " lenses at " << c.pitch1000 << " in unit " << c.unit;
}

class LensLengthTable : public ::testing::TestWithParam<LensLengthCase> {};

TEST_P(LensLengthTable, InWholeSteps) {
    const LensLengthCase& c = GetParam();
    EXPECT_EQ(LensLengthInSteps(c.lenses, c.pitch1000, c.unit), c.steps);
    if (c.steps > 0) {
        // Back to lenses: the step is small enough for the count to survive the rounding.
        EXPECT_EQ(LensesInSteps(c.steps, c.pitch1000, c.unit), c.lenses);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LensLengthTable,
    ::testing::Values(
        // 500 lenses at 60 LPI: 8.333 inches, 211.67 mm.
        LensLengthCase{500, 60000, kUnitMillimetre, 21167},
        LensLengthCase{500, 60000, kUnitCentimetre, 21167},
        LensLengthCase{500, 60000, kUnitInch, 8333},
        // One lens at the finest and coarsest pitch.
        LensLengthCase{1, 1000, kUnitMillimetre, 2540}, LensLengthCase{1, 1000, kUnitInch, 1000},
        LensLengthCase{1, 250000, kUnitInch, 4},
        // Half a step rounds away from zero: 1 lens at 80 LPI is 12.5 thousandths of an inch.
        LensLengthCase{1, 80000, kUnitInch, 13}, LensLengthCase{0, 30000, kUnitMillimetre, 0},
        // Beyond 32 bits, or no pitch: -1.
        LensLengthCase{kInt32Max, 1000, kUnitMillimetre, -1},
        LensLengthCase{845500, 1000, kUnitMillimetre, -1},
        LensLengthCase{845000, 1000, kUnitMillimetre, 2146300000},
        LensLengthCase{10, 0, kUnitInch, -1}));

TEST(Units, LensCountRoundsUpWithoutWrapping) {
    EXPECT_EQ(LensCount(0, 1), 0u);
    EXPECT_EQ(LensCount(1, 4294967295u), 1u);
    EXPECT_EQ(LensCount(1001, 2), 501u);
    EXPECT_EQ(LensCount(4294967295u, 1), 4294967295u);
    EXPECT_EQ(LensCount(4294967295u, 2), 2147483648u);
}

TEST(Units, PitchFromSizeInEachUnit) {
    // 500 lenses over 8.333... inches, in each unit, is 60 LPI.
    EXPECT_DOUBLE_EQ(PitchFromSize(500.0 / 60.0, kUnitInch, 500), 60.0);
    EXPECT_NEAR(PitchFromSize(500.0 / 60.0 * 25.4, kUnitMillimetre, 500), 60.0, 1e-12);
    EXPECT_NEAR(PitchFromSize(500.0 / 60.0 * 2.54, kUnitCentimetre, 500), 60.0, 1e-12);
    // The count times 254 is formed in 64 bits.
    EXPECT_DOUBLE_EQ(PitchFromSize(25.4, kUnitMillimetre, 4294967295u), 4294967295.0);
    EXPECT_EQ(PitchFromSize(0.0, kUnitInch, 500), 0.0);
    EXPECT_EQ(PitchFromSize(10.0, -1, 500), 0.0);
    EXPECT_EQ(PitchFromSize(10.0, 3, 500), 0.0);
}

// The resolution recorded for a pixel count across a length in hundredths of a millimetre.
struct ResolutionCase {
    std::int32_t pixels;
    std::int32_t hundredthsOfMm;
    std::int32_t perMetre;
    std::int32_t perCentimetre;
};

void PrintTo(const ResolutionCase& c, std::ostream* out) {
    *out << c.pixels << " pixels across " << c.hundredthsOfMm << " hundredths of a mm";
}

class ResolutionTable : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionTable, PerMetreAndPerCentimetre) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(PixelsPerMetre(c.pixels, c.hundredthsOfMm), c.perMetre);
    EXPECT_EQ(PixelsPerCentimetre(c.pixels, c.hundredthsOfMm), c.perCentimetre);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolutionTable,
    ::testing::Values(
        // 3000 pixels over 10 inches: 300 dpi, 11811.02 per metre, 118.11 per centimetre.
        ResolutionCase{3000, 25400, 11811, 118}, ResolutionCase{1, 100000, 1, 0},
        // Halves round away from zero: 1 pixel over 20 mm is 0.5 per centimetre.
        ResolutionCase{1, 2000, 50, 1}, ResolutionCase{1, 200000, 1, 0},
        // A length of 0 and a value beyond 32 bits: -1, which each writer handles its way.
        ResolutionCase{100, 0, -1, -1}, ResolutionCase{kInt32Max, 1, -1, -1},
        ResolutionCase{kInt32Max, 100000, kInt32Max, 21474836}));

TEST(Units, DotsPerMetreRoundsToTheNearest) {
    EXPECT_EQ(DotsPerMetre(1), 39);         // 39.37
    EXPECT_EQ(DotsPerMetre(72), 2835);      // 2834.65
    EXPECT_EQ(DotsPerMetre(300), 11811);    // 11811.02
    EXPECT_EQ(DotsPerMetre(9600), 377953);  // 377952.76
    // The largest resolution a 32-bit pixels-per-metre field takes, and the first it does not.
    EXPECT_LE(DotsPerMetre(kMaxDpiPerMetreField), kMaxPixelsPerMetreField);
    EXPECT_GT(DotsPerMetre(kMaxDpiPerMetreField + 1), kMaxPixelsPerMetreField);
    EXPECT_EQ(kMaxDpiPerMetreField, 54546084);
}

}  // namespace
