// What the commands that write a print-ready file share when they run: the output's place
// checked before any work, the writer opened and run with termination signals turned into a
// cancel and a progress line on a terminal, the ways a run can end reported, and the summary.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "printready/export_plan.h"
#include "printready/interlacer.h"
#include "printready/marks.h"
#include "printready/print_size.h"
#include "printready/row_writer.h"
#include "printready/size_checks.h"

// A usage error when the format cannot hold the output of `spec`.
std::optional<UsageError> CheckOutputFits(const printready::OutputSpec& spec);

// A usage error when the print is under one dot or beyond what the engine takes on a side.
std::optional<UsageError> CheckPrintSize(const printready::PrintSize& print, int dpiX, int dpiY);

// A usage error for the problem of a planned export, if it has one.
std::optional<UsageError> CheckExportPlan(const printready::ExportPlan& plan);

// A usage error when the print and its margin are beyond what the engine takes on a side.
std::optional<UsageError> CheckFramedSize(const printready::MarginLayout& framed);

// Warns on stderr when a lens has fewer dots than there are frames: some frames cannot show.
void WarnIfFramesCannotShow(const printready::InterlaceSettings& settings, int frameCount);

// " (the W x H dot print in a margin of 8 mm, bled 2 mm)" for the summary.
std::string MarginDetail(const printready::MarginSettings& margin, const std::string& shownMargin,
                         const std::string& shownBleed, std::int64_t width, std::int64_t height);

using printready::FormatNumber;

using WriteJob = std::function<printready::InterlaceResult(
    printready::RowWriter& writer, const printready::InterlaceControl& control)>;

// Opens the writer for `spec` at `output` and runs `job` on it; SIGINT, SIGTERM and SIGHUP
// cancel the run, so that the writer discards its file, and then take their usual effect.
// Reports how the run ended and returns the exit status; `frames` names the frames a failing
// frame is reported by.
int RunWriteJob(const std::string& output, const printready::OutputSpec& spec, const char* activity,
                const WriteJob& job, const std::vector<std::string>& frames = {});

// Prints "output: W x H dots" and its `detail`, the finished size of `width` x `height` dots in
// `unit` and the resolution to `out`.
void PrintSummary(std::FILE* out, const printready::OutputSpec& spec, const std::string& detail,
                  std::int64_t width, std::int64_t height, int unit);
