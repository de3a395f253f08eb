#include "cli/interlace_options.h"

#include <cctype>

#include "document/composition_settings.h"

namespace {

using printready::OutputFormat;

std::string Lowercase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

double UnitInches(int unit) {
    return unit == kUnitMillimetre ? 1.0 / 25.4 : unit == kUnitCentimetre ? 1.0 / 2.54 : 1.0;
}

std::optional<OutputFormat> FormatNamed(const std::string& name) {
    const std::string lower = Lowercase(name);
    if (lower == "tif" || lower == "tiff") {
        return OutputFormat::kTiff;
    }
    if (lower == "png") {
        return OutputFormat::kPng;
    }
    if (lower == "jpg" || lower == "jpeg") {
        return OutputFormat::kJpeg;
    }
    if (lower == "bmp") {
        return OutputFormat::kBmp;
    }
    return std::nullopt;
}

std::optional<OutputFormat> FormatFromExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    return FormatNamed(path.substr(dot + 1));
}

// "720" or "1440x720": whole dots per inch, 1 to 9600.
bool ParseDpi(const std::string& text, int& x, int& y) {
    const std::size_t cross = text.find('x');
    const std::string first = text.substr(0, cross);
    const std::string second = cross == std::string::npos ? first : text.substr(cross + 1);
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (!ParseWholeNumber(first, a) || !ParseWholeNumber(second, b) || a < 1 || a > 9600 || b < 1 ||
        b > 9600) {
        return false;
    }
    x = static_cast<int>(a);
    y = static_cast<int>(b);
    return true;
}

// A size with its unit ("2in", "50.8mm"), above 0; where zero is allowed (the crop's left and
// top) also 0, with a unit or without.
bool ParseCropLength(const std::string& text, bool zeroAllowed, double& inches) {
    if (zeroAllowed && text == "0") {
        inches = 0.0;
        return true;
    }
    if (text.size() < 3) {
        return false;
    }
    const int unit = ParseUnitName(text.substr(text.size() - 2));
    double value = 0.0;
    if (unit < 0 || !ParseDecimal(text.substr(0, text.size() - 2), value) ||
        !(value > 0.0 || (zeroAllowed && value == 0.0))) {
        return false;
    }
    inches = value * UnitInches(unit);
    return true;
}

std::optional<UsageError> ParseCrop(const std::string& text, std::vector<double>& crop) {
    crop.clear();
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        if ((i < 3) == (comma == std::string::npos)) {
            break;
        }
        double inches = 0.0;
        if (!ParseCropLength(text.substr(start, comma - start), i < 2, inches)) {
            break;
        }
        crop.push_back(inches);
        start = comma + 1;
    }
    if (crop.size() != 4) {
        return UsageError{"--crop: '" + text +
                          "' is not LEFT,TOP,WIDTH,HEIGHT, sizes with their units (e.g. "
                          "2in,1in,3in,2in; the width and height above 0)"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsageError> ParseInterlaceOptions(const std::vector<std::string>& args,
                                                InterlaceOptions& options) {
    static const std::vector<OptionSpec> kSpecs = {
        {"output", 'o', true},   {"format", 0, true},      {"lpi", 0, true},
        {"dpi", 0, true},        {"width", 0, true},       {"height", 0, true},
        {"direction", 0, true},  {"reverse", 0, false},    {"no-reverse", 0, false},
        {"phase", 0, true},      {"mirror", 0, false},     {"sampling", 0, true},
        {"crop", 0, true},       {"compression", 0, true}, {"quality", 0, true},
        {"max-pixels", 0, true},
    };
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, kSpecs, parsed)) {
        return error;
    }
    printready::InterlaceSettings& settings = options.settings;
    std::optional<OutputFormat> format;
    bool outputGiven = false;
    bool lpiGiven = false;
    bool dpiGiven = false;
    bool compressionGiven = false;
    bool qualityGiven = false;
    for (const ParsedOption& option : parsed.options) {
        const std::string& name = option.longName;
        const std::string& value = option.value;
        if (name == "output") {
            if (outputGiven) {
                return UsageError{"-o/--output given more than once"};
            }
            if (value.empty()) {
                return UsageError{"-o/--output: the path is empty"};
            }
            options.output = value;
            outputGiven = true;
        } else if (name == "format") {
            format = FormatNamed(value);
            if (!format) {
                return UsageError{"--format: '" + value + "' is not tiff, png, jpeg or bmp"};
            }
        } else if (name == "lpi") {
            if (!ParseDecimal(value, settings.lpi) || !(settings.lpi > 0.0) ||
                settings.lpi > 1000.0) {
                return UsageError{"--lpi: '" + value + "' is not a number above 0, at most 1000"};
            }
            lpiGiven = true;
        } else if (name == "dpi") {
            if (!ParseDpi(value, settings.dpiX, settings.dpiY)) {
                return UsageError{"--dpi: '" + value +
                                  "' is not a whole number from 1 to 9600, or two as 1440x720"};
            }
            dpiGiven = true;
        } else if (name == "width" || name == "height") {
            double length = 0.0;
            int unit = 0;
            if (!ParseLength(value, length, unit)) {
                return UsageError{"--" + name + ": '" + value +
                                  "' is not a size above 0 with its unit (e.g. 300mm, 30cm, 12in)"};
            }
            (name == "width" ? options.width : options.height) =
                InterlaceLength{length * UnitInches(unit), unit};
        } else if (name == "direction") {
            if (value == "vertical") {
                settings.direction = printready::LensDirection::kVertical;
            } else if (value == "horizontal") {
                settings.direction = printready::LensDirection::kHorizontal;
            } else {
                return UsageError{"--direction: '" + value + "' is not vertical or horizontal"};
            }
        } else if (name == "reverse" || name == "no-reverse") {
            settings.reverse = name == "reverse";
        } else if (name == "phase") {
            if (!ParseDecimal(value, settings.phase) || settings.phase < 0.0 ||
                settings.phase >= 1.0) {
                return UsageError{"--phase: '" + value + "' is not a number from 0 to below 1"};
            }
        } else if (name == "mirror") {
            settings.mirror = true;
        } else if (name == "sampling") {
            if (value == "nearest") {
                settings.sampling = printready::Sampling::kNearest;
            } else if (value == "blend") {
                settings.sampling = printready::Sampling::kBlend;
            } else {
                return UsageError{"--sampling: '" + value + "' is not nearest or blend"};
            }
        } else if (name == "crop") {
            options.crop.emplace();
            if (auto error = ParseCrop(value, *options.crop)) {
                return error;
            }
        } else if (name == "compression") {
            const std::string lower = Lowercase(value);
            if (lower == "none") {
                options.compression = printready::TiffCompression::kNone;
            } else if (lower == "deflate") {
                options.compression = printready::TiffCompression::kDeflate;
            } else if (lower == "lzw") {
                options.compression = printready::TiffCompression::kLzw;
            } else {
                return UsageError{"--compression: '" + value + "' is not none, deflate or lzw"};
            }
            compressionGiven = true;
        } else if (name == "quality") {
            std::uint64_t quality = 0;
            if (!ParseWholeNumber(value, quality) || quality < 1 || quality > 100) {
                return UsageError{"--quality: '" + value + "' is not a whole number from 1 to 100"};
            }
            options.quality = static_cast<int>(quality);
            qualityGiven = true;
        } else if (name == "max-pixels") {
            if (!ParseWholeNumber(value, options.maxPixels) || options.maxPixels < 1) {
                return UsageError{"--max-pixels: '" + value + "' is not a whole number above 0"};
            }
        }
    }
    if (!outputGiven) {
        return UsageError{"no output given (-o PATH)"};
    }
    if (!lpiGiven) {
        return UsageError{"interlace needs --lpi"};
    }
    if (!dpiGiven) {
        return UsageError{"interlace needs --dpi"};
    }
    if (!options.width && !options.height) {
        return UsageError{"interlace needs --width or --height (or both)"};
    }
    if (parsed.operands.empty()) {
        return UsageError{"no frames given"};
    }
    options.frames = parsed.operands;
    if (!format) {
        format = FormatFromExtension(options.output);
        if (!format) {
            return UsageError{"cannot tell the format from '" + options.output +
                              "': use .tif, .tiff, .png, .jpg, .jpeg or .bmp, or --format"};
        }
    }
    options.format = *format;
    if (compressionGiven && options.format != OutputFormat::kTiff) {
        return UsageError{"--compression applies to TIFF output only"};
    }
    if (qualityGiven && options.format != OutputFormat::kJpeg) {
        return UsageError{"--quality applies to JPEG output only"};
    }
    return std::nullopt;
}
