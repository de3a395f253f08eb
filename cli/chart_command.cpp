// tavelin-cli chart: the calibration charts. `chart pitch` draws bands of lines for a range of lens
// pitches, to find the sheet's true pitch on this printer; `chart order` interlaces numbered
// frames of solid colours as `interlace` would, to check the frame order and the phase. Both
// stream their rows to the same writers as `interlace`, with the same refusals and safe save.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/lens_options.h"
#include "cli/print_options.h"
#include "cli/run_support.h"
#include "printready/charts/order_chart.h"
#include "printready/charts/pitch_chart.h"

namespace {

const char kPitchUsage[] =
    "chart pitch: bands of black and white lines, each drawn for one lens pitch at the printer's\n"
    "own resolution; through the lens sheet, the band that shows one even tone is the sheet's\n"
    "true pitch on this printer\n"
    "  tavelin-cli chart pitch -o OUT --dpi D --from A --to B --step S --width SIZE --height SIZE\n"
    "    [--direction vertical|horizontal] [--margin SIZE] [--format tiff|png|jpeg|bmp]\n"
    "    [--compression none|deflate|lzw] [--quality Q]\n"
    "  --dpi D                  printer resolution, 1 to 9600\n"
    "  --from A, --to B         the range of pitches, in lines per inch (above 0 to 1000)\n"
    "  --step S                 between bands (e.g. 0.05, then 0.01 around the best band;\n"
    "                           at most 4 decimals); round((B - A) / S) + 1 bands, at most 200,\n"
    "                           each at least 3 mm\n"
    "  --width SIZE, --height SIZE\n"
    "                           the chart's size (e.g. 200mm, 20cm, 8in)\n"
    "  --direction vertical|horizontal\n"
    "                           the lenses' direction (default vertical: bands stacked, lines\n"
    "                           as columns; horizontal turns the layout)\n"
    "  --margin SIZE            crop marks in a margin this wide (0, or at least 3mm)\n"
    "  Print at 100 %, without scaling, on the printer and paper of the final print.\n";

const char kOrderUsage[] =
    "chart order: numbered frames of solid colours interlaced as `interlace` would with the same\n"
    "settings; tilting the print shows 1..N in order, and head-on the middle frame when the phase\n"
    "is right\n"
    "  tavelin-cli chart order -o OUT --frames N --lpi L --dpi D[xD] --width SIZE --height SIZE\n"
    "    [--phase P] [--reverse | --no-reverse] [--mirror | --no-mirror]\n"
    "    [--direction vertical|horizontal] [--sampling nearest|blend] [--margin SIZE]\n"
    "    [--bleed SIZE] [--profile FILE] [--format tiff|png|jpeg|bmp]\n"
    "    [--compression none|deflate|lzw] [--quality Q]\n"
    "  --frames N               2 to 16 frames; frame k has its own colour and the number k+1\n"
    "  The other options are those of `interlace`, with the same meaning and the same profile.\n";

// What both charts take besides their own options: the output and the chart's size.
struct ChartCommon {
    // Filled by TakeOutputOption and closed by FinishOutputOptions; its output path is where Write
    // saves and what SummaryStream looks at.
    OutputOptions out;
    // Empty until --width or --height is given; Finish refuses a chart without both, and Dots
    // dereferences them, so Dots must only run after Finish succeeds.
    std::optional<PrintLength> width;
    std::optional<PrintLength> height;

    // Takes -o, --format, --compression, --quality, --width and --height; false for the rest.
    bool Take(const ParsedOption& option, std::optional<UsageError>& error) {
        // TakeOutputOption sets `taken` when the option is one of the output options; only
        // otherwise are width and height looked at.
        bool taken = false;
        error = TakeOutputOption(option, out, taken);
        if (!taken && (option.longName == "width" || option.longName == "height")) {
            taken = true;
            // emplace() replaces any earlier value, so a repeated --width or --height keeps the
            // last one. On a parse error the optional holds a value, but the caller stops at the
            // error before using it.
            error = ParsePrintLength(
                option, option.longName == "width" ? width.emplace() : height.emplace());
        }
        // False hands the option back to the chart's own options, with `error` left as
        // TakeOutputOption set it.
        return taken;
    }

    // After the chart's own options: an output, both sizes, no frames, and the output's format.
    std::optional<UsageError> Finish(const std::vector<std::string>& operands,
                                     const std::string& command) {
        // The sizes are checked before the operands, so a missing size is reported even when
        // frames were also given.
        if (!width || !height) {
            return UsageError{command + " needs --width and --height"};
        }
        if (!operands.empty()) {
            return UsageError{command + " takes no frames ('" + operands[0] + "')"};
        }
        // The output's own checks come last, after the chart-specific ones above.
        return FinishOutputOptions(out);
    }

    // The chart's size in dots; a usage error when a side is under one dot or too large.
    std::optional<UsageError> Dots(int dpiX, int dpiY, printready::PrintSize& size) const {
        // Each side becomes dots at its own axis's resolution: the width at dpiX, the height at
        // dpiY.
        size = {width->inches, height->inches, printready::DotsOf(width->inches, dpiX),
                printready::DotsOf(height->inches, dpiY)};
        return CheckPrintSize(size, dpiX, dpiY);
    }

    // Checks that the format holds the output and the place takes a file, then writes.
    int Write(const printready::OutputSpec& spec, const char* activity, const WriteJob& job) const {
        // A format that cannot hold the output is a usage error (status 2); a place that cannot
        // take a file is a failure (status 1) and is reported before anything is drawn.
        if (auto error = CheckOutputFits(spec)) {
            return ReportUsageError(*error);
        }
        if (const std::string problem = printready::OutputPlaceProblem(out.output);
            !problem.empty()) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", out.output.c_str(),
                         problem.c_str());
            return kExitFailure;
        }
        // Only here does the job run; it gets the row writer and control from RunWriteJob.
        return RunWriteJob(out.output, spec, activity, job);
    }
};

int RunPitchChart(const std::vector<std::string>& args) {
    // Not static, unlike the other subcommands' tables, because the shared output specs are
    // appended to it.
    std::vector<OptionSpec> specs = {
        {"dpi", 0, true},       {"from", 0, true},   {"to", 0, true},    {"step", 0, true},
        {"direction", 0, true}, {"margin", 0, true}, {"width", 0, true}, {"height", 0, true}};
    specs.insert(specs.end(), kOutputOptionSpecs.begin(), kOutputOptionSpecs.end());
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, specs, parsed)) {
        return ReportUsageError(*error);
    }
    ChartCommon common;
    printready::PitchChartSettings chart;
    printready::ProfileLength margin;
    bool dpiGiven = false;
    // Indexed as the loop below maps names: 0 for --from, 1 for --to, 2 for --step.
    bool range[3] = {false, false, false};
    for (const ParsedOption& option : parsed.options) {
        std::optional<UsageError> error;
        // The shared options are tried first, and an error from them is reported before the name
        // is looked at.
        const bool taken = common.Take(option, error);
        if (error) {
            return ReportUsageError(*error);
        }
        const std::string& name = option.longName;
        const std::string& value = option.value;
        if (taken) {
            continue;
        }
        if (name == "dpi") {
            int y = 0;
            // Only a resolution whose two parsed axes are equal passes, so this chart takes a
            // single dpi for both directions, unlike `chart order`.
            if (!printready::ParseResolution(value, chart.dpi, y) || y != chart.dpi) {
                return ReportUsageError(
                    {"--dpi: '" + value + "' is not one whole number from 1 to 9600"});
            }
            dpiGiven = true;
        } else if (name == "from" || name == "to" || name == "step") {
            // `number` binds to the chart field for this option. Only the syntax is checked here;
            // whether the range and step make sense is left to CheckPitchChart.
            const int i = name == "from" ? 0 : name == "to" ? 1 : 2;
            double& number = i == 0 ? chart.from : i == 1 ? chart.to : chart.step;
            if (!ParseDecimal(value, number)) {
                return ReportUsageError({"--" + name + ": '" + value + "' is not a number"});
            }
            range[i] = true;
        } else if (name == "direction") {
            if (value != "vertical" && value != "horizontal") {
                return ReportUsageError(
                    {"--direction: '" + value + "' is not vertical or horizontal"});
            }
            chart.direction = value == "vertical" ? kLensVertical : kLensHorizontal;
        } else if (name == "margin") {
            // The parsed length is kept in `margin` for the summary's display; its inches go into
            // the chart and are checked through a MarginSettings that carries nothing but the
            // margin.
            if (!printready::ParseProfileLength(value, margin)) {
                return ReportUsageError(
                    {"--margin: '" + value + "' is not 0 or a size with its unit (e.g. 8mm)"});
            }
            chart.marginInches = margin.Inches();
            printready::MarginSettings check;
            check.marginInches = chart.marginInches;
            if (const std::string why = printready::CheckMargin(check); !why.empty()) {
                return ReportUsageError({"--margin: '" + ShowLength(margin) + "': " + why});
            }
        }
    }
    // The required options are checked after the loop, so they may appear in any order.
    if (!dpiGiven) {
        return ReportUsageError({"chart pitch needs --dpi"});
    }
    if (!range[0] || !range[1] || !range[2]) {
        return ReportUsageError({"chart pitch needs --from, --to and --step"});
    }
    printready::PrintSize size;
    // The || short-circuits: Dots runs only when Finish returned no error, and its result lands in
    // the same `error`. This order matters because Dots dereferences width and height.
    if (auto error = common.Finish(parsed.operands, "chart pitch");
        error || (error = common.Dots(chart.dpi, chart.dpi, size))) {
        return ReportUsageError(*error);
    }
    chart.width = size.width;
    chart.height = size.height;
    // The size is stored before CheckPitchChart so that it sees the complete settings, band size
    // and band count included.
    if (const std::string why = printready::CheckPitchChart(chart); !why.empty()) {
        return ReportUsageError({why});
    }
    // The output is sized to the framed layout, so the image includes the margin around the chart.
    const printready::MarginLayout framed = printready::PitchChartMargin(chart);
    const printready::OutputSpec spec =
        common.out.Spec(framed.Width(), framed.Height(), chart.dpi, chart.dpi);
    const int status = common.Write(
        spec, "drawing",
        [&](printready::RowWriter& writer, const printready::InterlaceControl& control) {
            return printready::WritePitchChart(chart, writer, control);
        });
    if (status != kExitOk) {
        return status;
    }
    // Computed again after writing, only for the summary: the band count, the band's size in dots
    // and the decimals the pitches are shown with.
    const printready::PitchChartLayout layout = printready::LayOutPitchChart(chart);
    printready::MarginSettings marginSettings;
    marginSettings.marginInches = chart.marginInches;
    std::FILE* const summary = SummaryStream(common.out.output);
    PrintSummary(summary, spec,
                 framed.marginX > 0 ? MarginDetail(marginSettings, ShowLength(margin), "",
                                                   chart.width, chart.height)
                                    : "",
                 chart.width, chart.height, common.width->unit);
    char step[32];
    // The step is printed with the same decimals as the pitches, e.g. decimals 2 turns step 0.05
    // into "0.05".
    std::snprintf(step, sizeof step, "%.*f", layout.decimals, chart.step);
    std::fprintf(summary, "bands: %zu of %lld dots, %.*f to %.*f LPI in steps of %s\n",
                 layout.pitches.size(), static_cast<long long>(layout.band), layout.decimals,
                 layout.pitches.front(), layout.decimals, layout.pitches.back(), step);
    return kExitOk;
}

int RunOrderChart(const std::vector<std::string>& args) {
    std::vector<OptionSpec> specs = {{"frames", 0, true}, {"width", 0, true}, {"height", 0, true}};
    specs.insert(specs.end(), kOutputOptionSpecs.begin(), kOutputOptionSpecs.end());
    specs.insert(specs.end(), kLensOptionSpecs.begin(), kLensOptionSpecs.end());
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, specs, parsed)) {
        return ReportUsageError(*error);
    }
    ChartCommon common;
    LensOptions lens;
    printready::OrderChartSettings chart;
    for (const ParsedOption& option : parsed.options) {
        std::optional<UsageError> error;
        // The lens options are tried only when the shared ones neither took the option nor failed;
        // --frames falls through both and is handled below.
        bool taken = common.Take(option, error);
        if (!taken && !error) {
            error = TakeLensOption(option, lens, taken);
        }
        if (error) {
            return ReportUsageError(*error);
        }
        if (option.longName == "frames") {
            std::uint64_t count = 0;
            if (!ParseWholeNumber(option.value, count) ||
                count < static_cast<std::uint64_t>(printready::kMinOrderFrames) ||
                count > static_cast<std::uint64_t>(printready::kMaxOrderFrames)) {
                return ReportUsageError(
                    {"--frames: '" + option.value + "' is not a whole number from 2 to 16"});
            }
            chart.frames = static_cast<int>(count);
        }
    }
    // A frame count of 0 means --frames was never given, since any accepted value is at least
    // kMinOrderFrames.
    if (chart.frames == 0) {
        return ReportUsageError({"chart order needs --frames"});
    }
    // The lens options are finished before the size, because Dots needs the resolutions they set.
    if (auto error = FinishLensOptions(lens, "chart order")) {
        return ReportUsageError(*error);
    }
    chart.print = lens.settings;
    chart.margin = MarginOf(lens);
    printready::PrintSize size;
    if (auto error = common.Finish(parsed.operands, "chart order");
        error || (error = common.Dots(chart.print.dpiX, chart.print.dpiY, size))) {
        return ReportUsageError(*error);
    }
    chart.print.printWidth = size.width;
    chart.print.printHeight = size.height;
    if (const std::string why = printready::CheckOrderChart(chart); !why.empty()) {
        return ReportUsageError({why});
    }
    const printready::MarginLayout framed =
        printready::LayOutMargin(chart.print, chart.frames, chart.margin);
    // The framed layout is checked as well as the bare size, because margin and bleed make the
    // image larger.
    if (auto error = CheckFramedSize(framed)) {
        return ReportUsageError(*error);
    }
    const printready::OutputSpec spec =
        common.out.Spec(framed.Width(), framed.Height(), chart.print.dpiX, chart.print.dpiY);
    const int status = common.Write(
        spec, "interlacing",
        [&](printready::RowWriter& writer, const printready::InterlaceControl& control) {
            // The warning is printed only once the job runs, i.e. after Write's checks have
            // passed.
            WarnIfFramesCannotShow(chart.print, chart.frames);
            return printready::WriteOrderChart(chart, writer, control);
        });
    if (status != kExitOk) {
        return status;
    }
    std::FILE* const summary = SummaryStream(common.out.output);
    PrintSummary(summary, spec,
                 framed.marginX > 0 ? MarginDetail(chart.margin, ShowLength(lens.margin),
                                                   ShowLength(lens.bleed), size.width, size.height)
                                    : "",
                 size.width, size.height, common.width->unit);
    std::fprintf(summary, "frames: %d\n", chart.frames);
    return kExitOk;
}

}  // namespace

// With an empty `which`, both texts are printed with a blank line between them; "pitch" prints
// only the first, and "order" only the second.
void PrintChartHelp(std::FILE* stream, const std::string& which) {
    if (which != "order") {
        std::fputs(kPitchUsage, stream);
    }
    if (which.empty()) {
        std::fputs("\n", stream);
    }
    if (which != "pitch") {
        std::fputs(kOrderUsage, stream);
    }
}

int RunChart(const std::vector<std::string>& args) {
    // The first word chooses the chart; `rest` is empty when there are no words at all, because
    // both iterators are then end().
    const std::string kind = args.empty() ? "" : args[0];
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (kind == "pitch" || kind == "order") {
        // Help is looked for before any parsing, so `chart pitch --help` prints help even when
        // other words would be usage errors.
        if (AsksForHelp(rest)) {
            PrintChartHelp(stdout, kind);
            return kExitOk;
        }
        return kind == "pitch" ? RunPitchChart(rest) : RunOrderChart(rest);
    }
    // Only a first word of --help or -h gets both charts' help; a later one is treated as an
    // unknown chart kind.
    if (kind == "--help" || kind == "-h") {
        PrintChartHelp(stdout, "");
        return kExitOk;
    }
    return ReportUsageError({kind.empty() ? "chart needs pitch or order"
                                          : "chart: '" + kind + "' is not pitch or order"});
}
