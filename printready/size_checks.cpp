/*
 * Turns the size checks into Reasons and, through English(), into plain texts. An empty Reason
 * means the check passes. The output check nests the format's own reason as its detail.
 */
#include "printready/size_checks.h"

#include <cstdio>

#include "image/image_formats.h"
#include "printready/lens_mapping.h"

namespace printready {

Reason PrintSizeReason(const PrintSize& print, int dpiX, int dpiY) {
    if (print.width >= 1 && print.height >= 1) {
        return {};
    }
    std::vector<std::string> values = {FormatNumber(print.widthInches),
                                       FormatNumber(print.heightInches), std::to_string(dpiX),
                                       std::to_string(dpiY)};
    // A side of 0 dots is too small. Any other side under 1, that is a negative count, is reported
    // as too large, with kMaxPrintSide added as a fifth value.
    if (print.width == 0 || print.height == 0) {
        return Reason(reason::kPrintTooSmall, std::move(values));
    }
    values.push_back(std::to_string(kMaxPrintSide));
    return Reason(reason::kPrintTooLarge, std::move(values));
}

std::string PrintSizeProblem(const PrintSize& print, int dpiX, int dpiY) {
    return PrintSizeReason(print, dpiX, dpiY).English();
}

Reason FramedSizeReason(const MarginLayout& framed) {
    // A negative margin fails just as a side beyond kMaxPrintSide does.
    if (framed.marginX >= 0 && framed.marginY >= 0 && framed.Width() <= kMaxPrintSide &&
        framed.Height() <= kMaxPrintSide) {
        return {};
    }
    return Reason(reason::kFramedTooLarge, {std::to_string(kMaxPrintSide)});
}

std::string FramedSizeProblem(const MarginLayout& framed) {
    return FramedSizeReason(framed).English();
}

Reason OutputFitsReason(const OutputSpec& spec) {
    Reason problem = OutputSpecReason(spec);
    if (problem.empty()) {
        return {};
    }
    Reason fits(reason::kOutputCannotHold,
                {ImageFormatName(ImageFormatOf(spec.format)), std::to_string(spec.width),
                 std::to_string(spec.height)});
    // The format's own reason goes in as the detail, under one that names the format and both
    // sides.
    fits.detail = std::make_shared<const Reason>(std::move(problem));
    return fits;
}

std::string OutputFitsProblem(const OutputSpec& spec) {
    return OutputFitsReason(spec).English();
}

DotsUnderLens CountDotsUnderLens(const InterlaceSettings& settings, int frameCount) {
    DotsUnderLens count;
    count.lensDpi = settings.direction == kLensVertical ? settings.dpiX : settings.dpiY;
    // Dots under one lens, taken across the lenses. For example, 600 dpi under 60 lpi gives 10,
    // which is too few for 12 frames.
    count.dots = count.lensDpi / settings.lpi;
    count.mostFrames = MostFramesCarried(settings.lpi, count.lensDpi);
    count.tooFew = count.dots < frameCount;
    return count;
}

std::string FormatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    // %.3f always prints a point, so stripping zeros stops there. 12.000 becomes "12." and then
    // "12"; 304.800 becomes "304.8".
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    return result;
}

}  // namespace printready
