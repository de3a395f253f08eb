// The rules behind the composition panel's settings fields and the size calculator, on plain
// texts and numbers so that they run and are tested without any window: reading and writing a
// field's number, the red-text conditions, Apply's order of checks, the lens and size arithmetic
// that links the fields, and the labels of the image list.
#pragma once

#include <cstdint>
#include <string>

// Control ids of the panel and the calculator; every control's object name is its id.
namespace dlg {
// Composition panel (dialog 138).
constexpr int kPanelDialog = 138;
constexpr int kImageList = 1032;
constexpr int kOpen = 57601;
constexpr int kClose = 57602;
constexpr int kMoveUp = 32776;
constexpr int kMoveDown = 32777;
constexpr int kDisplay = 32771;
constexpr int kSourceCount = 1021;
constexpr int kMaxWidth = 1025;
constexpr int kMaxHeight = 1024;
constexpr int kLensDirection = 1031;
constexpr int kPixelsPerLens = 1022;
constexpr int kLensPitch = 1020;
constexpr int kFinishedWidth = 1027;
constexpr int kWidthUnit = 1029;
constexpr int kFinishedHeight = 1028;
constexpr int kHeightUnit = 1030;
constexpr int kAspectLink = 1043;
constexpr int kReset = 1039;
constexpr int kApply = 1040;
constexpr int kPrint = 57607;
// Size calculator (dialog 141); it shares the field ids above for the same quantities.
constexpr int kCalculatorDialog = 141;
constexpr int kImageSizeFromFinished = 1033;  // "→"
constexpr int kFinishedFromImageSize = 1034;  // "←"
constexpr int kCalculatorClose = 32772;
}  // namespace dlg

// Reads a decimal number from a field's text: white space trimmed at both ends, then converted as
// strtod does in the C locale ("." is the decimal point whatever the user's locale). `ok` is true
// when the conversion used the whole trimmed text, without overflow or underflow, and gave a
// finite number; the result is then that number, otherwise 0.0. An empty or blank text reads as
// 0.0 with `ok` true.
double ParseFieldNumber(const std::string& text, bool& ok);

// Reads an unsigned integer field: `ok` is true for plain decimal digits (white space around them
// allowed) whose value fits in 32 bits; an empty field and any other text are not read (0).
std::uint32_t ReadUnsignedField(const std::string& text, bool& ok);

// "%.2f" in the C locale, whatever the user's locale.
std::string FormatFixed2(double value);

// The lens pitch (LPI) that puts `lenses` lenses across `size` in `unit` (0 mm, 1 cm, 2 inch);
// 0.0 for any other unit or a size of 0.
double PitchFromSize(double size, int unit, std::uint32_t lenses);

// Lenses needed across `pixels` pixels with `pixelsPerLens` pixels under each, rounded up, in
// unsigned 32-bit arithmetic. `pixelsPerLens` must be at least 1.
std::uint32_t LensCount(std::uint32_t pixels, std::uint32_t pixelsPerLens);

// The length of `lenses` lenses at a pitch of `pitch1000` thousandths of an LPI, in `unit`:
// whole hundredths of a millimetre (mm, cm) or thousandths of an inch, scaled to the unit. `ok`
// is false for a unit outside 0 to 2 or a length that does not fit in 32 bits.
double SizeFromLenses(std::uint32_t lenses, int unit, std::int32_t pitch1000, bool& ok);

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
    int lensDirection = 0;
    int heightUnit = 0;
    double finishedHeight = 0.0;
    int widthUnit = 0;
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

// The size calculator's conversions for one axis. Every input is the text of its field, `unit`
// the selection of the unit list. "→": the pixel count the finished size needs, or an empty text
// when an input is missing, invalid or too large for 32-bit arithmetic.
std::string ImageSizeFromFinishedSize(const std::string& pitch, const std::string& pixelsPerLens,
                                      const std::string& size, int unit);
// "←": the finished size text ("%.2f") for the pixel count, or empty. A unit outside 0 to 2 is
// taken as millimetres and `unitReset` says that the unit list must show "mm".
struct FinishedSizeText {
    std::string text;
    bool unitReset = false;
};
FinishedSizeText FinishedSizeFromImageSize(const std::string& pitch,
                                           const std::string& pixelsPerLens,
                                           const std::string& pixels, int unit);
