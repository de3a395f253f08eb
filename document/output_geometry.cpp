#include "document/output_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/muldiv.h"
#include "document/tavelin_doc.h"

namespace {

// Thousandths of an inch per unit: 1000 / 25.4 per millimetre, 10000 / 25.4 per centimetre.
constexpr double kMilsPerMillimetre = 39.37007874015748;
constexpr double kMilsPerCentimetre = 393.7007874015748;
constexpr double kMilsPerInch = 1000.0;

// Hundredths of a millimetre per unit.
constexpr double kHundredthsPerMillimetre = 100.0;
constexpr double kHundredthsPerCentimetre = 1000.0;
constexpr double kHundredthsPerInch = 2540.0;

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

int ToMils(double length, int unit) {
    switch (unit) {
        case kUnitMillimetre:
            return TruncateToInt(length * kMilsPerMillimetre);
        case kUnitCentimetre:
            return TruncateToInt(length * kMilsPerCentimetre);
        case kUnitInch:
            return TruncateToInt(length * kMilsPerInch);
        default:
            return 0;
    }
}

int ToHundredthsOfMillimetre(double length, int unit) {
    switch (unit) {
        case kUnitMillimetre:
            return TruncateToInt(length * kHundredthsPerMillimetre);
        case kUnitCentimetre:
            return TruncateToInt(length * kHundredthsPerCentimetre);
        case kUnitInch:
            return TruncateToInt(length * kHundredthsPerInch);
        default:
            return 0;  // no size, so no resolution is recorded
    }
}

// The length of `lenses` lenses at `pitchMilli` thousandths of a line per inch, in `unit`. An
// unknown unit is repaired to millimetres.
double LensLength(int lenses, int pitchMilli, int& unit) {
    switch (unit) {
        case kUnitCentimetre:
            return MulDiv(lenses, 2540000, pitchMilli) * 0.001;
        case kUnitInch:
            return MulDiv(lenses, 1000000, pitchMilli) * 0.001;
        case kUnitMillimetre:
            break;
        default:
            unit = kUnitMillimetre;
            break;
    }
    return MulDiv(lenses, 2540000, pitchMilli) * 0.01;
}

// Number of lenses that cover `pixels` pixels, a lens being `perLens` pixels wide (rounded up).
int LensCount(int pixels, int perLens) {
    const std::int64_t p = perLens;
    const std::int64_t count = (static_cast<std::int64_t>(pixels < 0 ? 0 : pixels) + p - 1) / p;
    return ClampToInt(count);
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
    const int lensesAcross = LensCount(maxWidth, p);
    const int lensesDown = LensCount(maxHeight, p);
    if (settings.lensDirection < kLensVertical || settings.lensDirection > kLensHorizontal) {
        settings.lensDirection = kLensVertical;
    }
    const int pitchMilli = TruncateToInt(settings.lensPitch * 1000.0);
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
