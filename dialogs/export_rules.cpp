/*
 * Turns the print-ready export form's inputs into decisions on plain values: the finished size to
 * start from, the aspect gap in percent, the texts shown for a length and a byte count, the
 * verdict on free space, and whether the output is one of the inputs. The functions keep no state,
 * so the form may call them in any order. Only ReplacesAnInput touches the file system, and it
 * does so only through stat.
 */
#include "dialogs/export_rules.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "base/units.h"

namespace {

// The unit names a profile writes, in the order of the unit lists.
const char* const kUnitNames[] = {"mm", "cm", "in"};

}  // namespace

// The job's own sides win even when only one of them is set. The panel's size is used only when
// the job names neither side, and then it gives at most one side, width before height. That side's
// unit name is taken from kUnitNames at the same index as the unit.
StartingSize StartingSizeOf(const printready::JobExport& start, double panelWidth, int widthUnit,
                            double panelHeight, int heightUnit) {
    StartingSize size;
    if (start.width || start.height) {
        size.width = start.width;
        size.height = start.height;
        return size;
    }
    if (panelWidth > 0.0 && IsLengthUnit(widthUnit)) {
        size.width = printready::ProfileLength{panelWidth, kUnitNames[widthUnit]};
    } else if (panelHeight > 0.0 && IsLengthUnit(heightUnit)) {
        size.height = printready::ProfileLength{panelHeight, kUnitNames[heightUnit]};
    }
    return size;
}

double AspectDifferencePercent(double widthInches, double heightInches, std::int64_t frameWidth,
                               std::int64_t frameHeight) {
    // The negated comparisons also turn NaN sizes into 0, as they do for non-positive sizes and
    // empty frames.
    if (!(widthInches > 0.0) || !(heightInches > 0.0) || frameWidth < 1 || frameHeight < 1) {
        return 0.0;
    }
    const double print = widthInches / heightInches;
    const double frames = static_cast<double>(frameWidth) / static_cast<double>(frameHeight);
    // Example: a 10 x 5 inch print over 1920 x 1080 frames gives 2 / 1.7778 = 1.125, so the gap is
    // 12.5 percent.
    return std::fabs(print / frames - 1.0) * 100.0;
}

std::string LengthText(double inches, int unit) {
    // An unknown unit falls back to millimetres rather than indexing outside the unit tables.
    const double perUnit = InchesPerUnit(IsLengthUnit(unit) ? unit : kUnitMillimetre);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", inches / perUnit);
    std::string shown = text;
    if (shown.find('.') != std::string::npos) {
        // A '.' is present, so the search always finds a non-zero character and stops at the point
        // at worst: "12.00" becomes "12." here and then "12" below, while "0.50" becomes "0.5".
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') {
            shown.pop_back();
        }
    }
    return shown;
}

std::string ByteSizeText(std::uint64_t bytes) {
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Three figures: a value that rounds to 1000 goes on to the next unit.
    while (unit < 6 && value >= 999.5) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    // These thresholds match the rounding of each format, so no text gains a fourth figure: 9.996
    // prints as "10.0", not "10.00".
    std::snprintf(text, sizeof text,
                  value < 9.995   ? "%.2f %s"
                  : value < 99.95 ? "%.1f %s"
                                  : "%.0f %s",
                  value, kUnits[unit]);
    return text;
}

SpaceVerdict JudgeSpace(const printready::OutputFileSize& size,
                        std::optional<std::uint64_t> freeBytes) {
    // When the free space is unknown, the room test is skipped and only the large-file question
    // remains. A compressed size may shrink below the free space, so it asks instead of refusing.
    if (freeBytes && size.bytes > *freeBytes) {
        return size.compressed ? SpaceVerdict::kAskMayNotFit : SpaceVerdict::kNoRoom;
    }
    return size.bytes > kLargeExportBytes ? SpaceVerdict::kAskLarge : SpaceVerdict::kFits;
}

bool ReplacesAnInput(const std::string& output, const std::vector<std::string>& inputs) {
    struct stat target;
    // An output that cannot be stat'ed counts as new, so it replaces nothing. An input that cannot
    // be stat'ed is simply skipped.
    if (output.empty() || ::stat(output.c_str(), &target) != 0) {
        return false;
    }
    for (const std::string& input : inputs) {
        struct stat in;
        if (!input.empty() && ::stat(input.c_str(), &in) == 0 && in.st_dev == target.st_dev &&
            in.st_ino == target.st_ino) {
            return true;
        }
    }
    return false;
}
