// The margin around a print: alignment bars that continue the print's lens grid, so that the lens
// sheet can be laid on straight; crop marks that continue the print's edges, for cutting; and a
// bleed of the print into the margin, so that a cut slightly off leaves no white edge. The margin
// is added by a row decorator in front of any row writer: the image inside stays exactly what it
// is without a margin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printready/interlacer.h"
#include "printready/lens_mapping.h"
#include "printready/row_writer.h"

namespace printready {

// The narrowest margin that holds the marks, and so the least that the bleed leaves of it.
constexpr double kMinMarginMm = 3.0;

struct MarginSettings {
    double marginInches = 0.0;  // 0: no margin; else at least kMinMarginMm
    double bleedInches = 0.0;   // 0 to the margin less kMinMarginMm
    bool alignmentBars = true;  // false: crop marks only (a chart without one lens grid)
};

// Why the margin cannot be laid out, or an empty text.
std::string CheckMargin(const MarginSettings& margin);
// The same reason, to be said in the interface's language.
Reason MarginReason(const MarginSettings& margin);

// The margin in dots. Along each axis lengths become dots at that axis's resolution. The marks
// lie in the free margin, the part of the margin outside the bleed.
struct MarginLayout {
    std::int64_t imageWidth = 0;  // the trimmed print, in dots
    std::int64_t imageHeight = 0;
    std::int64_t marginX = 0;  // columns left and right of the print
    std::int64_t marginY = 0;  // rows above and below it
    std::int64_t bleedX = 0;
    std::int64_t bleedY = 0;
    std::int64_t lineColumns = 0;  // the crop marks' thickness: max(1, round(D / 300))
    std::int64_t lineRows = 0;
    std::int64_t gapX = 0;  // the crop marks stop 1 mm short of the printed image
    std::int64_t gapY = 0;
    std::int64_t barInsetX = 0;  // the bars leave 3 mm free at either end of the print's side
    std::int64_t barInsetY = 0;
    bool bars = false;
    LensDirection direction = kLensVertical;
    LensGrid grid;  // the print's lenses, unreversed: the bars are black on every lens's strip 0
    bool mirror = false;

    std::int64_t Width() const { return imageWidth + 2 * marginX; }
    std::int64_t Height() const { return imageHeight + 2 * marginY; }
    // The part of the print the interlacer writes: the print and its bleed.
    DotRect BledPart() const {
        return {-bleedX, -bleedY, imageWidth + 2 * bleedX, imageHeight + 2 * bleedY};
    }
};

// The margin around the print of `settings` (its size, resolution and lens grid) over
// `frameCount` frames. `margin` must pass CheckMargin.
MarginLayout LayOutMargin(const InterlaceSettings& settings, int frameCount,
                          const MarginSettings& margin);

// Takes the rows of the printed image (the print and its bleed, BledPart's size) and hands the
// output's rows, margin included, to `inner`.
class MarginWriter : public RowWriter {
  public:
    MarginWriter(RowWriter& inner, const MarginLayout& layout);
    // Hands on only `window` of the output (which it must lie within), taking the rows of the
    // printed image that lie in it: ImageInWindow(layout, window).
    MarginWriter(RowWriter& inner, const MarginLayout& layout, const DotRect& window);

    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override;
    // Writes whatever margin rows are left below the image, then finishes `inner`.
    bool Finish() override;
    std::string Error() const override { return inner_.Error(); }

  private:
    // Writes the window's rows of output rows [rowsOut_, last), which hold no image dots.
    bool WriteMarginRows(std::int64_t last);
    // Output row y, marks and paper, into `out`; the image's dots are left to the caller.
    void MarginRow(std::int64_t y, std::uint8_t* out) const;
    // The window's dots of output row y, marks and paper, into `out`.
    void WindowRow(std::int64_t y, std::uint8_t* out);

    RowWriter& inner_;
    MarginLayout layout_;
    DotRect window_;  // the part of the output handed on
    DotRect image_;   // the printed image's dots within it
    std::int64_t rowsOut_ = 0;
    std::vector<std::uint8_t> barRow_;  // vertical lenses: the bars' row, the same all down
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> wholeRow_;  // a row of the whole output, for a narrower window
};

// The dots of the printed image (the print and its bleed) within `window` of the output, in the
// output's dots; a width or height of 0 when the window holds margin only.
DotRect ImageInWindow(const MarginLayout& layout, const DotRect& window);

// Interlaces the print of `settings` inside its margin: the written part grows by the bleed, and
// the margin's rows are added on the way to `writer`, which takes rows of LayOutMargin's Width().
// The settings' part must be the whole print (width 0).
InterlaceResult InterlaceWithMargin(InterlaceSettings settings, const MarginSettings& margin,
                                    const std::vector<FrameSource*>& frames, RowWriter& writer,
                                    const InterlaceControl& control = {});

// Interlaces only `window` of what InterlaceWithMargin writes (the print in its margin; without
// a margin, the part of the print the settings name), dot for dot as in the whole, so that the
// whole can be made a piece at a time: a printed page, say. Only the frames' rows and columns
// that the window shows are made. The writer takes window.height rows of window.width dots; a
// window of width 0 is the whole. A window that is not within the whole is refused.
InterlaceResult InterlaceWindow(InterlaceSettings settings, const MarginSettings& margin,
                                const std::vector<FrameSource*>& frames, const DotRect& window,
                                RowWriter& writer, const InterlaceControl& control = {});

}  // namespace printready
