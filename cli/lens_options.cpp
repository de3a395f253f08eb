/*
 * Gathers the lens, printer and margin settings from three sources: the command line first, then a
 * lens profile, then a saved job's lens keys. TakeLensOption handles one option at a time and
 * records its key in `given`. FinishLensOptions must run after every option is read, because it
 * loads the profile and applies it, then the job, each filling only keys no earlier source set.
 * The sets given, fromProfile and fromJob record each key's source, which About uses to point an
 * error at a file and line or at the option.
 */
#include "cli/lens_options.h"

#include "base/units.h"
#include "cli/print_options.h"
#include "cli/run_support.h"

namespace {

using printready::LensProfile;
using printready::ProfileLength;

// The profile's key that an option sets.
std::string KeyOf(const std::string& option) {
    // The no- forms share their key with the plain ones, so --reverse and --no-reverse both keep
    // the profile's reverse out; the last one given sets the value.
    if (option == "no-reverse") {
        return "reverse";
    }
    if (option == "no-mirror") {
        return "mirror";
    }
    return option;
}

// Sets every key `p` has and neither the command line nor an earlier file set; records the keys
// taken in `from`.
void ApplyProfile(const LensProfile& p, LensOptions& lens, std::set<std::string>& from) {
    printready::InterlaceSettings& s = lens.settings;
    // A key counts as set whatever its source; fromProfile is filled before the job is applied,
    // which puts the job's keys under the profile's.
    const auto isSet = [&lens](const char* key) {
        return lens.given.count(key) != 0 || lens.fromProfile.count(key) != 0 ||
               lens.fromJob.count(key) != 0;
    };
    // Takes the file's `value` for `key` into `target` unless the key is set already.
    const auto take = [&](const char* key, const auto& value, auto& target) {
        if (value.has_value() && !isSet(key)) {
            from.insert(key);
            target = *value;
        }
    };
    take("lpi", p.lpi, s.lpi);
    // One key, dpi, covers both axes, so dpiX and dpiY are taken together.
    if (p.dpiX.has_value() && !isSet("dpi")) {
        from.insert("dpi");
        s.dpiX = *p.dpiX;
        s.dpiY = *p.dpiY;
    }
    take("direction", p.direction, s.direction);
    take("phase", p.phase, s.phase);
    take("reverse", p.reverse, s.reverse);
    take("mirror", p.mirror, s.mirror);
    take("sampling", p.sampling, s.sampling);
    take("margin", p.margin, lens.margin);
    take("bleed", p.bleed, lens.bleed);
}

// A problem with `key`, said where its value came from: the profile's or the job's line, or the
// option.
UsageError About(const LensOptions& lens, const std::string& key, const std::string& why) {
    if (lens.fromProfile.count(key) != 0) {
        return {lens.profile + ":" + std::to_string(lens.read.lines.at(key)) + ": " + key + ": " +
                why};
    }
    if (lens.fromJob.count(key) != 0) {
        return {lens.job + ":" + std::to_string(lens.jobLens.lines.at(key)) + ": " + key + ": " +
                why};
    }
    return {"--" + key + ": " + why};
}

}  // namespace

// The third field is false exactly for the four switches, whose handling below never reads a
// value.
const std::vector<OptionSpec> kLensOptionSpecs = {
    {"lpi", 0, true},         {"dpi", 0, true},    {"direction", 0, true}, {"reverse", 0, false},
    {"no-reverse", 0, false}, {"phase", 0, true},  {"mirror", 0, false},   {"no-mirror", 0, false},
    {"sampling", 0, true},    {"margin", 0, true}, {"bleed", 0, true},     {"profile", 0, true},
};

std::optional<UsageError> TakeLensOption(const ParsedOption& option, LensOptions& lens,
                                         bool& taken) {
    const std::string& name = option.longName;
    const std::string& value = option.value;
    printready::InterlaceSettings& settings = lens.settings;
    // Set up front; only the final branch, for options not in this table, clears it.
    taken = true;
    if (name == "lpi") {
        if (!ParseDecimal(value, settings.lpi) || !(settings.lpi > 0.0) ||
            settings.lpi > kMaxPrintLensPitch) {
            return UsageError{"--lpi: '" + value + "' is not a number above 0, at most 1000"};
        }
    } else if (name == "dpi") {
        if (!printready::ParseResolution(value, settings.dpiX, settings.dpiY)) {
            return UsageError{"--dpi: '" + value +
                              "' is not a whole number from 1 to 9600, or two as 1440x720"};
        }
    } else if (name == "direction") {
        if (value == "vertical") {
            settings.direction = kLensVertical;
        } else if (value == "horizontal") {
            settings.direction = kLensHorizontal;
        } else {
            return UsageError{"--direction: '" + value + "' is not vertical or horizontal"};
        }
    } else if (name == "reverse" || name == "no-reverse") {
        settings.reverse = name == "reverse";
    } else if (name == "mirror" || name == "no-mirror") {
        settings.mirror = name == "mirror";
    } else if (name == "phase") {
        if (!ParseDecimal(value, settings.phase) || settings.phase < 0.0 || settings.phase >= 1.0) {
            return UsageError{"--phase: '" + value + "' is not a number from 0 to below 1"};
        }
    } else if (name == "sampling") {
        if (value == "nearest") {
            settings.sampling = printready::Sampling::kNearest;
        } else if (value == "blend") {
            settings.sampling = printready::Sampling::kBlend;
        } else {
            return UsageError{"--sampling: '" + value + "' is not nearest or blend"};
        }
    } else if (name == "margin" || name == "bleed") {
        ProfileLength& length = name == "margin" ? lens.margin : lens.bleed;
        if (!printready::ParseProfileLength(value, length)) {
            return UsageError{"--" + name + ": '" + value +
                              "' is not 0 or a size with its unit (e.g. 8mm, 0.8cm, 0.3in)"};
        }
    } else if (name == "profile") {
        // The profile path returns before any key is recorded, since it is not a profile key.
        if (!lens.profile.empty()) {
            return UsageError{"--profile given more than once"};
        }
        if (value.empty()) {
            return UsageError{"--profile: the path is empty"};
        }
        lens.profile = value;
        return std::nullopt;
    } else {
        taken = false;
        return std::nullopt;
    }
    // Recording the key is what keeps ApplyProfile from overwriting it later.
    lens.given.insert(KeyOf(name));
    return std::nullopt;
}

std::optional<UsageError> FinishLensOptions(LensOptions& lens, const std::string& command) {
    if (!lens.profile.empty()) {
        std::string error;
        if (!printready::LoadLensProfile(lens.profile, lens.read, error)) {
            return UsageError{error};
        }
        ApplyProfile(lens.read, lens, lens.fromProfile);
    }
    if (!lens.job.empty()) {
        ApplyProfile(lens.jobLens, lens, lens.fromJob);
    }
    // Says where a missing lpi or dpi could also have come from, naming the job when there is one.
    const std::string orProfile = !lens.job.empty()       ? " (or a job with it)"
                                  : !lens.profile.empty() ? " (or a profile with it)"
                                                          : "";
    const auto isSet = [&lens](const char* key) {
        return lens.given.count(key) != 0 || lens.fromProfile.count(key) != 0 ||
               lens.fromJob.count(key) != 0;
    };
    // Only lpi and dpi are required; the other keys keep whatever settings already holds.
    if (!isSet("lpi")) {
        return UsageError{command + " needs --lpi" + orProfile};
    }
    if (!isSet("dpi")) {
        return UsageError{command + " needs --dpi" + orProfile};
    }
    // The margin is checked alone first, with the bleed zeroed, so a margin that fails by itself
    // is blamed on the margin. The second check then tests the bleed against it.
    printready::MarginSettings margin = MarginOf(lens);
    margin.bleedInches = 0.0;
    if (const std::string why = printready::CheckMargin(margin); !why.empty()) {
        return About(lens, "margin", "'" + ShowLength(lens.margin) + "': " + why);
    }
    if (const std::string why = printready::CheckMargin(MarginOf(lens)); !why.empty()) {
        return About(lens, "bleed",
                     "'" + ShowLength(lens.bleed) + "' with a margin of '" +
                         ShowLength(lens.margin) + "': " + why);
    }
    return std::nullopt;
}

printready::MarginSettings MarginOf(const LensOptions& lens) {
    printready::MarginSettings margin;
    margin.marginInches = lens.margin.Inches();
    margin.bleedInches = lens.bleed.Inches();
    return margin;
}

std::string ShowLength(const printready::ProfileLength& length) {
    // A length with no unit shows as "0"; otherwise it shows as the number and the unit with a
    // space, as in "8 mm".
    return length.unit.empty() ? "0" : FormatNumber(length.value) + " " + length.unit;
}
