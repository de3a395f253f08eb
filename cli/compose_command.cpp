// tavelin-cli compose: the same composite the document builds, saved with the writer the
// document's SaveImage uses, but built frame by frame so that at most the composite and two
// decoded frames are in memory at any time.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/units.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/compose_frames.h"
#include "document/band_interlacer.h"
#include "document/composition_settings.h"
#include "document/output_geometry.h"
#include "image/dib_image.h"
#include "image/image_formats.h"
#include "image/safe_file.h"

namespace {

// The largest frame (and composite) taken unless --max-pixels says otherwise: 2^28 pixels, a
// block of about 800 MB, far beyond any print; and the scans a progressive JPEG may have, as
// libjpeg-turbo's own tools limit them.
constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{1} << 28;
constexpr int kMaxProgressiveScans = 500;

struct LengthOption {
    bool given = false;
    double value = 0.0;
    int unit = kUnitMillimetre;
};

struct ComposeOptions {
    std::string output;
    ImageFormat format = ImageFormat::kNone;
    double lensPitch = 30.0;
    int pixelsPerLens = 1;
    int direction = kLensVertical;
    LengthOption width;
    LengthOption height;
    std::uint64_t maxPixels = kDefaultMaxPixels;
    std::vector<std::string> frames;
};

// `format` when the composite can be saved in it, or kNone.
ImageFormat Savable(ImageFormat format) {
    const ImageFormatInfo* info = FindImageFormat(format);
    return info != nullptr && info->write != nullptr ? format : ImageFormat::kNone;
}

std::optional<UsageError> ParseLengthOption(const std::string& name, const std::string& text,
                                            LengthOption& length) {
    if (!ParseLength(text, length.value, length.unit)) {
        return UsageError{"--" + name + ": '" + text +
                          "' is not a size above 0 with its unit (e.g. 105.83mm, 10.5cm, 4.2in)"};
    }
    // The resolution is computed from the size in whole hundredths of a millimetre.
    const std::int64_t hundredths = LengthInHundredthsOfMm(length.value, length.unit);
    if (hundredths < 1) {
        return UsageError{"--" + name + ": '" + text + "' is " +
                          (hundredths == 0 ? "below 0.01 mm" : "too large")};
    }
    length.given = true;
    return std::nullopt;
}

std::optional<UsageError> ParseComposeOptions(const std::vector<std::string>& args,
                                              ComposeOptions& options) {
    static const std::vector<OptionSpec> kSpecs = {
        {"output", 'o', true},  {"format", 0, true}, {"lpi", 0, true},    {"ppl", 0, true},
        {"direction", 0, true}, {"width", 0, true},  {"height", 0, true}, {"max-pixels", 0, true},
    };
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, kSpecs, parsed)) {
        return error;
    }
    bool outputGiven = false;
    for (const ParsedOption& option : parsed.options) {
        const std::string& name = option.longName;
        const std::string& value = option.value;
        if (name == "output") {
            // One composite, one output: a second -o would otherwise be dropped silently.
            if (outputGiven) {
                return UsageError{"-o/--output given more than once"};
            }
            if (value.empty()) {
                return UsageError{"-o/--output: the path is empty"};
            }
            options.output = value;
            outputGiven = true;
        } else if (name == "format") {
            options.format = Savable(ImageFormatNamed(value));
            if (options.format == ImageFormat::kNone) {
                return UsageError{"--format: '" + value + "' is not bmp, png or jpeg"};
            }
        } else if (name == "lpi") {
            double pitch = 0.0;
            if (!ParseDecimal(value, pitch) || !PitchInHardRange(pitch)) {
                return UsageError{"--lpi: '" + value + "' is not a number from 1 to 250"};
            }
            options.lensPitch = pitch;
        } else if (name == "ppl") {
            std::uint64_t ppl = 0;
            if (!ParseWholeNumber(value, ppl) || ppl < 1 || ppl > kMaxPixelsPerLens) {
                return UsageError{"--ppl: '" + value + "' is not a whole number from 1 to " +
                                  std::to_string(kMaxPixelsPerLens)};
            }
            options.pixelsPerLens = static_cast<int>(ppl);
        } else if (name == "direction") {
            if (value == "vertical") {
                options.direction = kLensVertical;
            } else if (value == "horizontal") {
                options.direction = kLensHorizontal;
            } else {
                return UsageError{"--direction: '" + value + "' is not vertical or horizontal"};
            }
        } else if (name == "width") {
            if (auto error = ParseLengthOption(name, value, options.width)) {
                return error;
            }
        } else if (name == "height") {
            if (auto error = ParseLengthOption(name, value, options.height)) {
                return error;
            }
        } else if (name == "max-pixels") {
            if (!ParseWholeNumber(value, options.maxPixels) || options.maxPixels < 1) {
                return UsageError{"--max-pixels: '" + value + "' is not a whole number above 0"};
            }
        }
    }
    if (!outputGiven) {
        return UsageError{"no output given (-o PATH)"};
    }
    if (parsed.operands.empty()) {
        return UsageError{"no frames given"};
    }
    options.frames = parsed.operands;
    if (options.format == ImageFormat::kNone) {
        options.format = Savable(ImageFormatOfPath(options.output));
        if (options.format == ImageFormat::kNone) {
            return UsageError{"cannot tell the format from '" + options.output +
                              "': use .bmp, .png, .jpg or .jpeg, or --format"};
        }
    }
    return std::nullopt;
}

// The resolution the writer of `format` records for a w x h composite at `size` (0.01 mm), as
// the values stored in the file.
struct Resolution {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t max = 0;  // the largest value the file's field can hold
    const char* unit = "";
};

Resolution RecordedResolution(ImageFormat format, int w, int h, PhysicalSize size) {
    Resolution resolution;
    if (format == ImageFormat::kJpeg) {
        // JFIF density in dots per centimetre, 16-bit fields.
        resolution.x = PixelsPerCentimetre(w, size.width);
        resolution.y = PixelsPerCentimetre(h, size.height);
        resolution.max = kMaxJfifDensity;
        resolution.unit = "dots per centimetre";
    } else {
        // BMP biXPelsPerMeter / PNG pHYs, pixels per metre.
        resolution.x = PixelsPerMetre(w, size.width);
        resolution.y = PixelsPerMetre(h, size.height);
        resolution.max = kMaxPixelsPerMetreField;
        resolution.unit = "pixels per metre";
    }
    return resolution;
}

// "338.67", "10.583", "4.20": the value with three decimals, or two when the third is 0.
std::string FormatLength(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    if (result.size() > 1 && result.back() == '0') {
        result.pop_back();
    }
    return result;
}

// Holds back the signals that end the program while the output is written: the new file gets a
// short name beside the output before it is renamed over it (on file systems without unnamed
// files, from the start), and an interruption in between would leave that file behind. A signal
// that arrives meanwhile takes effect as soon as the output is complete (or the writer has failed
// and removed its file).
class TerminationSignalsDeferred {
  public:
    TerminationSignalsDeferred() {
        sigset_t deferred;
        sigemptyset(&deferred);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&deferred, signal);
        }
        pthread_sigmask(SIG_BLOCK, &deferred, &previous_);
    }
    ~TerminationSignalsDeferred() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
    TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

  private:
    sigset_t previous_;
};

// The frame the output names, or -1: saving there would replace a frame with the composite.
int FrameNamedByOutput(const std::string& output, const std::vector<std::string>& frames) {
    struct stat target;
    if (::stat(output.c_str(), &target) != 0) {
        return -1;
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        struct stat frame;
        if (::stat(frames[k].c_str(), &frame) == 0 && frame.st_dev == target.st_dev &&
            frame.st_ino == target.st_ino) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

}  // namespace

int RunCompose(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        PrintHelp(stdout);
        return kExitOk;
    }
    ComposeOptions options;
    if (auto error = ParseComposeOptions(args, options)) {
        return ReportUsageError(*error);
    }
    const int named = FrameNamedByOutput(options.output, options.frames);
    if (named >= 0) {
        return ReportUsageError({"-o/--output: '" + options.output + "' is the frame '" +
                                 options.frames[named] + "'; the composite would replace it"});
    }
    if (const std::string why = SafeFileWriter::Check(options.output); !why.empty()) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", Printable(options.output).c_str(),
                     why.c_str());
        return kExitFailure;
    }

    const ReadLimits limits{options.maxPixels, kMaxProgressiveScans};
    std::vector<ImageReport> probed(options.frames.size());
    if (const int status = ProbeFrames(options.frames, limits, probed)) {
        return status;
    }
    int width = 0;
    int height = 0;
    if (const int status = CompositeSizeOf(options.frames, probed, limits, width, height)) {
        return status;
    }

    // The finished size: as given, and what is not given derived as the document derives it.
    CompositionSettings settings;
    settings.lensPitch = options.lensPitch;
    settings.pixelsPerLens = options.pixelsPerLens;
    settings.lensDirection = options.direction;
    settings.widthUnit = options.width.given ? options.width.unit : kUnitMillimetre;
    settings.heightUnit = options.height.given ? options.height.unit : kUnitMillimetre;
    DeriveFinishedSize(settings, width, height);
    if (options.width.given) {
        settings.finishedWidth = options.width.value;
    }
    if (options.height.given) {
        settings.finishedHeight = options.height.value;
    }
    const PhysicalSize physical = FinishedSizeForSave(settings);
    const Resolution resolution = RecordedResolution(options.format, width, height, physical);
    // A size whose resolution the file cannot hold would print at a size nobody asked for.
    if (physical.width < 1 || physical.height < 1 || resolution.x < 1 || resolution.y < 1 ||
        resolution.x > resolution.max || resolution.y > resolution.max) {
        return ReportUsageError({"the finished size " + FormatLength(settings.finishedWidth) + " " +
                                 UnitName(settings.widthUnit) + " x " +
                                 FormatLength(settings.finishedHeight) + " " +
                                 UnitName(settings.heightUnit) + " for " + std::to_string(width) +
                                 " x " + std::to_string(height) +
                                 " pixels gives a resolution the output cannot record "
                                 "(check --width, --height, --lpi and --ppl)"});
    }

    // The block's size is checked above: a null block means that memory ran out. Its pages stay
    // untouched until a frame's bands arrive.
    DibImagePtr composite(DibImage::Create(width, height));
    if (!composite) {
        return ReportOutOfMemory();
    }
    const CompositeRaster raster{composite->Pixels(), width, height, composite->Stride()};
    if (const int status = InterlaceFrames(raster, options.frames, probed, limits,
                                           settings.pixelsPerLens, settings.lensDirection)) {
        return status;
    }

    bool written = false;
    std::string error;
    {
        TerminationSignalsDeferred deferred;
        written = WriteImageFile(options.format, composite->InfoHeader(), composite->Pixels(),
                                 options.output, physical, error);
    }
    if (!written) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", Printable(options.output).c_str(),
                     error.c_str());
        return kExitFailure;
    }

    const bool sameUnit = settings.widthUnit == settings.heightUnit;
    const std::string finished =
        sameUnit
            ? FormatLength(settings.finishedWidth) + " x " + FormatLength(settings.finishedHeight) +
                  " " + UnitName(settings.heightUnit)
            : FormatLength(settings.finishedWidth) + " " + UnitName(settings.widthUnit) + " x " +
                  FormatLength(settings.finishedHeight) + " " + UnitName(settings.heightUnit);
    std::FILE* const summary = SummaryStream(options.output);
    std::fprintf(summary, "composite: %d x %d pixels\n", width, height);
    std::fprintf(summary, "finished size: %s\n", finished.c_str());
    std::fprintf(summary, "resolution: %lld x %lld %s\n", static_cast<long long>(resolution.x),
                 static_cast<long long>(resolution.y), resolution.unit);
    return kExitOk;
}
