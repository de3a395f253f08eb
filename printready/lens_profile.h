// A lens profile: the settings that belong to one lens sheet on one printer (pitch, resolution,
// direction, phase, order, mirror, sampling, margin and bleed), kept in a text file so that the
// values found with the charts are reused for every later print. The format is `key = value`
// lines; `#` starts a comment, blank lines are allowed, sizes are written as on the command line
// (`8mm`, `0.5in`, `0`). The command line and the application read and write the same files.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "printready/interlacer.h"

namespace printready {

// A size as written: a number and its unit ("mm", "cm", "in"), or 0 without one.
struct ProfileLength {
    double value = 0.0;
    std::string unit;

    double Inches() const;
    bool operator==(const ProfileLength& o) const { return value == o.value && unit == o.unit; }
};

// A size as a profile and the command line write it: 0, or a number of 0 or more followed by mm,
// cm or in ("8mm", "0.5 in"). False for anything else.
bool ParseProfileLength(const std::string& text, ProfileLength& length);

// A decimal number with "." whatever the locale; the whole text, finite. Profiles and jobs read
// their numbers with it.
bool ReadProfileNumber(const std::string& text, double& value);
// The shortest text that reads back as `value`: how profiles and jobs write their numbers.
std::string ProfileNumberText(double value);

// A printer resolution as profiles and the command line write it: "720", or two axes "1440x720",
// each a whole number from 1 to kMaxPrinterDpi. False for anything else.
bool ParseResolution(const std::string& text, int& dpiX, int& dpiY);

struct LensProfile {
    std::optional<double> lpi;
    std::optional<int> dpiX;  // set together with dpiY
    std::optional<int> dpiY;
    std::optional<LensDirection> direction;
    std::optional<double> phase;
    std::optional<bool> reverse;
    std::optional<bool> mirror;
    std::optional<Sampling> sampling;
    std::optional<ProfileLength> margin;  // 0, or at least 3 mm
    std::optional<ProfileLength> bleed;
    // The line each key was read from, for messages that point at it.
    std::map<std::string, int> lines;
};

struct ProfileError {
    int line = 0;
    std::string key;  // empty when the line has none
    std::string message;
};

// Reads a profile from its text. False at the first line that is not a known key with a good
// value (or a key given twice), with `error` saying which and why.
bool ParseLensProfile(const std::string& text, LensProfile& profile, ProfileError& error);

// What a file that holds a profile's keys among its own (a job) says of a key a profile does not
// have: whether it is one of its own, and if so why the value is bad (empty when it is good).
struct OtherKey {
    bool known = false;
    std::string error;
};
using OtherKeyReader =
    std::function<OtherKey(int line, const std::string& key, const std::string& value)>;

// Reads the profile's keys from `text` as ParseLensProfile does, handing every other key to
// `other`; a key neither knows fails with `unknownKey` as the message.
bool ParseProfileText(const std::string& text, LensProfile& profile, const OtherKeyReader& other,
                      const std::string& unknownKey, ProfileError& error);

// Reads a small text file (a regular file, at most `maxBytes`). False with `error` naming the file.
bool ReadProfileFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error);

// "lens.txt:4: phase: ...": a parse error said at its place in the file.
std::string ProfileErrorText(const std::string& path, const ProfileError& error);

// Reads a profile file. False with `error` naming the file, the line and the key
// ("lens.txt:4: phase: ...") or why the file cannot be read.
bool LoadLensProfile(const std::string& path, LensProfile& profile, std::string& error);

// The profile's text: one line a key that is set, in a fixed order, numbers written so that they
// read back exactly.
std::string FormatLensProfile(const LensProfile& profile);

// The lines of the keys that are set, without the first comment line.
std::string FormatProfileKeys(const LensProfile& profile);

// Writes `text` to `path` safely (a new file moved into place when complete).
bool SaveProfileText(const std::string& path, const std::string& text, std::string& error);

// Writes the profile's text to `path` safely (a new file moved into place when complete).
bool SaveLensProfile(const std::string& path, const LensProfile& profile, std::string& error);

}  // namespace printready
