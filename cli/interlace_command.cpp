// tavelin-cli interlace: the print-ready engine from the command line. The frames are opened,
// checked against each other and the output's format before any work; then the print streams
// from the frames to the writer, which puts the file in place only when it is complete. SIGINT,
// SIGTERM and SIGHUP cancel the run, so the writer can discard its file, and then take their
// usual effect.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/interlace_options.h"
#include "document/composition_settings.h"
#include "printready/lens_mapping.h"
#include "printready/open_frame_source.h"
#include "printready/print_size.h"

namespace {

using printready::FrameSource;

std::atomic<bool> g_cancel{false};
volatile sig_atomic_t g_signal = 0;

void OnTerminationSignal(int signal) {
    g_signal = signal;
    g_cancel.store(true);
}

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Turns the termination signals into a cancel request while it lives; afterwards a signal that
// arrived takes its usual effect (the process ends by it).
class CancelOnSignals {
  public:
    CancelOnSignals() {
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // a write interrupted by the signal goes on
        for (int i = 0; i < 3; ++i) {
            sigaction(kTerminationSignals[i], &action, &previous_[i]);
            if (previous_[i].sa_handler == SIG_IGN) {
                sigaction(kTerminationSignals[i], &previous_[i], nullptr);  // as under nohup
            }
        }
    }
    ~CancelOnSignals() {
        for (int i = 0; i < 3; ++i) {
            sigaction(kTerminationSignals[i], &previous_[i], nullptr);
        }
        if (g_signal != 0) {
            ::raise(g_signal);
        }
    }
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

  private:
    struct sigaction previous_[3];
};

// Why the output's place cannot take a file, or an empty text: its folder must exist and the
// output must not be a folder. Checked before the frames are read.
std::string OutputPlaceProblem(const std::string& output) {
    const std::size_t slash = output.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : output.substr(0, slash);
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "no folder " + folder;
    }
    if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return "a folder";
    }
    return {};
}

// Opens every frame, two at a time; names each that fails, in order. Empty on any failure.
std::vector<std::unique_ptr<FrameSource>> OpenFrames(const std::vector<std::string>& paths,
                                                     const printready::SourceLimits& limits) {
    std::vector<std::unique_ptr<FrameSource>> frames(paths.size());
    std::vector<std::string> errors(paths.size());
    std::atomic<std::size_t> next{0};
    const auto open = [&] {
        for (std::size_t k = next++; k < paths.size(); k = next++) {
            frames[k] = printready::OpenFrameSource(paths[k], limits, errors[k]);
        }
    };
    std::thread helper(open);
    open();
    helper.join();
    bool all = true;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!frames[k]) {
            std::fprintf(stderr, "%s: cannot be loaded: %s\n", paths[k].c_str(), errors[k].c_str());
            all = false;
        }
    }
    if (!all) {
        frames.clear();
    }
    return frames;
}

// "12", "304.8", "0.667": at most three decimals, no trailing zeros.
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

double InUnit(double inches, int unit) {
    return unit == kUnitMillimetre   ? inches * 25.4
           : unit == kUnitCentimetre ? inches * 2.54
                                     : inches;
}

const char* FormatName(printready::OutputFormat format) {
    switch (format) {
        case printready::OutputFormat::kTiff:
            return "TIFF";
        case printready::OutputFormat::kPng:
            return "PNG";
        case printready::OutputFormat::kJpeg:
            return "JPEG";
        case printready::OutputFormat::kBmp:
            return "BMP";
    }
    return "";
}

// Shows "interlacing: 42%" on a terminal, rewritten in place as it grows.
class ProgressLine {
  public:
    ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) {}
    void Update(std::int64_t done, std::int64_t total) {
        const int percent = static_cast<int>(100 * done / std::max<std::int64_t>(total, 1));
        if (shown_ && percent != last_) {
            std::fprintf(stderr, "\rinterlacing: %3d%%", percent);
            std::fflush(stderr);
            last_ = percent;
        }
    }
    ~ProgressLine() {
        if (shown_ && last_ >= 0) {
            std::fputs("\r                 \r", stderr);
        }
    }

  private:
    bool shown_;
    int last_ = -1;
};

}  // namespace

int RunInterlace(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintHelp(stdout);
            return kExitOk;
        }
        if (arg == "--") {
            break;
        }
    }
    InterlaceOptions options;
    if (auto error = ParseInterlaceOptions(args, options)) {
        return ReportUsageError(*error);
    }
    if (const std::string problem = OutputPlaceProblem(options.output); !problem.empty()) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", options.output.c_str(),
                     problem.c_str());
        return kExitFailure;
    }

    printready::SourceLimits limits;
    if (options.maxPixels > 0) {
        limits.maxPixels = options.maxPixels;
    }
    const std::vector<std::unique_ptr<FrameSource>> frames = OpenFrames(options.frames, limits);
    if (frames.empty()) {
        return kExitFailure;
    }
    const std::int32_t frameWidth = frames[0]->Width();
    const std::int32_t frameHeight = frames[0]->Height();
    for (std::size_t k = 1; k < frames.size(); ++k) {
        if (frames[k]->Width() != frameWidth || frames[k]->Height() != frameHeight) {
            return ReportUsageError(
                {options.frames[k] + " is " + std::to_string(frames[k]->Width()) + " x " +
                 std::to_string(frames[k]->Height()) + " pixels, unlike " + options.frames[0] +
                 " (" + std::to_string(frameWidth) + " x " + std::to_string(frameHeight) +
                 "): all frames must be of one size"});
        }
    }

    printready::InterlaceSettings& settings = options.settings;
    const auto inches = [](const std::optional<InterlaceLength>& length) {
        return length ? std::optional<double>(length->inches) : std::nullopt;
    };
    const printready::PrintSize print =
        printready::ComputePrintSize(inches(options.width), inches(options.height), frameWidth,
                                     frameHeight, settings.dpiX, settings.dpiY);
    if (print.width < 1 || print.height < 1) {
        return ReportUsageError(
            {"the print would be " + FormatNumber(print.widthInches) + " x " +
             FormatNumber(print.heightInches) + " in, " +
             (print.width == 0 || print.height == 0
                  ? "less than one dot"
                  : "more than " + std::to_string(printready::kMaxPrintSide) + " dots") +
             " on a side at " + std::to_string(settings.dpiX) + " x " +
             std::to_string(settings.dpiY) + " dpi"});
    }
    settings.printWidth = print.width;
    settings.printHeight = print.height;
    if (options.crop) {
        const std::vector<double>& c = *options.crop;
        const std::int64_t dots[4] = {
            printready::DotsOf(c[0], settings.dpiX), printready::DotsOf(c[1], settings.dpiY),
            printready::DotsOf(c[2], settings.dpiX), printready::DotsOf(c[3], settings.dpiY)};
        if (dots[2] < 1 || dots[3] < 1 || dots[0] < 0 || dots[1] < 0 ||
            dots[0] + dots[2] > print.width || dots[1] + dots[3] > print.height) {
            return ReportUsageError({"--crop: the part is not within the print of " +
                                     std::to_string(print.width) + " x " +
                                     std::to_string(print.height) + " dots, or under one dot"});
        }
        settings.part = {dots[0], dots[1], dots[2], dots[3]};
    }
    const printready::DotRect part = printready::WrittenPart(settings);

    printready::OutputSpec spec;
    spec.format = options.format;
    spec.width = part.width;
    spec.height = part.height;
    spec.dpiX = settings.dpiX;
    spec.dpiY = settings.dpiY;
    spec.compression = options.compression;
    spec.quality = options.quality;
    if (const std::string problem = printready::CheckOutputSpec(spec); !problem.empty()) {
        return ReportUsageError({std::string("a ") + FormatName(options.format) +
                                 " file cannot hold " + std::to_string(part.width) + " x " +
                                 std::to_string(part.height) + " dots: " + problem});
    }

    const bool vertical = settings.direction == printready::LensDirection::kVertical;
    const int lensDpi = vertical ? settings.dpiX : settings.dpiY;
    const int frameCount = static_cast<int>(frames.size());
    if (lensDpi / settings.lpi < frameCount) {
        std::fprintf(stderr,
                     "tavelin-cli: warning: %s dots under each lens (%d dpi, %s LPI) are fewer "
                     "than the %d frames: some frames cannot show; this pitch and resolution "
                     "carry at most %d frames\n",
                     FormatNumber(lensDpi / settings.lpi).c_str(), lensDpi,
                     FormatNumber(settings.lpi).c_str(), frameCount,
                     printready::MostFramesCarried(settings.lpi, lensDpi));
    }

    printready::InterlaceResult result;
    {
        CancelOnSignals cancelOnSignals;
        std::string error;
        std::unique_ptr<printready::RowWriter> writer =
            printready::OpenRowWriter(options.output, spec, error);
        if (!writer) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", options.output.c_str(),
                         error.c_str());
            return kExitFailure;
        }
        std::vector<FrameSource*> sources;
        for (const auto& frame : frames) {
            sources.push_back(frame.get());
        }
        ProgressLine progress;
        printready::InterlaceControl control;
        control.cancel = &g_cancel;
        control.progress = [&](std::int64_t done, std::int64_t total) {
            progress.Update(done, total);
        };
        result = printready::Interlace(settings, sources, *writer, control);
    }  // an unfinished writer discards its file here; a caught signal then ends the process

    using Status = printready::InterlaceResult::Status;
    switch (result.status) {
        case Status::kDone:
            break;
        case Status::kFrameFailed:
            std::fprintf(stderr, "%s: cannot be loaded: %s\n", options.frames[result.frame].c_str(),
                         result.error.c_str());
            return kExitFailure;
        case Status::kInvalid:
            return ReportUsageError({result.error});
        case Status::kWriterFailed:
        case Status::kCancelled:
            std::fprintf(stderr, "%s: cannot be written: %s\n", options.output.c_str(),
                         result.error.c_str());
            return kExitFailure;
        case Status::kOutOfMemory:
            std::fprintf(stderr, "tavelin-cli: out of memory\n");
            return kExitFailure;
    }

    const int unit = options.width ? options.width->unit : options.height->unit;
    const char* unitName = UnitName(unit);
    std::printf("output: %lld x %lld dots", static_cast<long long>(part.width),
                static_cast<long long>(part.height));
    if (options.crop) {
        std::printf(" (at %lld, %lld of the %lld x %lld dot print)",
                    static_cast<long long>(part.left), static_cast<long long>(part.top),
                    static_cast<long long>(print.width), static_cast<long long>(print.height));
    }
    std::printf(
        "\nfinished size: %s x %s %s\n",
        FormatNumber(InUnit(static_cast<double>(part.width) / settings.dpiX, unit)).c_str(),
        FormatNumber(InUnit(static_cast<double>(part.height) / settings.dpiY, unit)).c_str(),
        unitName);
    std::printf("resolution: %d x %d dpi\n", settings.dpiX, settings.dpiY);
    return kExitOk;
}
