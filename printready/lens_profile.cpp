/*
 * Reads and writes lens profiles as `key = value` text. ParseProfileText walks the text one
 * physical line at a time, strips comments and blanks, and hands each of the nine profile keys to
 * TakeValue, which checks the value with the number, resolution and length readers and stores it
 * in a scratch profile; other keys go to the caller's reader. The caller's profile is replaced
 * only when every line passes, and the line of each key is kept for messages. LoadLensProfile
 * chains ReadProfileFile, the parser and ProfileErrorText, while SaveLensProfile chains
 * FormatLensProfile and SaveProfileText.
 */
#include "printready/lens_profile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/units.h"
#include "image/image_report.h"
#include "image/safe_file.h"
#include "printready/marks.h"

namespace printready {

namespace {

// A profile is a few lines; anything far larger is not one.
constexpr std::size_t kMaxProfileBytes = 64 * 1024;

// Only spaces and tabs are stripped, at both ends; empty or all-blank text gives an empty string.
// For example, "  8mm\t" becomes "8mm".
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text must be an int from low to high. A trailing rest ("720dpi") fails the ptr check,
// an overflowing number fails the error code, and the empty check comes before text[0] is read.
bool ReadWhole(const std::string& text, int low, int high, int& value) {
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), last, value);
    return !text.empty() && text[0] != '-' && result.ec == std::errc() && result.ptr == last &&
           value >= low && value <= high;
}

}  // namespace

// Only the first 'x' splits. Without one, substr(0, npos) and the second read both see the whole
// text, so "720" gives 720 by 720. "1440x720" gives 1440 and 720, while "1440x" fails on an empty
// second half. The outputs are written only when both halves pass.
bool ParseResolution(const std::string& text, int& dpiX, int& dpiY) {
    const std::size_t cross = text.find('x');
    int x = 0;
    int y = 0;
    if (!ReadWhole(text.substr(0, cross), 1, kMaxPrinterDpi, x) ||
        !ReadWhole(cross == std::string::npos ? text : text.substr(cross + 1), 1, kMaxPrinterDpi,
                   y)) {
        return false;
    }
    dpiX = x;
    dpiY = y;
    return true;
}

// std::from_chars always reads "." as the decimal point, whatever the locale. It accepts "inf" and
// "nan", which isfinite then refuses, and it leaves trailing text such as "2.5mm" unread, which
// the ptr check refuses.
bool ReadProfileNumber(const std::string& text, double& value) {
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), last, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

std::string ProfileNumberText(double value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A bare "0" gives a length with an empty unit. Any other text must end in a two-letter unit that
// ParseUnitName accepts and must have at least one more character. The number part is trimmed, so
// "0.5 in" gives {0.5, "in"}. "0mm" is kept as {0, "mm"}, which is not equal to the bare-0 length.
bool ParseProfileLength(const std::string& text, ProfileLength& length) {
    if (text == "0") {
        length = {};
        return true;
    }
    if (text.size() < 3) {
        return false;
    }
    const std::string unit = text.substr(text.size() - 2);
    if (ParseUnitName(unit) < 0) {
        return false;
    }
    double value = 0.0;
    // The negated comparison refuses negative values. NaN has already been refused by
    // ReadProfileNumber.
    if (!ReadProfileNumber(Trim(text.substr(0, text.size() - 2)), value) || !(value >= 0.0)) {
        return false;
    }
    length = {value, unit};
    return true;
}

namespace {

// TakeValue's final branch relies on this list, so only margin or bleed can reach that branch.
bool KnownKey(const std::string& key) {
    for (const char* known :
         {"lpi", "dpi", "direction", "phase", "reverse", "mirror", "sampling", "margin", "bleed"}) {
        if (key == known) {
            return true;
        }
    }
    return false;
}

// Reads `value` for the known `key` into the profile; an empty text, or why the value is bad.
std::string TakeValue(const std::string& key, const std::string& value, LensProfile& p) {
    // Each branch writes the profile only once its value is good. The text returned is put after
    // the quoted value by ParseProfileText, giving for example "'abc' is not vertical or
    // horizontal".
    if (key == "lpi") {
        double lpi = 0.0;
        if (!ReadProfileNumber(value, lpi) || !(lpi > 0.0 && lpi <= kMaxPrintLensPitch)) {
            return "is not a number above 0, at most 1000";
        }
        p.lpi = lpi;
    } else if (key == "dpi") {
        int x = 0;
        int y = 0;
        if (!ParseResolution(value, x, y)) {
            return "is not a whole number from 1 to 9600, or two as 1440x720";
        }
        p.dpiX = x;
        p.dpiY = y;
    } else if (key == "direction") {
        if (value != "vertical" && value != "horizontal") {
            return "is not vertical or horizontal";
        }
        p.direction = value == "vertical" ? kLensVertical : kLensHorizontal;
    } else if (key == "phase") {
        double phase = 0.0;
        if (!ReadProfileNumber(value, phase) || !(phase >= 0.0 && phase < 1.0)) {
            return "is not a number from 0 to below 1";
        }
        p.phase = phase;
    } else if (key == "reverse" || key == "mirror") {
        if (value != "true" && value != "false") {
            return "is not true or false";
        }
        (key == "reverse" ? p.reverse : p.mirror) = value == "true";
    } else if (key == "sampling") {
        if (value != "nearest" && value != "blend") {
            return "is not nearest or blend";
        }
        p.sampling = value == "nearest" ? Sampling::kNearest : Sampling::kBlend;
    } else {  // margin or bleed
        ProfileLength length;
        if (!ParseProfileLength(value, length)) {
            return "is not 0 or a size with its unit (e.g. 8mm, 0.8cm, 0.3in)";
        }
        MarginSettings margin;
        // CheckMargin is given only the margin, with a zero bleed, so a margin must be 0 or at
        // least 3 mm (a "2mm" margin is refused). A bleed is checked only as a length, not against
        // the margin it goes with.
        margin.marginInches = length.Inches();
        if (key == "margin" && !CheckMargin(margin).empty()) {
            return "is not 0 or at least 3 mm, which the marks need";
        }
        (key == "margin" ? p.margin : p.bleed) = length;
    }
    return {};
}

}  // namespace

// The unit is divided out: "8mm" gives 8 over the number of millimetres per inch.
double ProfileLength::Inches() const {
    return value / UnitsPerInch(ParseUnitName(unit));
}

// Number counts every physical line, including blank and comment lines, so messages match the line
// an editor shows.
bool ParseProfileText(const std::string& text, LensProfile& profile, const OtherKeyReader& other,
                      const std::string& unknownKey, ProfileError& error) {
    LensProfile read;
    int number = 0;
    // A last line without a newline is still read. A trailing newline sets start to the text's
    // size and ends the loop without an extra empty line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);  // a byte order mark some editors write
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // written on Windows
        }
        // A '#' anywhere ends the line's content, so no value can hold a '#'.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        // The line splits at the first '=', so later '=' characters stay in the value. A line such
        // as "= 3" fails with an empty key, which ProfileErrorText then leaves out.
        const std::size_t equals = line.find('=');
        const std::string key = Trim(line.substr(0, equals));
        if (equals == std::string::npos || key.empty()) {
            error = {number, "", "is not a 'key = value' line"};
            return false;
        }
        const std::string value = Trim(line.substr(equals + 1));
        if (!KnownKey(key)) {
            // With no reader, every key outside the nine fails with unknownKey. Keys that the
            // reader accepts are not entered in lines, so duplicates among them are left to the
            // reader.
            const OtherKey taken = other ? other(number, key, value) : OtherKey{};
            if (!taken.known) {
                error = {number, key, unknownKey};
                return false;
            }
            if (!taken.error.empty()) {
                error = {number, key, taken.error};
                return false;
            }
            continue;
        }
        // Lines is filled only after a value is accepted, so the earlier line named here is the
        // one that took effect.
        if (read.lines.count(key) != 0) {
            error = {number, key,
                     "is given twice (also on line " + std::to_string(read.lines[key]) + ")"};
            return false;
        }
        if (const std::string why = TakeValue(key, value, read); !why.empty()) {
            error = {number, key, "'" + value + "' " + why};
            return false;
        }
        read.lines[key] = number;
    }
    // On every failure the caller's profile stays as it was; only a fully read text replaces it.
    profile = std::move(read);
    return true;
}

// There is no other-key reader, so any key outside the nine ends the parse.
bool ParseLensProfile(const std::string& text, LensProfile& profile, ProfileError& error) {
    return ParseProfileText(text, profile, nullptr,
                            "is not a key of a lens profile (lpi, dpi, direction, phase, reverse, "
                            "mirror, sampling, margin, bleed)",
                            error);
}

// The buffer is one byte larger than the limit, so reading that extra byte shows that a file is
// too large without reading all of it. A short read at the end of the file is normal; ferror tells
// a real read error apart. The file is closed on both paths before the result is checked, and
// resize drops the unused zero padding.
bool ReadProfileFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error) {
    ImageReport report;
    std::FILE* file = OpenRegularStream(path, report);
    if (file == nullptr) {
        error = path + ": cannot be read: " + report.reason;
        return false;
    }
    text.assign(maxBytes + 1, '\0');
    const std::size_t size = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || size > maxBytes) {
        error = path + ": cannot be read: " +
                (failed ? std::string("a read error") : "larger than such a file can be");
        return false;
    }
    text.resize(size);
    return true;
}

std::string ProfileErrorText(const std::string& path, const ProfileError& bad) {
    return path + ":" + std::to_string(bad.line) + ": " + (bad.key.empty() ? "" : bad.key + ": ") +
           bad.message;
}

// The file is read up to kMaxProfileBytes, 64 KiB.
bool LoadLensProfile(const std::string& path, LensProfile& profile, std::string& error) {
    std::string text;
    if (!ReadProfileFile(path, kMaxProfileBytes, text, error)) {
        return false;
    }
    ProfileError bad;
    if (!ParseLensProfile(text, profile, bad)) {
        error = ProfileErrorText(path, bad);
        return false;
    }
    return true;
}

// The lines map is not written. A dpi is written only when both axes are set, and equal axes are
// written as one number ("720"), which ParseResolution reads back as the same pair.
std::string FormatProfileKeys(const LensProfile& p) {
    std::string text;
    const auto line = [&text](const char* key, const std::string& value) {
        text += std::string(key) + " = " + value + "\n";
    };
    // An empty unit is the bare-0 length. Any other length is written as its number and unit with
    // no space, so {0.5, "in"} gives "0.5in" and {0, "mm"} gives "0mm".
    const auto size = [](const ProfileLength& length) {
        return length.unit.empty() ? std::string("0")
                                   : ProfileNumberText(length.value) + length.unit;
    };
    if (p.lpi) {
        line("lpi", ProfileNumberText(*p.lpi));
    }
    if (p.dpiX && p.dpiY) {
        line("dpi", *p.dpiX == *p.dpiY ? std::to_string(*p.dpiX)
                                       : std::to_string(*p.dpiX) + "x" + std::to_string(*p.dpiY));
    }
    if (p.direction) {
        line("direction", *p.direction == kLensVertical ? "vertical" : "horizontal");
    }
    if (p.phase) {
        line("phase", ProfileNumberText(*p.phase));
    }
    if (p.reverse) {
        line("reverse", *p.reverse ? "true" : "false");
    }
    if (p.mirror) {
        line("mirror", *p.mirror ? "true" : "false");
    }
    if (p.sampling) {
        line("sampling", *p.sampling == Sampling::kNearest ? "nearest" : "blend");
    }
    if (p.margin) {
        line("margin", size(*p.margin));
    }
    if (p.bleed) {
        line("bleed", size(*p.bleed));
    }
    return text;
}

// The parser skips the leading comment line, so a saved profile reads back to the same keys.
std::string FormatLensProfile(const LensProfile& p) {
    return "# tavelin lens profile\n" + FormatProfileKeys(p);
}

// The steps run in order and stop at the first failure; file.Error() then says which step failed.
bool SaveProfileText(const std::string& path, const std::string& text, std::string& error) {
    SafeFileWriter file(path);
    if (file.Open() < 0 || !file.Write(text.data(), text.size()) || !file.Commit()) {
        error = path + ": cannot be written: " + file.Error();
        return false;
    }
    return true;
}

bool SaveLensProfile(const std::string& path, const LensProfile& profile, std::string& error) {
    return SaveProfileText(path, FormatLensProfile(profile), error);
}

}  // namespace printready
