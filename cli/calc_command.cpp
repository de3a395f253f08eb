// tavelin-cli calc: the size calculator's two conversions, through the same code as the dialog. A
// finished size becomes whole lenses rounded to the nearest lens; a pixel count becomes whole
// lenses rounded up, and its length whole hundredths of a millimetre (mm, cm) or thousandths of an
// inch.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "document/size_calculator.h"

namespace {

struct CalcOptions {
    bool pitchGiven = false;
    double pitch = 0.0;
    std::uint64_t pixelsPerLens = 0;
    bool sizeGiven = false;
    double size = 0.0;
    int sizeUnit = kUnitMillimetre;
    std::string sizeText;
    bool pixelsGiven = false;
    std::uint64_t pixels = 0;
    bool unitGiven = false;
    int unit = kUnitMillimetre;
};

std::optional<UsageError> ParseCalcOptions(const std::vector<std::string>& args,
                                           CalcOptions& options) {
    static const std::vector<OptionSpec> kSpecs = {
        {"lpi", 0, true},    {"ppl", 0, true},  {"size", 0, true},
        {"pixels", 0, true}, {"unit", 0, true},
    };
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, kSpecs, parsed)) {
        return error;
    }
    if (!parsed.operands.empty()) {
        return UsageError{"calc takes no operands ('" + parsed.operands.front() + "')"};
    }
    for (const ParsedOption& option : parsed.options) {
        const std::string& name = option.longName;
        const std::string& value = option.value;
        if (name == "lpi") {
            if (!ParseDecimal(value, options.pitch) || !PitchInHardRange(options.pitch)) {
                return UsageError{"--lpi: '" + value + "' is not a number from 1 to 250"};
            }
            options.pitchGiven = true;
        } else if (name == "ppl") {
            if (!ParseWholeNumber(value, options.pixelsPerLens) || options.pixelsPerLens < 1 ||
                options.pixelsPerLens > kMaxPixelsPerLens) {
                return UsageError{"--ppl: '" + value + "' is not a whole number from 1 to " +
                                  std::to_string(kMaxPixelsPerLens)};
            }
        } else if (name == "size") {
            if (!ParseLength(value, options.size, options.sizeUnit)) {
                return UsageError{"--size: '" + value +
                                  "' is not a size above 0 with its unit (e.g. 100mm, 10cm, 4in)"};
            }
            options.sizeGiven = true;
            options.sizeText = value;
        } else if (name == "pixels") {
            if (!ParseWholeNumber(value, options.pixels) || options.pixels < 1 ||
                options.pixels >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return UsageError{"--pixels: '" + value + "' is not a whole number from 1 to " +
                                  std::to_string(std::numeric_limits<std::int32_t>::max())};
            }
            options.pixelsGiven = true;
        } else if (name == "unit") {
            options.unit = ParseUnitName(value);
            if (options.unit < 0) {
                return UsageError{"--unit: '" + value + "' is not mm, cm or in"};
            }
            options.unitGiven = true;
        }
    }
    if (!options.pitchGiven) {
        return UsageError{"calc needs --lpi"};
    }
    if (options.pixelsPerLens == 0) {
        return UsageError{"calc needs --ppl"};
    }
    if (options.sizeGiven == options.pixelsGiven) {
        return UsageError{"calc needs either --size or --pixels"};
    }
    if (options.unitGiven && !options.pixelsGiven) {
        return UsageError{"--unit goes with --pixels; --size carries its own unit"};
    }
    return std::nullopt;
}

// A number as text that reads back as exactly the same double.
std::string ExactText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

int RunCalc(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintHelp(stdout);
            return kExitOk;
        }
    }
    CalcOptions options;
    if (auto error = ParseCalcOptions(args, options)) {
        return ReportUsageError(*error);
    }
    // The arithmetic is the calculator dialog's own, on the texts its fields would hold; the
    // inputs are already checked, so an empty result means numbers beyond what it can hold.
    const std::string pitch = ExactText(options.pitch);
    const std::string pixelsPerLens = std::to_string(options.pixelsPerLens);
    if (options.sizeGiven) {
        const std::string pixels = ImageSizeFromFinishedSize(
            pitch, pixelsPerLens, ExactText(options.size), options.sizeUnit);
        if (pixels.empty()) {
            // A size too small for the calculator to read (it underflows) or whose lenses outgrow
            // 32 bits: only the second happens from 1 upwards.
            return ReportUsageError({"--size: '" + options.sizeText + "' is " +
                                     (options.size < 1.0 ? "too small" : "too large")});
        }
        std::printf("%s pixels\n", pixels.c_str());
        return kExitOk;
    }
    const FinishedSizeText size = FinishedSizeFromImageSize(
        pitch, pixelsPerLens, std::to_string(options.pixels), options.unit);
    if (size.text.empty()) {
        return ReportUsageError(
            {"--pixels: " + std::to_string(options.pixels) + " pixels are too many"});
    }
    std::printf("%s %s\n", size.text.c_str(), UnitName(options.unit));
    return kExitOk;
}
