// The command line of `tavelin-cli interlace`, read into the print-ready engine's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "printready/interlacer.h"
#include "printready/row_writer.h"

struct InterlaceLength {
    double inches = 0.0;
    int unit = 0;  // LengthUnit as given, for printing the finished size back
};

struct InterlaceOptions {
    std::string output;
    printready::OutputFormat format = printready::OutputFormat::kTiff;
    printready::TiffCompression compression = printready::TiffCompression::kNone;
    int quality = 95;
    std::uint64_t maxPixels = 0;  // 0: the engine's default
    std::optional<InterlaceLength> width;
    std::optional<InterlaceLength> height;
    // LEFT, TOP, WIDTH, HEIGHT in inches, from the print's top-left corner.
    std::optional<std::vector<double>> crop;
    printready::InterlaceSettings settings;  // all but the sizes in dots
    std::vector<std::string> frames;
};

std::optional<UsageError> ParseInterlaceOptions(const std::vector<std::string>& args,
                                                InterlaceOptions& options);
