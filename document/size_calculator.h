// The size calculator's arithmetic on the texts of its fields, without a toolkit: reading and
// writing a field's number and the lens and size conversions. The calculator dialog, the
// composition panel's size linking and `tavelin-cli calc` all run this one code.
#pragma once

#include <cstdint>
#include <string>

#include "base/units.h"

// Reads a decimal number from a field's text: white space trimmed at both ends, then converted as
// strtod does in the C locale ("." is the decimal point whatever the user's locale). `ok` is true
// when the conversion used the whole trimmed text, without overflow or underflow, and gave a
// finite number; the result is then that number, otherwise 0.0. An empty or blank text reads as
// 0.0 with `ok` true.
double ParseFieldNumber(const std::string& text, bool& ok);

// Reads an unsigned integer field: `ok` is true for plain decimal digits (white space around them
// allowed) whose value fits in 32 bits; an empty field and any other text are not read (0).
std::uint32_t ReadUnsignedField(const std::string& text, bool& ok);

// "%.2f" in the C locale, whatever the user's locale.
std::string FormatFixed2(double value);

// The length of `lenses` lenses at a pitch of `pitch1000` thousandths of an LPI, in `unit`:
// whole hundredths of a millimetre (mm, cm) or thousandths of an inch, scaled to the unit. `ok`
// is false for a value that is no unit or a length that does not fit in 32 bits.
double SizeFromLenses(std::uint32_t lenses, int unit, std::int32_t pitch1000, bool& ok);

// Pitch and pixels per lens as the calculator and the size linking read them: `ok` only for a
// pitch from 1 to 250 and at least one pixel per lens.
struct LensInputs {
    bool ok = false;
    double pitch = 0.0;
    std::uint32_t pixelsPerLens = 0;
};
LensInputs ReadLensInputs(const std::string& pitchText, const std::string& pixelsPerLensText);

// A positive pixel count read from an unsigned field (values are compared as signed 32-bit).
bool ReadPositiveCount(const std::string& text, std::uint32_t& value);

// The size calculator's conversions for one axis. Every input is the text of its field, `unit`
// the selection of the unit list. "→": the pixel count the finished size needs, or an empty text
// when an input is missing, invalid or too large for 32-bit arithmetic.
std::string ImageSizeFromFinishedSize(const std::string& pitch, const std::string& pixelsPerLens,
                                      const std::string& size, int unit);
// "←": the finished size text ("%.2f") for the pixel count, or empty. A value that is no unit
// is taken as millimetres and `unitReset` says that the unit list must show "mm".
struct FinishedSizeText {
    std::string text;
    bool unitReset = false;
};
FinishedSizeText FinishedSizeFromImageSize(const std::string& pitch,
                                           const std::string& pixelsPerLens,
                                           const std::string& pixels, int unit);
