// The rules behind the composition panel's settings fields and the size calculator, on plain
// texts and numbers so that they run and are tested without any window: reading and writing a
// field's number, the red-text conditions, Apply's order of checks, the lens and size arithmetic
// that links the fields, and the labels of the image list.
#pragma once

#include <cstdint>
#include <string>

#include "base/resources.h"
#include "base/units.h"
#include "document/size_calculator.h"

// Whether a settings field's text shows in red (outside its recommended range): the lens pitch
// (1020), pixels per lens (1022) and the finished width and height (1027, 1028). Every other id
// keeps the normal colour.
bool FieldTextIsRed(int id, const std::string& text);

// Texts, selections and the check box of the panel's settings fields, and the two read-only
// fields with the largest source width and height that the linking reads back.
struct PanelFields {
    std::string lensPitch;       // 1020
    std::string pixelsPerLens;   // 1022
    std::string finishedWidth;   // 1027
    std::string finishedHeight;  // 1028
    std::string maxWidth;        // 1025
    std::string maxHeight;       // 1024
    int lensDirection = -1;      // 1031 selection, -1 none
    int widthUnit = -1;          // 1029 selection
    int heightUnit = -1;         // 1030 selection
    bool aspectLink = false;     // 1043
};

// Recomputes the finished width and/or height fields from the pitch, the pixels per lens and the
// largest source size; a field whose inputs are missing or invalid gets 0.00.
void UpdateSizeFields(PanelFields& fields, bool width, bool height);
// Leaving pixels per lens or the pitch, or choosing a lens direction: with the aspect link both
// sizes follow, otherwise only the size along the lens direction.
void OnLensSettingChanged(PanelFields& fields);
// Leaving the finished width or choosing its unit: derives the pitch from the width (with the
// link on, or vertical lenses), then with the link on the height from the new pitch.
void OnFinishedWidthChanged(PanelFields& fields);
// The same for the height (with the link on, or horizontal lenses).
void OnFinishedHeightChanged(PanelFields& fields);

// Outcome of Apply's checks. `failingId` is 0 when every field passed; otherwise the control that
// gets the focus: 1022 whenever pixels per lens fails, else the last failing field in the order
// 1027, 1029, 1028, 1030, 1020, 1031. The values are those read, meaningful when nothing failed.
struct ApplyCheck {
    int failingId = 0;
    double lensPitch = 0.0;
    int lensDirection = kLensVertical;
    int heightUnit = kUnitMillimetre;
    double finishedHeight = 0.0;
    int widthUnit = kUnitMillimetre;
    double finishedWidth = 0.0;
    int pixelsPerLens = 0;
};
ApplyCheck CheckApplyFields(const PanelFields& fields);

// Enabled states of the image buttons for the first selected row (-1 none) of a list of
// `rowCount` rows (row 0 the finished image, then one row a source).
struct ImageButtonStates {
    bool display = false;
    bool close = false;
    bool moveDown = false;
    bool moveUp = false;
};
ImageButtonStates ImageButtonsFor(int firstSelectedRow, int rowCount);

// The file name of a path without its directory; empty when the path has no name after its last
// "/" (an empty path, or one naming a directory).
std::string FileTitle(const std::string& path);
// The label of a source row: "%3d: %s" with the row number and the title.
std::string ImageRowLabel(int row, const std::string& title);
