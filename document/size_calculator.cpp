/*
 * Turns the calculator's field texts into numbers and back. Blanks are trimmed first, decimals are
 * read through one cached C locale, and digit fields are bounded to 32 bits. ReadLensInputs checks
 * pitch and pixels per lens together before either conversion runs. The conversions then work in
 * whole hundredths of a millimetre or thousandths of an inch, and any failed read or overflow
 * gives an empty text rather than a number.
 */
#include "document/size_calculator.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr char kBlanks[] = " \t\n\v\f\r";
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    // For "  12 \n", first is 2 and last is 3, so the substring is "12".
    return text.substr(first, last - first + 1);
}

// The "C" locale, made once: numbers in fields always use "." whatever LC_NUMERIC says.
locale_t CLocale() {
    // A function-local static is created once, even with concurrent callers; if newlocale fails it
    // stays null and every later ParseFieldNumber call fails.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

LensInputs ReadLensInputs(const std::string& pitchText, const std::string& pixelsPerLensText) {
    LensInputs in;
    bool pitchRead = false;
    in.pitch = ParseFieldNumber(pitchText, pitchRead);
    bool kRead = false;
    in.pixelsPerLens = ReadUnsignedField(pixelsPerLensText, kRead);
    // The signed cast rejects counts above 2147483647, such as 3000000000, which become negative,
    // as well as zero.
    in.ok = pitchRead && PitchInHardRange(in.pitch) && kRead &&
            static_cast<std::int32_t>(in.pixelsPerLens) >= 1;
    return in;
}

bool ReadPositiveCount(const std::string& text, std::uint32_t& value) {
    bool read = false;
    value = ReadUnsignedField(text, read);
    // As in ReadLensInputs, the signed cast makes counts of 2^31 and above fail.
    return read && static_cast<std::int32_t>(value) > 0;
}

double ParseFieldNumber(const std::string& text, bool& ok) {
    ok = false;
    const std::string trimmed = Trimmed(text);
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) {
        return 0.0;
    }
    const char* begin = trimmed.c_str();
    char* end = nullptr;
    // strtod_l sets errno only on error, so it must be cleared first or a stale value would reject
    // a good number.
    errno = 0;
    const double value = strtod_l(begin, &end, c);
    // A blank field leaves an empty trimmed text, so end equals begin and the field reads as 0.0
    // with ok true.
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
        // The running value is at most 2^32 - 1 before each step, so value * 10 + 9 cannot wrap in
        // 64 bits, and the check below stops at the first digit that passes 32 bits.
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
    // to_chars does not depend on the locale, so the point is always ".", and 2.005 is printed
    // with the digits of its exact binary value.
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) {
        return std::string();
    }
    return std::string(buffer, r.ptr);
}

double SizeFromLenses(std::uint32_t lenses, int unit, std::int32_t pitch1000, bool& ok) {
    ok = false;
    if (lenses > static_cast<std::uint32_t>(kInt32Max) || !IsLengthUnit(unit)) {
        return 0.0;
    }
    // Whole hundredths of a millimetre for mm and cm, whole thousandths of an inch for inches.
    const std::int32_t whole =
        LensLengthInSteps(static_cast<std::int32_t>(lenses), pitch1000, unit);
    if (whole < 0) {
        return 0.0;  // the length does not fit in 32 bits
    }
    ok = true;
    return whole * LengthStepSize(unit);
}

std::string ImageSizeFromFinishedSize(const std::string& pitch, const std::string& pixelsPerLens,
                                      const std::string& size, int unit) {
    const LensInputs lens = ReadLensInputs(pitch, pixelsPerLens);
    bool read = false;
    const double value = ParseFieldNumber(size, read);
    if (!read || value <= 0.0 || !lens.ok) {
        return std::string();
    }
    if (!IsLengthUnit(unit)) {
        return std::string();
    }
    // Hundredths of a millimetre (mm, cm) or thousandths of an inch.
    const double scaled = value * LengthStepsPerUnit(unit);
    // The size in whole units must fit in 32 bits before it is truncated.
    if (!(scaled < 2147483648.0)) {
        return std::string();
    }
    const auto whole = static_cast<std::int32_t>(scaled);
    const std::int32_t lenses = LensesInSteps(whole, Pitch1000(lens.pitch), unit);
    if (lenses < 0) {
        return std::string();
    }
    // Both factors fit in 32 bits, so the 64-bit product is exact; for example, 1000 lenses at 3
    // pixels give "3000".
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
    if (!IsLengthUnit(unit)) {
        // The conversion goes on in millimetres, and the caller must make the unit list show "mm".
        unit = kUnitMillimetre;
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
