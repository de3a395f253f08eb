/*
 * Parses the output options shared by the commands that write a print-ready file, and the --width
 * and --height lengths. TakeOutputOption is called once for each parsed option and records its
 * value together with a "given" flag. FinishOutputOptions must run after every option has been
 * taken. Only then can it settle the format, from --format or else the output path's extension,
 * and check --compression and --quality against that format. Spec then copies the settled choices,
 * with the dimensions and resolution the caller passes in, into the writer's spec.
 */
#include "cli/print_options.h"

#include <cctype>

#include "base/units.h"
#include "image/image_formats.h"

namespace {

using printready::OutputFormat;
using printready::OutputFormatOf;

// Lowercases byte by byte; the cast to unsigned char keeps std::tolower defined for bytes above
// 127, which a plain char could pass in as negative values.
std::string Lowercase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// Only --output has a short letter ('o'); the other three have 0 in that place.
const std::vector<OptionSpec> kOutputOptionSpecs = {
    {"output", 'o', true},
    {"format", 0, true},
    {"compression", 0, true},
    {"quality", 0, true},
};

// format holds the settled value only after FinishOutputOptions has run, and before that it is the
// kTiff default; compression and quality are copied whatever the format.
printready::OutputSpec OutputOptions::Spec(std::int64_t width, std::int64_t height, int dpiX,
                                           int dpiY) const {
    printready::OutputSpec spec;
    spec.format = format;
    spec.width = width;
    spec.height = height;
    spec.dpiX = dpiX;
    spec.dpiY = dpiY;
    spec.compression = compression;
    spec.quality = quality;
    return spec;
}

std::optional<UsageError> ParsePrintLength(const ParsedOption& option, PrintLength& length) {
    double value = 0.0;
    int unit = 0;
    // Every failure of ParseLength gets this one message, which names the option by the long name
    // it was given under.
    if (!ParseLength(option.value, value, unit)) {
        return UsageError{"--" + option.longName + ": '" + option.value +
                          "' is not a size above 0 with its unit (e.g. 300mm, 30cm, 12in)"};
    }
    // The length is kept in inches for the arithmetic, with the unit as given alongside, so that
    // the finished size can be printed back in that unit.
    length = {value * InchesPerUnit(unit), unit};
    return std::nullopt;
}

std::optional<UsageError> TakeOutputOption(const ParsedOption& option, OutputOptions& options,
                                           bool& taken) {
    const std::string& name = option.longName;
    const std::string& value = option.value;
    // taken starts true and is cleared only in the final else, so a recognised option with a bad
    // value still counts as taken and the caller sees its error rather than an unknown option.
    taken = true;
    if (name == "output") {
        // The emptiness of output doubles as its "already given" flag, which is why an empty path
        // has to be refused below: it would let a second -o through.
        if (!options.output.empty()) {
            return UsageError{"-o/--output given more than once"};
        }
        if (value.empty()) {
            return UsageError{"-o/--output: the path is empty"};
        }
        options.output = value;
    } else if (name == "format") {
        // A repeated --format overwrites the earlier one; an unknown name maps to no format, which
        // both reports the error and clears any earlier --format.
        options.formatGiven = OutputFormatOf(ImageFormatNamed(value));
        if (!options.formatGiven) {
            return UsageError{"--format: '" + value + "' is not tiff, png, jpeg or bmp"};
        }
    } else if (name == "compression") {
        // Names are matched case-insensitively, so LZW and lzw both work, while the error quotes
        // the value as typed.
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
        options.compressionGiven = true;
    } else if (name == "quality") {
        std::uint64_t quality = 0;
        // The range is inclusive: 1 and 100 are accepted, 0 and 101 are refused, and so is
        // anything that is not a whole number.
        if (!ParseWholeNumber(value, quality) || quality < 1 || quality > 100) {
            return UsageError{"--quality: '" + value + "' is not a whole number from 1 to 100"};
        }
        options.quality = static_cast<int>(quality);
        options.qualityGiven = true;
    } else {
        taken = false;
    }
    return std::nullopt;
}

std::optional<UsageError> FinishOutputOptions(OutputOptions& options) {
    if (options.output.empty()) {
        return UsageError{"no output given (-o PATH)"};
    }
    // --format wins over the extension: out.png with --format tiff writes TIFF, and only without
    // --format does the path decide.
    std::optional<OutputFormat> format = options.formatGiven;
    if (!format) {
        format = OutputFormatOf(ImageFormatOfPath(options.output));
        if (!format) {
            return UsageError{"cannot tell the format from '" + options.output +
                              "': use .tif, .tiff, .png, .jpg, .jpeg or .bmp, or --format"};
        }
    }
    options.format = *format;
    // These checks need the settled format, so they wait until here: --quality may come on the
    // command line before --format or -o.
    if (options.compressionGiven && options.format != OutputFormat::kTiff) {
        return UsageError{"--compression applies to TIFF output only"};
    }
    if (options.qualityGiven && options.format != OutputFormat::kJpeg) {
        return UsageError{"--quality applies to JPEG output only"};
    }
    return std::nullopt;
}
