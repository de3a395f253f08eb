/*
 * Turns the arguments of the interlace command into InterlaceOptions. Each parsed option goes to
 * the output handler, then the lens handler, and the rest are kept here. After the loop the
 * operands become the frames, and a job named by --job fills what is still missing. Only then are
 * the required values checked and the lens and output options finished, since the job may supply
 * the output, sizes, frames and lens keys. The crop check comes last because it needs the margin
 * and bleed from every source.
 */
#include "cli/interlace_options.h"

#include <cstdio>

#include "printready/job_file.h"

namespace {

// A size with its unit ("2in", "50.8mm"), above 0; where zero is allowed (the crop's left and
// top) also 0, with a unit or without.
bool ParseCropLength(const std::string& text, bool zeroAllowed, double& inches) {
    if (zeroAllowed && text == "0") {
        inches = 0.0;
        return true;
    }
    // The unit is always the last two characters, so a length needs at least one character before
    // them: "2in" splits into "2" and "in".
    if (text.size() < 3) {
        return false;
    }
    const int unit = ParseUnitName(text.substr(text.size() - 2));
    double value = 0.0;
    // Fails on an unknown unit, a bad number, or a value not above 0 (0 itself passes only where
    // zeroAllowed is true).
    if (unit < 0 || !ParseDecimal(text.substr(0, text.size() - 2), value) ||
        !(value > 0.0 || (zeroAllowed && value == 0.0))) {
        return false;
    }
    inches = value * InchesPerUnit(unit);
    return true;
}

std::optional<UsageError> ParseCrop(const std::string& text, std::vector<double>& crop) {
    crop.clear();
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three fields must end in a comma and the last must not. "1in,1in,2in" stops at
        // the third field with no comma, and "1in,1in,2in,2in,3in" stops at the fourth with one;
        // both leave fewer than four values.
        if ((i < 3) == (comma == std::string::npos)) {
            break;
        }
        double inches = 0.0;
        // Only fields 0 and 1, the left and top, may be zero.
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

PrintLength LengthOf(const printready::ProfileLength& length) {
    return {length.Inches(), ParseUnitName(length.unit)};
}

// Reads the job named by --job and takes what the command line left out: its frames when none
// are given, its finished size when neither --width nor --height is, its output (and format)
// when -o is not; its lens keys go under the profile's.
std::optional<UsageError> TakeJob(InterlaceOptions& options) {
    printready::Job job;
    std::string error;
    if (!printready::LoadJob(options.lens.job, job, error)) {
        return UsageError{error};
    }
    const printready::JobExport& saved = job.exportSettings;
    // The job's lens keys are only stored here; FinishLensOptions applies them later, under the
    // command line's and the profile's.
    options.lens.jobLens = saved.lens;
    if (options.frames.empty()) {
        options.frames = job.frames;
    }
    // The sizes come from the job only as a pair: one size given on the command line keeps the
    // job's other size out too.
    if (!options.width && !options.height) {
        if (saved.width) {
            options.width = LengthOf(*saved.width);
        }
        if (saved.height) {
            options.height = LengthOf(*saved.height);
        }
    }
    if (options.out.output.empty() && !saved.output.empty()) {
        options.out.output = saved.output;
        // The job's format comes only with its output, and never over a format the command line
        // gave.
        if (!options.out.formatGiven && saved.format) {
            options.out.formatGiven = saved.format;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsageError> ParseInterlaceOptions(const std::vector<std::string>& args,
                                                InterlaceOptions& options) {
    std::vector<OptionSpec> specs = {
        {"width", 0, true},      {"height", 0, true}, {"crop", 0, true},
        {"max-pixels", 0, true}, {"job", 0, true},
    };
    specs.insert(specs.end(), kOutputOptionSpecs.begin(), kOutputOptionSpecs.end());
    specs.insert(specs.end(), kLensOptionSpecs.begin(), kLensOptionSpecs.end());
    ParsedCommandLine parsed;
    if (auto error = ParseCommandLine(args, specs, parsed)) {
        return error;
    }
    for (const ParsedOption& option : parsed.options) {
        bool taken = false;
        std::optional<UsageError> error = TakeOutputOption(option, options.out, taken);
        if (!error && !taken) {
            error = TakeLensOption(option, options.lens, taken);
        }
        if (error) {
            return error;
        }
        if (taken) {
            continue;
        }
        const std::string& name = option.longName;
        const std::string& value = option.value;
        if (name == "width" || name == "height") {
            PrintLength length;
            if (auto error = ParsePrintLength(option, length)) {
                return error;
            }
            (name == "width" ? options.width : options.height) = length;
        } else if (name == "crop") {
            // A later --crop replaces an earlier one.
            options.crop.emplace();
            if (auto error = ParseCrop(value, *options.crop)) {
                return error;
            }
        } else if (name == "job") {
            // Unlike --width or --crop, whose last value wins, a second --job is an error.
            if (!options.lens.job.empty()) {
                return UsageError{"--job given more than once"};
            }
            if (value.empty()) {
                return UsageError{"--job: the path is empty"};
            }
            options.lens.job = value;
        } else if (name == "max-pixels") {
            // 0 stands for the engine's default in InterlaceOptions, so a given value must be at
            // least 1.
            if (!ParseWholeNumber(value, options.maxPixels) || options.maxPixels < 1) {
                return UsageError{"--max-pixels: '" + value + "' is not a whole number above 0"};
            }
        }
    }
    // The operands are taken here, after the loop, so TakeJob can see whether the command line
    // named any frames.
    options.frames = parsed.operands;
    if (!options.lens.job.empty()) {
        if (auto error = TakeJob(options)) {
            return error;
        }
    }
    // Checked only after the job is read, since the job may give the output.
    if (options.out.output.empty()) {
        return UsageError{"no output given (-o PATH)"};
    }
    if (auto error = FinishLensOptions(options.lens, "interlace")) {
        return error;
    }
    if (!options.width && !options.height) {
        return UsageError{"interlace needs --width or --height (or both)"};
    }
    if (options.frames.empty()) {
        return UsageError{options.lens.job.empty() ? "no frames given"
                                                   : options.lens.job + ": the job has no frames"};
    }
    if (auto error = FinishOutputOptions(options.out)) {
        return error;
    }
    // A crop is a test piece of the print itself: the final print's margin is no part of it.
    LensOptions& lens = options.lens;
    // A margin or bleed given as an option is refused with --crop; one that came from the profile
    // or the job is dropped with a note.
    if (options.crop && (lens.margin.value > 0.0 || lens.bleed.value > 0.0)) {
        if (lens.given.count("margin") != 0 || lens.given.count("bleed") != 0) {
            return UsageError{
                "--crop writes a part of the print alone: it takes no --margin or "
                "--bleed"};
        }
        std::fprintf(stderr,
                     "tavelin-cli: note: the profile's margin and bleed are left out of a --crop "
                     "part\n");
        lens.margin = {};
        lens.bleed = {};
    }
    return std::nullopt;
}
