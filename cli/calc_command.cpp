// tavelin-cli calc: the size calculator's two conversions with its own rounding rules. A finished
// size becomes whole lenses rounded to the nearest lens; a pixel count becomes whole lenses
// rounded up, and its length whole hundredths of a millimetre (mm, cm) or thousandths of an inch.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "document/composition_settings.h"
#include "image/muldiv.h"

namespace {

constexpr std::uint64_t kMaxPixelsPerLens = 10000;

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
            if (!ParseDecimal(value, options.pitch) || options.pitch < 1.0 ||
                options.pitch > 250.0) {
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
    const auto p1000 = static_cast<std::int32_t>(options.pitch * 1000.0);
    const auto k = options.pixelsPerLens;

    if (options.sizeGiven) {
        // Whole hundredths of a millimetre (mm, cm) or thousandths of an inch, truncated, then
        // the nearest whole number of lenses.
        const double scaled =
            std::trunc(options.size * (options.sizeUnit == kUnitMillimetre ? 100.0 : 1000.0));
        const std::int32_t denominator = options.sizeUnit == kUnitInch ? 1000000 : 2540000;
        if (scaled > std::numeric_limits<std::int32_t>::max()) {
            return ReportUsageError({"--size: '" + options.sizeText + "' is too large"});
        }
        const std::int32_t lenses = MulDiv(static_cast<std::int32_t>(scaled), p1000, denominator);
        const std::uint64_t pixels = static_cast<std::uint64_t>(lenses) * k;
        if (lenses < 0 || pixels > std::numeric_limits<std::uint32_t>::max()) {
            return ReportUsageError({"--size: '" + options.sizeText + "' is too large"});
        }
        std::printf("%llu pixels\n", static_cast<unsigned long long>(pixels));
        return kExitOk;
    }

    // Whole lenses, rounded up, then their length in the unit asked for.
    const auto lenses = static_cast<std::int32_t>((options.pixels + k - 1) / k);
    const std::int32_t length =
        options.unit == kUnitInch ? MulDiv(lenses, 1000000, p1000) : MulDiv(lenses, 2540000, p1000);
    if (length < 0) {
        return ReportUsageError(
            {"--pixels: " + std::to_string(options.pixels) + " pixels are too many"});
    }
    const double value = options.unit == kUnitMillimetre ? length * 0.01 : length * 0.001;
    std::printf("%.2f %s\n", value, UnitName(options.unit));
    return kExitOk;
}
