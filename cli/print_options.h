// The options the commands that write a print-ready file share: where and how the file is
// written (-o, --format, --compression, --quality), the print's finished size, the resolution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "printready/row_writer.h"

// A finished width or height.
struct PrintLength {
    double inches = 0.0;
    int unit = 0;  // LengthUnit as given, for printing the finished size back
};

struct OutputOptions {
    std::string output;
    printready::OutputFormat format = printready::OutputFormat::kTiff;
    printready::TiffCompression compression = printready::TiffCompression::kNone;
    int quality = 95;
    // As given, before the format is known.
    std::optional<printready::OutputFormat> formatGiven;
    bool compressionGiven = false;
    bool qualityGiven = false;

    // The writer's spec for an output of width x height dots at that resolution.
    printready::OutputSpec Spec(std::int64_t width, std::int64_t height, int dpiX, int dpiY) const;
};

// -o/--output, --format, --compression and --quality.
extern const std::vector<OptionSpec> kOutputOptionSpecs;

// Takes `option` into `options` when it is one of kOutputOptionSpecs (`taken` then true).
std::optional<UsageError> TakeOutputOption(const ParsedOption& option, OutputOptions& options,
                                           bool& taken);

// Checks that an output was given and settles its format (from the extension unless --format),
// and that --compression and --quality fit it.
std::optional<UsageError> FinishOutputOptions(OutputOptions& options);

// --width or --height: a size above 0 with its unit.
std::optional<UsageError> ParsePrintLength(const ParsedOption& option, PrintLength& length);
