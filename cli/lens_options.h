// The options that describe the lens sheet, the printer and the margin, as `interlace` and
// `chart order` take them, and the lens profile they may come from (--profile FILE): an option
// given on the command line wins over the profile's key.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "printready/interlacer.h"
#include "printready/lens_profile.h"
#include "printready/marks.h"

struct LensOptions {
    printready::InterlaceSettings settings;  // lpi, dpi, direction, reverse, phase, mirror,
                                             // sampling; the sizes are the command's
    printready::ProfileLength margin;
    printready::ProfileLength bleed;
    std::string profile;  // its path, or empty
    // The profile's keys given on the command line, and those the profile set.
    std::set<std::string> given;
    std::set<std::string> fromProfile;
    printready::LensProfile read;  // the profile as read, for its line numbers
    // A job's export settings, under the profile: its path, its lens keys and those taken.
    std::string job;
    printready::LensProfile jobLens;
    std::set<std::string> fromJob;
};

// --lpi, --dpi, --direction, --reverse, --no-reverse, --phase, --mirror, --no-mirror,
// --sampling, --margin, --bleed, --profile.
extern const std::vector<OptionSpec> kLensOptionSpecs;

// Takes `option` into `lens` when it is one of kLensOptionSpecs (`taken` then true).
std::optional<UsageError> TakeLensOption(const ParsedOption& option, LensOptions& lens,
                                         bool& taken);

// Reads the profile, if one was named, into every key the command line left out, then the job's
// lens keys into every key both left out; then checks
// that the lens pitch and the resolution are known and that the margin holds the bleed. `command`
// names the command in messages ("interlace").
std::optional<UsageError> FinishLensOptions(LensOptions& lens, const std::string& command);

// The margin and bleed as the engine takes them.
printready::MarginSettings MarginOf(const LensOptions& lens);

// "8 mm", "0.5 in", "0": a size for messages.
std::string ShowLength(const printready::ProfileLength& length);
