#include "printready/size_checks.h"

#include <cstdio>

#include "image/image_formats.h"
#include "printready/lens_mapping.h"

namespace printready {

std::string PrintSizeProblem(const PrintSize& print, int dpiX, int dpiY) {
    if (print.width >= 1 && print.height >= 1) {
        return {};
    }
    return "the print would be " + FormatNumber(print.widthInches) + " x " +
           FormatNumber(print.heightInches) + " in, " +
           (print.width == 0 || print.height == 0
                ? "less than one dot"
                : "more than " + std::to_string(kMaxPrintSide) + " dots") +
           " on a side at " + std::to_string(dpiX) + " x " + std::to_string(dpiY) + " dpi";
}

std::string FramedSizeProblem(const MarginLayout& framed) {
    if (framed.marginX >= 0 && framed.marginY >= 0 && framed.Width() <= kMaxPrintSide &&
        framed.Height() <= kMaxPrintSide) {
        return {};
    }
    return "the print and its margin would be more than " + std::to_string(kMaxPrintSide) +
           " dots on a side";
}

std::string OutputFitsProblem(const OutputSpec& spec) {
    if (const std::string problem = CheckOutputSpec(spec); !problem.empty()) {
        return std::string("a ") + ImageFormatName(ImageFormatOf(spec.format)) +
               " file cannot hold " + std::to_string(spec.width) + " x " +
               std::to_string(spec.height) + " dots: " + problem;
    }
    return {};
}

DotsUnderLens CountDotsUnderLens(const InterlaceSettings& settings, int frameCount) {
    DotsUnderLens count;
    count.lensDpi = settings.direction == kLensVertical ? settings.dpiX : settings.dpiY;
    count.dots = count.lensDpi / settings.lpi;
    count.mostFrames = MostFramesCarried(settings.lpi, count.lensDpi);
    count.tooFew = count.dots < frameCount;
    return count;
}

std::string FormatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    while (result.back() == '0') {
        result.pop_back();
    }
    if (result.back() == '.') {
        result.pop_back();
    }
    return result;
}

}  // namespace printready
