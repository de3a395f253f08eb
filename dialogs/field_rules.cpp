#include "dialogs/field_rules.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "image/muldiv.h"

namespace {

constexpr char kBlanks[] = " \t\n\v\f\r";
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The "C" locale, made once: numbers in fields always use "." whatever LC_NUMERIC says.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The pitch as a whole number of thousandths of an LPI, truncated toward zero. Callers pass a
// pitch already checked to lie between 1 and 250.
std::int32_t Pitch1000(double pitch) {
    return static_cast<std::int32_t>(pitch * 1000.0);
}

bool PitchInHardRange(double pitch) {
    return pitch >= 1.0 && pitch <= 250.0;
}

// Pitch and pixels per lens as the calculator and the size linking read them: `ok` only for a
// pitch from 1 to 250 and at least one pixel per lens.
struct LensInputs {
    bool ok = false;
    double pitch = 0.0;
    std::uint32_t pixelsPerLens = 0;
};

LensInputs ReadLensInputs(const std::string& pitchText, const std::string& pixelsPerLensText) {
    LensInputs in;
    bool pitchRead = false;
    in.pitch = ParseFieldNumber(pitchText, pitchRead);
    bool kRead = false;
    in.pixelsPerLens = ReadUnsignedField(pixelsPerLensText, kRead);
    in.ok = pitchRead && PitchInHardRange(in.pitch) && kRead &&
            static_cast<std::int32_t>(in.pixelsPerLens) >= 1;
    return in;
}

// A positive pixel count read from an unsigned field (values are compared as signed 32-bit).
bool ReadPositiveCount(const std::string& text, std::uint32_t& value) {
    bool read = false;
    value = ReadUnsignedField(text, read);
    return read && static_cast<std::int32_t>(value) > 0;
}

}  // namespace

double ParseFieldNumber(const std::string& text, bool& ok) {
    ok = false;
    const std::string trimmed = Trimmed(text);
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) {
        return 0.0;
    }
    const char* begin = trimmed.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(begin, &end, c);
    const bool whole = end == begin + trimmed.size();
    if (!whole || errno != 0 || !std::isfinite(value)) {
        // Not a number, trailing characters, overflow or underflow, or "inf"/"nan", which no
        // size or pitch can take.
        return 0.0;
    }
    ok = true;
    return value;
}

std::uint32_t ReadUnsignedField(const std::string& text, bool& ok) {
    ok = false;
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) {
        return 0;
    }
    std::uint64_t value = 0;
    for (const char ch : trimmed) {
        if (ch < '0' || ch > '9') {
            return 0;
        }
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return 0;
        }
    }
    ok = true;
    return static_cast<std::uint32_t>(value);
}

std::string FormatFixed2(double value) {
    // Fixed notation of the largest double has 309 digits before the point.
    char buffer[400];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) {
        return std::string();
    }
    return std::string(buffer, r.ptr);
}

double PitchFromSize(double size, int unit, std::uint32_t lenses) {
    if (size == 0.0) {
        return 0.0;
    }
    // The lens count times 254 is an exact integer, converted before the division.
    const double lenses254 = static_cast<double>(static_cast<std::uint64_t>(lenses) * 254u);
    switch (unit) {
        case 0:
            return lenses254 / size * 0.1;
        case 1:
            return lenses254 / size * 0.01;
        case 2:
            return static_cast<double>(lenses) / size;
        default:
            return 0.0;
    }
}

std::uint32_t LensCount(std::uint32_t pixels, std::uint32_t pixelsPerLens) {
    // (pixels + k - 1) / k, formed in 64 bits so that a count near the 32-bit limit cannot wrap.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(pixels) + pixelsPerLens - 1) /
                                      pixelsPerLens);
}

double SizeFromLenses(std::uint32_t lenses, int unit, std::int32_t pitch1000, bool& ok) {
    ok = false;
    if (lenses > static_cast<std::uint32_t>(kInt32Max) || unit < 0 || unit > 2) {
        return 0.0;
    }
    const auto n = static_cast<std::int32_t>(lenses);
    // Whole hundredths of a millimetre for mm and cm, whole thousandths of an inch for inches.
    const std::int32_t whole = MulDiv(n, unit == 2 ? 1000000 : 2540000, pitch1000);
    if (whole < 0) {
        return 0.0;  // the length does not fit in 32 bits
    }
    ok = true;
    return whole * (unit == 0 ? 0.01 : 0.001);
}

bool FieldTextIsRed(int id, const std::string& text) {
    bool read = false;
    switch (id) {
        case dlg::kLensPitch: {
            const double pitch = ParseFieldNumber(text, read);
            return !(read && pitch >= 10.0 && pitch <= 100.0);
        }
        case dlg::kPixelsPerLens: {
            const auto k = static_cast<std::int32_t>(ReadUnsignedField(text, read));
            return !(read && k >= 1 && k <= 20);
        }
        case dlg::kFinishedWidth:
        case dlg::kFinishedHeight: {
            const double size = ParseFieldNumber(text, read);
            return !(read && size > 0.0 && size <= 2000.0);
        }
        default:
            return false;
    }
}

void UpdateSizeFields(PanelFields& fields, bool width, bool height) {
    std::uint32_t maxH = 0;
    std::uint32_t maxW = 0;
    bool valid = ReadPositiveCount(fields.maxHeight, maxH);
    valid = ReadPositiveCount(fields.maxWidth, maxW) && valid;
    const LensInputs lens = ReadLensInputs(fields.lensPitch, fields.pixelsPerLens);
    valid = valid && lens.ok;
    std::uint32_t lensesW = 0;
    std::uint32_t lensesH = 0;
    if (valid) {
        lensesW = LensCount(maxW, lens.pixelsPerLens);
        lensesH = LensCount(maxH, lens.pixelsPerLens);
    }
    const auto sizeText = [&](std::uint32_t lenses, int unit) {
        double value = 0.0;
        if (valid) {
            bool fits = false;
            value = SizeFromLenses(lenses, unit, Pitch1000(lens.pitch), fits);
        }
        return FormatFixed2(value);
    };
    if (width) {
        fields.finishedWidth = sizeText(lensesW, fields.widthUnit);
    }
    if (height) {
        fields.finishedHeight = sizeText(lensesH, fields.heightUnit);
    }
}

void OnLensSettingChanged(PanelFields& fields) {
    if (fields.aspectLink) {
        UpdateSizeFields(fields, true, true);
        return;
    }
    if (fields.lensDirection == 0) {
        UpdateSizeFields(fields, true, false);
    } else if (fields.lensDirection == 1) {
        UpdateSizeFields(fields, false, true);
    }
}

namespace {

// The shared body of the two size handlers: derives the pitch from one size and, with the link
// on, recomputes the other size from the new pitch.
void PitchFromSizeField(PanelFields& fields, const std::string& sizeText, int unit,
                        const std::string& maxText, bool updateWidth, bool updateHeight) {
    bool read = false;
    const double size = ParseFieldNumber(sizeText, read);
    bool valid = read && size > 0.0;
    std::uint32_t maxPixels = 0;
    valid = ReadPositiveCount(maxText, maxPixels) && valid;
    bool kRead = false;
    const std::uint32_t k = ReadUnsignedField(fields.pixelsPerLens, kRead);
    if (!kRead || static_cast<std::int32_t>(k) < 1) {
        return;
    }
    if (!valid) {
        return;
    }
    const std::uint32_t lenses = LensCount(maxPixels, k);
    fields.lensPitch = FormatFixed2(PitchFromSize(size, unit, lenses));
    if (fields.aspectLink) {
        UpdateSizeFields(fields, updateWidth, updateHeight);
    }
}

}  // namespace

void OnFinishedWidthChanged(PanelFields& fields) {
    if (!fields.aspectLink && fields.lensDirection != 0) {
        return;
    }
    PitchFromSizeField(fields, fields.finishedWidth, fields.widthUnit, fields.maxWidth, false,
                       true);
}

void OnFinishedHeightChanged(PanelFields& fields) {
    if (!fields.aspectLink && fields.lensDirection != 1) {
        return;
    }
    PitchFromSizeField(fields, fields.finishedHeight, fields.heightUnit, fields.maxHeight, true,
                       false);
}

ApplyCheck CheckApplyFields(const PanelFields& fields) {
    ApplyCheck check;
    int failing = 0;
    bool read = false;

    check.finishedWidth = ParseFieldNumber(fields.finishedWidth, read);
    if (!read || check.finishedWidth <= 0.0) {
        failing = dlg::kFinishedWidth;
    }
    check.widthUnit = fields.widthUnit;
    if (check.widthUnit < 0 || check.widthUnit > 2) {
        failing = dlg::kWidthUnit;
    }
    check.finishedHeight = ParseFieldNumber(fields.finishedHeight, read);
    if (!read || check.finishedHeight <= 0.0) {
        failing = dlg::kFinishedHeight;
    }
    check.heightUnit = fields.heightUnit;
    if (check.heightUnit < 0 || check.heightUnit > 2) {
        failing = dlg::kHeightUnit;
    }
    check.lensPitch = ParseFieldNumber(fields.lensPitch, read);
    if (!read || !PitchInHardRange(check.lensPitch)) {
        failing = dlg::kLensPitch;
    }
    check.lensDirection = fields.lensDirection;
    if (check.lensDirection < 0 || check.lensDirection > 1) {
        failing = dlg::kLensDirection;
    }

    // A bad pixels-per-lens field wins over every other failure.
    check.pixelsPerLens = static_cast<std::int32_t>(ReadUnsignedField(fields.pixelsPerLens, read));
    if (!read || check.pixelsPerLens < 1) {
        failing = dlg::kPixelsPerLens;
    }
    check.failingId = failing;
    return check;
}

ImageButtonStates ImageButtonsFor(int firstSelectedRow, int rowCount) {
    const int i = firstSelectedRow;
    ImageButtonStates states;
    states.display = i >= 0;
    states.close = i >= 1;
    states.moveDown = i >= 1 && i <= rowCount - 2;
    states.moveUp = i >= 2;
    return states;
}

std::string FileTitle(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ImageRowLabel(int row, const std::string& title) {
    char number[32];
    std::snprintf(number, sizeof number, "%3d: ", row);
    return number + title;
}

std::string ImageSizeFromFinishedSize(const std::string& pitch, const std::string& pixelsPerLens,
                                      const std::string& size, int unit) {
    const LensInputs lens = ReadLensInputs(pitch, pixelsPerLens);
    bool read = false;
    const double value = ParseFieldNumber(size, read);
    if (!read || value <= 0.0 || !lens.ok) {
        return std::string();
    }
    double scaled = 0.0;
    std::int32_t perLength = 0;  // the unit of the scaled size per inch
    switch (unit) {
        case 0:
            scaled = value * 100.0;  // hundredths of a millimetre
            perLength = 2540000;
            break;
        case 1:
            scaled = value * 1000.0;  // hundredths of a millimetre
            perLength = 2540000;
            break;
        case 2:
            scaled = value * 1000.0;  // thousandths of an inch
            perLength = 1000000;
            break;
        default:
            return std::string();
    }
    // The size in whole units must fit in 32 bits before it is truncated.
    if (!(scaled < 2147483648.0)) {
        return std::string();
    }
    const auto whole = static_cast<std::int32_t>(scaled);
    const std::int32_t lenses = MulDiv(whole, Pitch1000(lens.pitch), perLength);
    if (lenses < 0) {
        return std::string();
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(lenses) * lens.pixelsPerLens;
    if (pixels > static_cast<std::uint64_t>(kInt32Max)) {
        return std::string();
    }
    return std::to_string(pixels);
}

FinishedSizeText FinishedSizeFromImageSize(const std::string& pitch,
                                           const std::string& pixelsPerLens,
                                           const std::string& pixels, int unit) {
    FinishedSizeText result;
    const LensInputs lens = ReadLensInputs(pitch, pixelsPerLens);
    std::uint32_t count = 0;
    const bool countRead = ReadPositiveCount(pixels, count);
    if (!lens.ok || !countRead) {
        return result;
    }
    if (unit < 0 || unit > 2) {
        unit = 0;
        result.unitReset = true;
    }
    bool fits = false;
    const double size =
        SizeFromLenses(LensCount(count, lens.pixelsPerLens), unit, Pitch1000(lens.pitch), fits);
    if (fits) {
        result.text = FormatFixed2(size);
    }
    return result;
}
