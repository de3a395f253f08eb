#include "document/output_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/muldiv.h"
#include "base/units.h"
#include "document/tavelin_doc.h"

namespace {

// Truncates toward zero. Values beyond the int range clamp to its ends and NaN gives 0, so an
// absurd setting yields an absurd size rather than undefined behaviour.
int TruncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Both conversions give 0 for a value that is no unit: no size, so no resolution is recorded.
int ToMils(double length, int unit) {
    if (!IsLengthUnit(unit)) {
        return 0;
    }
    return TruncateToInt(length * MilsPerUnit(unit));
}

int ToHundredthsOfMillimetre(double length, int unit) {
    if (!IsLengthUnit(unit)) {
        return 0;
    }
    return TruncateToInt(length * HundredthsOfMmPerUnit(unit));
}

// The length of `lenses` lenses at `pitchMilli` thousandths of a line per inch, in `unit`. An
// unknown unit is repaired to millimetres; a length beyond 32 bits is not refused here.
double LensLength(int lenses, int pitchMilli, int& unit) {
    if (!IsLengthUnit(unit)) {
        unit = kUnitMillimetre;
    }
    return LensLengthInSteps(lenses, pitchMilli, unit) * LengthStepSize(unit);
}

// Number of lenses that cover `pixels` pixels, a lens being `perLens` (at least 1) pixels wide,
// rounded up; a negative count covers none. The count never exceeds `pixels`, so it fits an int.
int LensesCovering(int pixels, int perLens) {
    return static_cast<int>(LensCount(static_cast<std::uint32_t>(pixels < 0 ? 0 : pixels),
                                      static_cast<std::uint32_t>(perLens)));
}

// ceil(pixels * length / maxPixels) for the non-negative case, truncating toward zero like the
// 32-bit original; formed in 64 bits so a large print cannot wrap around.
int ScaleLength(int pixels, int length, int maxPixels) {
    if (maxPixels <= 0) {
        return 0;
    }
    const std::int64_t product = static_cast<std::int64_t>(pixels) * length;
    return ClampToInt((product + maxPixels - 1) / maxPixels);
}

}  // namespace

void DeriveFinishedSize(CompositionSettings& settings, int maxWidth, int maxHeight) {
    if (settings.pixelsPerLens <= 0) {
        settings.pixelsPerLens = 1;
    }
    const int p = settings.pixelsPerLens;
    const int lensesAcross = LensesCovering(maxWidth, p);
    const int lensesDown = LensesCovering(maxHeight, p);
    if (!IsLensDirection(settings.lensDirection)) {
        settings.lensDirection = kLensVertical;
    }
    const int pitchMilli = TruncateToInt(PitchInThousandths(settings.lensPitch));
    settings.finishedWidth = LensLength(lensesAcross, pitchMilli, settings.widthUnit);
    settings.finishedHeight = LensLength(lensesDown, pitchMilli, settings.heightUnit);
}

std::pair<int, int> FinishedSizeInMils(const CompositionSettings& settings) {
    return {ToMils(settings.finishedWidth, settings.widthUnit),
            ToMils(settings.finishedHeight, settings.heightUnit)};
}

PhysicalSize FinishedSizeForSave(const CompositionSettings& settings) {
    PhysicalSize size;
    size.width = ToHundredthsOfMillimetre(settings.finishedWidth, settings.widthUnit);
    size.height = ToHundredthsOfMillimetre(settings.finishedHeight, settings.heightUnit);
    return size;
}

std::pair<int, int> CTavelinDoc::GetPhysicalSize(int index) const {
    const std::pair<int, int> finished = FinishedSizeInMils(m_settings);
    if (index < 0 || static_cast<std::size_t>(index) >= m_sources.size()) {
        return finished;
    }
    const DibImage* image = m_sources[static_cast<std::size_t>(index)].image;
    const int sw = image != nullptr ? image->Width() : 0;
    const int sh = image != nullptr ? image->Height() : 0;
    const std::pair<int, int> maxSize = GetMaxSourceSize();
    return {ScaleLength(sw, finished.first, maxSize.first),
            ScaleLength(sh, finished.second, maxSize.second)};
}

void CTavelinDoc::DeriveFinishedSize() {
    const std::pair<int, int> maxSize = GetMaxSourceSize();
    ::DeriveFinishedSize(m_settings, maxSize.first, maxSize.second);
}
