/*
 * Carries the shared part of the print-ready writing commands. The engine's size checks are turned
 * into usage errors, and a warning is printed when a lens has too few dots for the frames.
 * RunWriteJob opens the row writer and runs the caller's job inside a scope where SIGINT, SIGTERM
 * and SIGHUP set a cancel flag instead of ending the process; the job gets that flag and a
 * progress callback that feeds a one-line percentage on stderr. When the scope closes, the
 * progress line, the writer and the signal handlers go in that order, and only then is a caught
 * signal raised again. Otherwise the result's status picks the message and the exit code.
 */
#include "cli/run_support.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "base/units.h"
#include "cli/commands.h"
#include "printready/size_checks.h"

namespace {

// g_cancel is the flag the job polls through control.cancel; g_signal remembers which signal came,
// so that it can be raised again once the writer is gone.
std::atomic<bool> g_cancel{false};
volatile sig_atomic_t g_signal = 0;

// Only records; when several signals arrive, the last one is the one raised later.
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
        // The loop runs over all three entries of kTerminationSignals, saving each previous
        // disposition in the matching slot of previous_.
        for (int i = 0; i < 3; ++i) {
            sigaction(kTerminationSignals[i], &action, &previous_[i]);
            // A signal the process was already ignoring gets its ignoring back at once, so it
            // neither cancels the run nor is raised afterwards.
            if (previous_[i].sa_handler == SIG_IGN) {
                sigaction(kTerminationSignals[i], &previous_[i], nullptr);  // as under nohup
            }
        }
    }
    // The dispositions are put back before raise, so the signal meets its previous handling; with
    // the default action that ends the process, and the caller's exit status is never returned.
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
    // One saved disposition per entry of kTerminationSignals, in the same order.
    struct sigaction previous_[3];
};

// Shows "interlacing: 42%" on a terminal, rewritten in place as it grows.
class ProgressLine {
  public:
    // Shown only when stderr is a terminal, so a redirected log gets no carriage-return lines.
    explicit ProgressLine(const char* activity)
        : activity_(activity), shown_(::isatty(STDERR_FILENO) == 1) {}
    void Update(std::int64_t done, std::int64_t total) {
        // The total is clamped to at least 1, so a total of 0 causes no division by zero. For
        // example, 421 of 1000 rows gives 42, and the line is rewritten only when that whole
        // percent changes.
        const int percent = static_cast<int>(100 * done / std::max<std::int64_t>(total, 1));
        if (shown_ && percent != last_) {
            std::fprintf(stderr, "\r%s: %3d%%", activity_, percent);
            std::fflush(stderr);
            last_ = percent;
        }
    }
    ~ProgressLine() {
        // The line is wiped with spaces only if something was printed, and the cursor is left at
        // its start for whatever message follows.
        if (shown_ && last_ >= 0) {
            std::fputs("\r                    \r", stderr);
        }
    }

  private:
    const char* activity_;
    bool shown_;
    int last_ = -1;
};

// A usage error that says `problem`, or none when it is empty.
std::optional<UsageError> AsUsageError(const std::string& problem) {
    // The engine's problem functions return an empty text when all is well, and this turns that
    // into no error.
    if (problem.empty()) {
        return std::nullopt;
    }
    return UsageError{problem};
}

}  // namespace

std::optional<UsageError> CheckOutputFits(const printready::OutputSpec& spec) {
    return AsUsageError(printready::OutputFitsProblem(spec));
}

std::optional<UsageError> CheckPrintSize(const printready::PrintSize& print, int dpiX, int dpiY) {
    return AsUsageError(printready::PrintSizeProblem(print, dpiX, dpiY));
}

std::optional<UsageError> CheckFramedSize(const printready::MarginLayout& framed) {
    return AsUsageError(printready::FramedSizeProblem(framed));
}

std::optional<UsageError> CheckExportPlan(const printready::ExportPlan& plan) {
    using Problem = printready::ExportPlan::Problem;
    // Each problem except the crop is reported through the matching Check function, so its message
    // is the same as when that check runs on its own.
    switch (plan.problem) {
        case Problem::kNone:
            return std::nullopt;
        case Problem::kPrintSize:
            return CheckPrintSize(plan.print, plan.settings.dpiX, plan.settings.dpiY);
        case Problem::kCrop:
            return UsageError{"--crop: the part is not within the print of " +
                              std::to_string(plan.print.width) + " x " +
                              std::to_string(plan.print.height) + " dots, or under one dot"};
        case Problem::kFramedSize:
            return CheckFramedSize(plan.framed);
        case Problem::kOutput:
            return CheckOutputFits(plan.output);
    }
    // Reached only for a problem value outside the listed cases.
    return std::nullopt;
}

void WarnIfFramesCannotShow(const printready::InterlaceSettings& settings, int frameCount) {
    // Only warns; the function returns nothing, so the caller goes on either way.
    const printready::DotsUnderLens under = printready::CountDotsUnderLens(settings, frameCount);
    if (under.tooFew) {
        std::fprintf(stderr,
                     "tavelin-cli: warning: %s dots under each lens (%d dpi, %s LPI) are fewer "
                     "than the %d frames: some frames cannot show; this pitch and resolution "
                     "carry at most %d frames\n",
                     FormatNumber(under.dots).c_str(), under.lensDpi,
                     FormatNumber(settings.lpi).c_str(), frameCount, under.mostFrames);
    }
}

std::string MarginDetail(const printready::MarginSettings& margin, const std::string& shownMargin,
                         const std::string& shownBleed, std::int64_t width, std::int64_t height) {
    // The bleed is mentioned only when bleedInches is above 0. For example, with no bleed: " (the
    // 4000 x 3000 dot print in a margin of 8 mm)".
    return " (the " + std::to_string(width) + " x " + std::to_string(height) +
           " dot print in a margin of " + shownMargin +
           (margin.bleedInches > 0.0 ? ", bled " + shownBleed : "") + ")";
}

int RunWriteJob(const std::string& output, const printready::OutputSpec& spec, const char* activity,
                const WriteJob& job, const std::vector<std::string>& frames) {
    printready::InterlaceResult result;
    {
        // Declared first in the scope so that it is destroyed last: the writer, and with it any
        // unfinished file, is gone before a caught signal is raised again.
        CancelOnSignals cancelOnSignals;
        std::string error;
        std::unique_ptr<printready::RowWriter> writer =
            printready::OpenRowWriter(output, spec, error);
        // Returning here still runs the guard's destructor, so a signal caught while the writer
        // was opening ends the process as well.
        if (!writer) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", output.c_str(), error.c_str());
            return kExitFailure;
        }
        ProgressLine progress(activity);
        printready::InterlaceControl control;
        // The job stops once it sees this flag set; a run that stops this way and survives the
        // raise is reported like a writer failure below.
        control.cancel = &g_cancel;
        control.progress = [&](std::int64_t done, std::int64_t total) {
            progress.Update(done, total);
        };
        result = job(*writer, control);
    }  // an unfinished writer discards its file here; a caught signal then ends the process

    using Status = printready::InterlaceResult::Status;
    switch (result.status) {
        case Status::kDone:
            return kExitOk;
        case Status::kFrameFailed:
            // The failing frame is named by its path when result.frame indexes frames; otherwise,
            // as with the default empty list, the message says "a frame".
            std::fprintf(stderr, "%s: cannot be loaded: %s\n",
                         result.frame >= 0 && result.frame < static_cast<int>(frames.size())
                             ? frames[result.frame].c_str()
                             : "a frame",
                         result.error.c_str());
            return kExitFailure;
        case Status::kInvalid:
            // Settings the job finds invalid are reported as a usage error, with the exit status
            // that ReportUsageError gives.
            return ReportUsageError({result.error});
        case Status::kWriterFailed:
        case Status::kCancelled:
            std::fprintf(stderr, "%s: cannot be written: %s\n", output.c_str(),
                         result.error.c_str());
            return kExitFailure;
        case Status::kOutOfMemory:
            std::fprintf(stderr, "tavelin-cli: out of memory\n");
            return kExitFailure;
    }
    // Reached only for a status outside the listed cases.
    return kExitFailure;
}

void PrintSummary(std::FILE* out, const printready::OutputSpec& spec, const std::string& detail,
                  std::int64_t width, std::int64_t height, int unit) {
    // The dot counts come from spec, but the finished size below comes from the width and height
    // the caller passes, which need not be spec's.
    std::fprintf(out, "output: %lld x %lld dots%s\n", static_cast<long long>(spec.width),
                 static_cast<long long>(spec.height), detail.c_str());
    std::fprintf(out, "finished size: %s x %s %s\n",
                 FormatNumber(static_cast<double>(width) / spec.dpiX * UnitsPerInch(unit)).c_str(),
                 FormatNumber(static_cast<double>(height) / spec.dpiY * UnitsPerInch(unit)).c_str(),
                 UnitName(unit));
    std::fprintf(out, "resolution: %d x %d dpi\n", spec.dpiX, spec.dpiY);
}
