/*
 * Applies the composition panel's field rules to the texts held in a PanelFields. It covers the
 * red-text ranges, the linked recomputation of sizes and pitch as the user leaves a field, Apply's
 * validation order, and the image list's button states and labels. Every change handler writes its
 * results back into the PanelFields it was given. The lens-count, size and pitch arithmetic itself
 * comes from LensCount, SizeFromLenses and PitchFromSize.
 */
#include "dialogs/field_rules.h"

#include <cstdio>

bool FieldTextIsRed(int id, const std::string& text) {
    bool read = false;
    switch (id) {
        case dlg::kLensPitch: {
            const double pitch = ParseFieldNumber(text, read);
            // Recommended ranges: pitch 10 to 100, pixels per lens 1 to 20, and a finished side
            // above 0 up to 2000. Unreadable text is always red.
            return !(read && pitch >= 10.0 && pitch <= 100.0);
        }
        case dlg::kPixelsPerLens: {
            // The cast to int32 makes a value above INT32_MAX read as negative, so it fails the
            // range check, the same way CheckApplyFields treats it.
            const auto k = static_cast<std::int32_t>(ReadUnsignedField(text, read));
            return !(read && k >= 1 && k <= 20);
        }
        case dlg::kFinishedWidth:
        case dlg::kFinishedHeight: {
            const double size = ParseFieldNumber(text, read);
            return !(read && size > 0.0 && size <= 2000.0);
        }
        default:
            return false;
    }
}

void UpdateSizeFields(PanelFields& fields, bool width, bool height) {
    std::uint32_t maxH = 0;
    std::uint32_t maxW = 0;
    bool valid = ReadPositiveCount(fields.maxHeight, maxH);
    valid = ReadPositiveCount(fields.maxWidth, maxW) && valid;
    const LensInputs lens = ReadLensInputs(fields.lensPitch, fields.pixelsPerLens);
    valid = valid && lens.ok;
    std::uint32_t lensesW = 0;
    std::uint32_t lensesH = 0;
    // Lens counts are computed only when both source sizes and the lens inputs all read well.
    if (valid) {
        lensesW = LensCount(maxW, lens.pixelsPerLens);
        lensesH = LensCount(maxH, lens.pixelsPerLens);
    }
    const auto sizeText = [&](std::uint32_t lenses, int unit) {
        double value = 0.0;
        if (valid) {
            bool fits = false;
            // With any input invalid, value stays 0, so the field is written as 0.00. The fits
            // flag is not used here.
            value = SizeFromLenses(lenses, unit, Pitch1000(lens.pitch), fits);
        }
        return FormatFixed2(value);
    };
    if (width) {
        fields.finishedWidth = sizeText(lensesW, fields.widthUnit);
    }
    if (height) {
        fields.finishedHeight = sizeText(lensesH, fields.heightUnit);
    }
}

void OnLensSettingChanged(PanelFields& fields) {
    if (fields.aspectLink) {
        UpdateSizeFields(fields, true, true);
        return;
    }
    // Without the link, a direction of -1 (none) or any other value leaves both size fields as
    // they are.
    if (fields.lensDirection == kLensVertical) {
        UpdateSizeFields(fields, true, false);
    } else if (fields.lensDirection == kLensHorizontal) {
        UpdateSizeFields(fields, false, true);
    }
}

namespace {

// The shared body of the two size handlers: derives the pitch from one size and, with the link
// on, recomputes the other size from the new pitch.
void PitchFromSizeField(PanelFields& fields, const std::string& sizeText, int unit,
                        const std::string& maxText, bool updateWidth, bool updateHeight) {
    bool read = false;
    const double size = ParseFieldNumber(sizeText, read);
    bool valid = read && size > 0.0;
    std::uint32_t maxPixels = 0;
    valid = ReadPositiveCount(maxText, maxPixels) && valid;
    bool kRead = false;
    const std::uint32_t k = ReadUnsignedField(fields.pixelsPerLens, kRead);
    // A missing or non-positive pixels-per-lens value, or an unreadable size or source count,
    // returns before anything is written.
    if (!kRead || static_cast<std::int32_t>(k) < 1) {
        return;
    }
    if (!valid) {
        return;
    }
    const std::uint32_t lenses = LensCount(maxPixels, k);
    fields.lensPitch = FormatFixed2(PitchFromSize(size, unit, lenses));
    // Only the other side is recomputed from the new pitch. The side just typed keeps the user's
    // own text.
    if (fields.aspectLink) {
        UpdateSizeFields(fields, updateWidth, updateHeight);
    }
}

}  // namespace

void OnFinishedWidthChanged(PanelFields& fields) {
    // Without the link, the width drives the pitch only for vertical lenses, and the height only
    // for horizontal ones.
    if (!fields.aspectLink && fields.lensDirection != kLensVertical) {
        return;
    }
    PitchFromSizeField(fields, fields.finishedWidth, fields.widthUnit, fields.maxWidth, false,
                       true);
}

void OnFinishedHeightChanged(PanelFields& fields) {
    if (!fields.aspectLink && fields.lensDirection != kLensHorizontal) {
        return;
    }
    PitchFromSizeField(fields, fields.finishedHeight, fields.heightUnit, fields.maxHeight, true,
                       false);
}

ApplyCheck CheckApplyFields(const PanelFields& fields) {
    ApplyCheck check;
    // Every failing check overwrites this value, so the order of the checks decides which control
    // gets the focus. Example: a bad width and a bad pitch together give kLensPitch.
    int failing = 0;
    bool read = false;

    check.finishedWidth = ParseFieldNumber(fields.finishedWidth, read);
    if (!read || check.finishedWidth <= 0.0) {
        failing = dlg::kFinishedWidth;
    }
    check.widthUnit = fields.widthUnit;
    if (!IsLengthUnit(check.widthUnit)) {
        failing = dlg::kWidthUnit;
    }
    check.finishedHeight = ParseFieldNumber(fields.finishedHeight, read);
    if (!read || check.finishedHeight <= 0.0) {
        failing = dlg::kFinishedHeight;
    }
    check.heightUnit = fields.heightUnit;
    if (!IsLengthUnit(check.heightUnit)) {
        failing = dlg::kHeightUnit;
    }
    check.lensPitch = ParseFieldNumber(fields.lensPitch, read);
    if (!read || !PitchInHardRange(check.lensPitch)) {
        failing = dlg::kLensPitch;
    }
    check.lensDirection = fields.lensDirection;
    if (!IsLensDirection(check.lensDirection)) {
        failing = dlg::kLensDirection;
    }

    // A bad pixels-per-lens field wins over every other failure.
    check.pixelsPerLens = static_cast<std::int32_t>(ReadUnsignedField(fields.pixelsPerLens, read));
    if (!read || check.pixelsPerLens < 1) {
        failing = dlg::kPixelsPerLens;
    }
    check.failingId = failing;
    return check;
}

ImageButtonStates ImageButtonsFor(int firstSelectedRow, int rowCount) {
    const int i = firstSelectedRow;
    ImageButtonStates states;
    // Row 0 is the finished image, so it can only be displayed. Example with 5 rows: row 1 can
    // close and move down but not up, row 2 can move both ways, and row 4 can move up but not
    // down.
    states.display = i >= 0;
    states.close = i >= 1;
    states.moveDown = i >= 1 && i <= rowCount - 2;
    states.moveUp = i >= 2;
    return states;
}

std::string FileTitle(const std::string& path) {
    // Only '/' separates names, so a backslash stays part of the title.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ImageRowLabel(int row, const std::string& title) {
    char number[32];
    // The width of 3 pads the number so labels up to row 999 line up: row 7 gives "  7: " followed
    // by the title.
    std::snprintf(number, sizeof number, "%3d: ", row);
    return number + title;
}
