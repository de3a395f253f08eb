// The command line of `tavelin-cli interlace`, read into the print-ready engine's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/lens_options.h"
#include "cli/print_options.h"

struct InterlaceOptions {
    OutputOptions out;
    LensOptions lens;             // the engine's settings but the sizes in dots, and the margin
    std::uint64_t maxPixels = 0;  // 0: the engine's default
    std::optional<PrintLength> width;
    std::optional<PrintLength> height;
    // LEFT, TOP, WIDTH, HEIGHT in inches, from the print's top-left corner.
    std::optional<std::vector<double>> crop;
    std::vector<std::string> frames;
};

std::optional<UsageError> ParseInterlaceOptions(const std::vector<std::string>& args,
                                                InterlaceOptions& options);
