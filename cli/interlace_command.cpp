// tavelin-cli interlace: the print-ready engine from the command line. The frames are opened,
// checked against each other and the output's format before any work; then the print streams
// from the frames to the writer (through the margin's marks, when it has one), which puts the
// file in place only when it is complete.
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/interlace_options.h"
#include "cli/run_support.h"
#include "printready/marks.h"
#include "printready/open_frame_source.h"
#include "printready/print_size.h"

namespace {

using printready::FrameSource;

// Opens every frame, two at a time; names each that fails, in order. Empty on any failure.
std::vector<std::unique_ptr<FrameSource>> OpenFrames(const std::vector<std::string>& paths,
                                                     const printready::SourceLimits& limits) {
    // Both vectors are sized in advance, so each thread writes only the slot of the index it took,
    // and no lock is needed.
    std::vector<std::unique_ptr<FrameSource>> frames(paths.size());
    std::vector<std::string> errors(paths.size());
    std::atomic<std::size_t> next{0};
    const auto open = [&] {
        // Each increment of the atomic hands out one index to one thread only. With three paths,
        // the two threads take 0 and 1, and whichever finishes first takes 2.
        for (std::size_t k = next++; k < paths.size(); k = next++) {
            frames[k] = printready::OpenFrameSource(paths[k], limits, errors[k]);
        }
    };
    // The helper starts even for a single path. It then finds no index left and returns.
    std::thread helper(open);
    open();
    helper.join();
    bool all = true;
    // Failures are reported after the join and in argument order, whichever thread opened the
    // frame.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!frames[k]) {
            std::fprintf(stderr, "%s: cannot be loaded: %s\n", paths[k].c_str(), errors[k].c_str());
            all = false;
        }
    }
    // An empty result is the failure signal. It also comes back when no paths were given, and the
    // caller then fails without a message.
    if (!all) {
        frames.clear();
    }
    return frames;
}

}  // namespace

int RunInterlace(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        PrintHelp(stdout);
        return kExitOk;
    }
    InterlaceOptions options;
    if (auto error = ParseInterlaceOptions(args, options)) {
        return ReportUsageError(*error);
    }
    const std::string& output = options.out.output;
    // The output place is checked before any frame is opened, so a bad output fails at once.
    if (const std::string problem = printready::OutputPlaceProblem(output); !problem.empty()) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", output.c_str(), problem.c_str());
        return kExitFailure;
    }

    printready::SourceLimits limits;
    // A zero or negative value keeps the default limit of SourceLimits.
    if (options.maxPixels > 0) {
        limits.maxPixels = options.maxPixels;
    }
    const std::vector<std::unique_ptr<FrameSource>> frames = OpenFrames(options.frames, limits);
    if (frames.empty()) {
        return kExitFailure;
    }
    // OpenFrames returned a non-empty vector, so frame 0 exists. Every other frame is compared
    // with it, and the first mismatch is reported.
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

    const auto inches = [](const std::optional<PrintLength>& length) {
        return length ? std::optional<double>(length->inches) : std::nullopt;
    };
    printready::ExportRequest request;
    request.settings = options.lens.settings;
    request.margin = MarginOf(options.lens);
    request.widthInches = inches(options.width);
    request.heightInches = inches(options.height);
    if (options.crop) {
        const std::vector<double>& c = *options.crop;
        request.crop = std::array<double, 4>{c[0], c[1], c[2], c[3]};
    }
    request.frameCount = static_cast<int>(frames.size());
    request.frameWidth = frameWidth;
    request.frameHeight = frameHeight;
    request.output = options.out.Spec(0, 0, 0, 0);
    // The plan, not the request, supplies every setting used below. A plan refused by
    // CheckExportPlan stops the run before the writer is started.
    const printready::ExportPlan plan = printready::PlanExport(request);
    if (auto error = CheckExportPlan(plan)) {
        return ReportUsageError(*error);
    }
    const printready::InterlaceSettings& settings = plan.settings;
    const printready::PrintSize& print = plan.print;
    const printready::DotRect& part = plan.part;
    const printready::MarginSettings& margin = plan.margin;
    const printready::MarginLayout& framed = plan.framed;
    const printready::OutputSpec& spec = plan.output;
    WarnIfFramesCannotShow(settings, static_cast<int>(frames.size()));

    // Borrowed pointers. `frames` owns the sources and lives until this function returns, after
    // RunWriteJob has finished with them.
    std::vector<FrameSource*> sources;
    for (const auto& frame : frames) {
        sources.push_back(frame.get());
    }
    const int status = RunWriteJob(
        output, spec, "interlacing",
        [&](printready::RowWriter& writer, const printready::InterlaceControl& control) {
            return printready::InterlaceWithMargin(settings, margin, sources, writer, control);
        },
        options.frames);
    // A failed write returns its own status, and no summary is printed.
    if (status != kExitOk) {
        return status;
    }

    std::string detail;
    // A crop's position takes the place of the margin detail. When there is neither, the detail
    // stays empty.
    if (options.crop) {
        detail = " (at " + std::to_string(part.left) + ", " + std::to_string(part.top) +
                 " of the " + std::to_string(print.width) + " x " + std::to_string(print.height) +
                 " dot print)";
    } else if (framed.marginX > 0) {
        detail = MarginDetail(margin, ShowLength(options.lens.margin),
                              ShowLength(options.lens.bleed), print.width, print.height);
    }
    // The unit shown is the width's when a width was given, and the height's otherwise.
    PrintSummary(SummaryStream(output), spec, detail, part.width, part.height,
                 options.width ? options.width->unit : options.height->unit);
    return kExitOk;
}
