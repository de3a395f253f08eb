// The main view's zoom: the steps it moves through, and drawing the displayed image at any zoom.
// The zoom is a factor over the physical size (1 = the image at its size on paper) and changes
// only the screen's scale: logical units stay 0.001 inch, so scrolling, the renderer's tiles and
// printing are the same at every zoom.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

#include "image/dib_image.h"

class CTavelinDoc;
class QPainter;

namespace zoom {

constexpr double kMin = 1.0 / 32;
constexpr double kMax = 32.0;

// The zoom clamped into [kMin, kMax]; anything not a positive finite number gives 1.
double Clamp(double factor);
// The next step above or below `factor` (the steps run from 1/32 to 32 through 1; a factor
// between two steps, as Fit gives, moves to the nearer one in that direction).
double StepIn(double factor);
double StepOut(double factor);

// The zoom that shows `physicalW` x `physicalH` (0.001 inch) inside `viewW` x `viewH` device
// pixels at `dpiX` x `dpiY`.
double FitFactor(int physicalW, int physicalH, int viewW, int viewH, double dpiX, double dpiY);
// The zoom at which one of `pixels` across `physical` (0.001 inch) takes one device pixel.
double PixelFactor(int pixels, int physical, double dpi);

// An area-averaged copy of `source`, `factor` x `factor` pixels to one (edge blocks average what
// they hold). Null for a factor below 2 or when memory runs out.
DibImagePtr Reduce(const DibImage& source, int factor);

}  // namespace zoom

// Draws image `index` of the document at `factor` times its physical size. Magnified, every
// image pixel stays a sharp block of screen pixels; reduced, it draws an area-averaged copy made
// once and kept here until the image, the zoom or the document changes (Invalidate), so that
// fine strips do not alias into moire.
class ZoomedDrawing {
  public:
    // `dpiX`, `dpiY`: the screen's resolution; `deviceArea`: the area being painted;
    // `scroll`: the logical position at the viewport's top-left pixel.
    void Draw(QPainter& painter, const CTavelinDoc& doc, int index, double factor, double dpiX,
              double dpiY, const QRect& deviceArea, QPoint scroll);
    // Drops the reduced copy (the document has changed).
    void Invalidate();
    // The reduction of the copy last drawn (1: drawn straight from the image).
    int ReductionInUse() const { return drawnReduction_; }

  private:
    const DibImage* source_ = nullptr;
    int cachedReduction_ = 0;
    int drawnReduction_ = 1;
    DibImagePtr reduced_;
};
