/*
 * Reads and writes a job as `key = value` text. ParseJob checks the first line, then lets the lens
 * profile reader walk the lines: the profile's keys go into the export's lens, and the job's own
 * keys go to a callback that checks each one and fills a local Job. That Job replaces the caller's
 * only when every line passes. FormatJob writes the keys back in a fixed order, frames first, with
 * each path made relative to the job's folder when it lies below it and %XX-encoded so the reading
 * gives it back. LoadJob and SaveJob wrap these in the profile file reading and saving, with the
 * folder taken from the file's own path.
 */
#include "printready/job_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "image/image_formats.h"

namespace printready {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstLine = "# tavelin job 1";
// A job with thousands of frames stays far below this.
constexpr std::size_t kMaxJobBytes = 4 * 1024 * 1024;

// A path as a value: the characters the line's reading would lose become %XX.
std::string EncodePath(const std::string& path) {
    // Each encoded byte becomes % and two upper-case hex digits, e.g. '#' (0x23) becomes "%23".
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A space or tab is encoded only as the first or last character, so " a b" becomes "%20a
        // b" and the inner space passes as it is.
        const bool edge = (i == 0 || i + 1 == path.size()) && (c == ' ' || c == '\t');
        if (c == '%' || c == '#' || c < 0x20 || c == 0x7F || edge) {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// The inverse of EncodePath; false when a % is not followed by two hex digits (e.g. "%2" at the
// end).
bool DecodePath(const std::string& text, std::string& path) {
    path.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        int value = 0;
        const char* first = text.data() + i + 1;
        // `i + 2 >= size` means fewer than two characters follow the %, and from_chars must then
        // use up both of them.
        if (i + 2 >= text.size() || std::from_chars(first, first + 2, value, 16).ptr != first + 2) {
            return false;
        }
        path += static_cast<char>(value);
        i += 2;
    }
    // An empty result and one holding a NUL (from "%00") are refused, as no file path can be
    // either.
    return !path.empty() && path.find('\0') == std::string::npos;
}

std::string SizeText(double value, int unit) {
    return ProfileNumberText(value) + UnitName(unit);
}

// "100mm", "0in": a panel size with its unit; 0 keeps the unit chosen.
bool ReadPanelSize(const std::string& value, double& size, int& unit) {
    ProfileLength length;
    if (!ParseProfileLength(value, length)) {
        return false;
    }
    size = length.value;
    if (!length.unit.empty()) {
        unit = ParseUnitName(length.unit);
    }
    return true;
}

// An absolute path is kept as given; a relative one is joined to `folder` and normalised, e.g.
// "/j" with "a/../b.png" gives "/j/b.png".
std::string Resolve(const std::string& folder, const std::string& path) {
    const fs::path p(path);
    return p.is_absolute() ? path : (fs::path(folder) / p).lexically_normal().string();
}

// Relative to `folder` when the path lies below it, absolute otherwise.
std::string RelativeWhereBelow(const std::string& folder, const std::string& path) {
    // When the path cannot be made absolute, it is written as it was given.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) {
        return path;
    }
    absolute = absolute.lexically_normal();
    const fs::path relative = absolute.lexically_relative(fs::path(folder));
    // A relative form that is empty, ".", or starts with ".." means the path is the folder itself
    // or lies outside it. Folder "/j" with "/j/f/a.png" gives "f/a.png", but "/k/a.png" would give
    // "../k/a.png" and is written absolute instead.
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        return absolute.string();
    }
    return relative.string();
}

}  // namespace

bool JobPanel::operator==(const JobPanel& o) const {
    return pitch == o.pitch && pixelsPerLens == o.pixelsPerLens && direction == o.direction &&
           finishedWidth == o.finishedWidth && widthUnit == o.widthUnit &&
           finishedHeight == o.finishedHeight && heightUnit == o.heightUnit;
}

std::string JobFolder(const std::string& path) {
    std::error_code ec;
    // When making the path absolute fails, the path is used as given; "/j/a.tavelin" gives "/j".
    fs::path absolute = fs::absolute(path, ec);
    if (ec) {
        absolute = path;
    }
    return absolute.lexically_normal().parent_path().string();
}

bool ParseJob(const std::string& text, const std::string& folder, Job& job, ProfileError& error) {
    std::string first = text.substr(0, text.find('\n'));
    // A UTF-8 byte-order mark and a trailing CR are removed, so a file saved by an editor in that
    // form still matches.
    if (first.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        first.erase(0, 3);
    }
    if (!first.empty() && first.back() == '\r') {
        first.pop_back();
    }
    if (first != kFirstLine) {
        error = {1, "",
                 first.compare(0, 14, "# tavelin job ") == 0
                     ? "is a job of another version than this program reads ('" +
                           std::string(kFirstLine) + "')"
                     : "is not '" + std::string(kFirstLine) + "': the file is not a tavelin job"};
        return false;
    }
    // All keys are read into `read`, and `job` is assigned only at the end, so a failed parse
    // leaves `job` unchanged.
    Job read;
    // The line on which each key was first given, for the duplicate message; only "frame" may
    // repeat.
    std::map<std::string, int> seen;
    const OtherKeyReader other = [&](int line, const std::string& key,
                                     const std::string& value) -> OtherKey {
        static const char* const kKeys[] = {
            "frame",           "panel-pitch", "panel-pixels-per-lens",
            "panel-direction", "panel-width", "panel-height",
            "width",           "height",      "output",
            "format"};
        bool known = false;
        for (const char* k : kKeys) {
            known = known || key == k;
        }
        // An empty result leaves the key to ParseProfileText: a lens profile key, or the
        // unknown-key message passed to it below.
        if (!known) {
            return {};
        }
        if (key != "frame" && seen.count(key) != 0) {
            return {true, "is given twice (also on line " + std::to_string(seen[key]) + ")"};
        }
        seen[key] = line;
        const std::string bad = "'" + value + "' ";
        JobPanel& panel = read.panel;
        // Each "frame" line appends one frame in file order, while "output" sets a single path.
        if (key == "frame" || key == "output") {
            std::string path;
            if (!DecodePath(value, path)) {
                return {true, bad + "is not a path (a %XX that is not two hex digits, or empty)"};
            }
            (key == "frame" ? read.frames.emplace_back() : read.exportSettings.output) =
                Resolve(folder, path);
        } else if (key == "panel-pitch") {
            if (!ReadProfileNumber(value, panel.pitch) || !PitchInHardRange(panel.pitch)) {
                return {true, bad + "is not a lens pitch from 1 to 250"};
            }
        } else if (key == "panel-pixels-per-lens") {
            // The number must fill the whole value, so "3x", " 3" and "+3" fail; the allowed range
            // is 1 to kMaxPixelsPerLens.
            const char* last = value.data() + value.size();
            const std::from_chars_result r =
                std::from_chars(value.data(), last, panel.pixelsPerLens);
            if (value.empty() || r.ec != std::errc() || r.ptr != last || panel.pixelsPerLens < 1 ||
                panel.pixelsPerLens > kMaxPixelsPerLens) {
                return {true, bad + "is not a whole number of pixels per lens in range"};
            }
        } else if (key == "panel-direction") {
            if (value != "vertical" && value != "horizontal") {
                return {true, bad + "is not vertical or horizontal"};
            }
            panel.direction = value == "vertical" ? kLensVertical : kLensHorizontal;
        } else if (key == "panel-width" || key == "panel-height") {
            const bool width = key == "panel-width";
            if (!ReadPanelSize(value, width ? panel.finishedWidth : panel.finishedHeight,
                               width ? panel.widthUnit : panel.heightUnit)) {
                return {true, bad + "is not 0 or a size with its unit (e.g. 100mm, 4in)"};
            }
        } else if (key == "width" || key == "height") {
            ProfileLength length;
            // `!(value > 0.0)` refuses 0, negative values and NaN alike.
            if (!ParseProfileLength(value, length) || !(length.value > 0.0)) {
                return {true, bad + "is not a size above 0 with its unit (e.g. 300mm, 12in)"};
            }
            (key == "width" ? read.exportSettings.width : read.exportSettings.height) = length;
        } else {  // format
            // An unknown format name leaves the optional empty, which gives the error.
            read.exportSettings.format = OutputFormatOf(ImageFormatNamed(value));
            if (!read.exportSettings.format) {
                return {true, bad + "is not tiff, png, jpeg or bmp"};
            }
        }
        return {true, ""};
    };
    // The lens keys fill read.exportSettings.lens; every other key goes through `other`, and the
    // text is the message for a key that neither knows.
    if (!ParseProfileText(text, read.exportSettings.lens, other,
                          "is not a key of a job (frame, panel-pitch, panel-pixels-per-lens, "
                          "panel-direction, panel-width, panel-height, the lens profile's keys, "
                          "width, height, output, format)",
                          error)) {
        return false;
    }
    job = std::move(read);
    return true;
}

bool LoadJob(const std::string& path, Job& job, std::string& error) {
    std::string text;
    if (!ReadProfileFile(path, kMaxJobBytes, text, error)) {
        return false;
    }
    ProfileError bad;
    if (!ParseJob(text, JobFolder(path), job, bad)) {
        error = ProfileErrorText(path, bad);
        return false;
    }
    return true;
}

std::string FormatJob(const Job& job, const std::string& path) {
    const std::string folder = JobFolder(path);
    // The panel keys are always written, but width, height, output and format only when set, so an
    // unset value stays unset after a save and a load.
    std::string text = std::string(kFirstLine) + "\n";
    const auto line = [&text](const char* key, const std::string& value) {
        text += std::string(key) + " = " + value + "\n";
    };
    for (const std::string& frame : job.frames) {
        // Frames are relative to the folder of the file being written, so the same Job saved
        // elsewhere gets different frame lines.
        line("frame", EncodePath(RelativeWhereBelow(folder, frame)));
    }
    const JobPanel& panel = job.panel;
    line("panel-pitch", ProfileNumberText(panel.pitch));
    line("panel-pixels-per-lens", std::to_string(panel.pixelsPerLens));
    line("panel-direction", panel.direction == kLensHorizontal ? "horizontal" : "vertical");
    line("panel-width", SizeText(panel.finishedWidth, panel.widthUnit));
    line("panel-height", SizeText(panel.finishedHeight, panel.heightUnit));
    const JobExport& out = job.exportSettings;
    text += FormatProfileKeys(out.lens);
    const auto size = [](const ProfileLength& length) {
        return ProfileNumberText(length.value) + length.unit;
    };
    if (out.width) {
        line("width", size(*out.width));
    }
    if (out.height) {
        line("height", size(*out.height));
    }
    if (!out.output.empty()) {
        line("output", EncodePath(RelativeWhereBelow(folder, out.output)));
    }
    if (out.format) {
        std::string name = ImageFormatName(ImageFormatOf(*out.format));
        // The format name is written in lower case.
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        line("format", name);
    }
    return text;
}

bool SaveJob(const std::string& path, const Job& job, std::string& error) {
    // The text is formatted against `path` itself, so its relative paths fit the folder the file
    // lands in.
    return SaveProfileText(path, FormatJob(job, path), error);
}

}  // namespace printready
