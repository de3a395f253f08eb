// What a print-ready print shows through its lenses from one viewing position. From position t
// (0 <= t < 1 across a lens) every lens magnifies the one dot of the print under its point t, so
// the lens is seen filled with that dot: the print's strip of frame k wherever the lens grid puts
// frame k under t. The preview holds each frame reduced to one value per lens across (and a
// bounded number of values along the lenses), laid out on the true lens grid of the print; a
// position then costs one pass over that small picture, cheap enough for a slider.
//
// The view is from the viewing side: a mirrored print is seen through its film, so it shows as
// an unmirrored one (its lenses are laid out unflipped).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "printready/frame_source.h"
#include "printready/interlacer.h"
#include "printready/lens_mapping.h"

namespace printready {

struct LensPreviewLimits {
    int maxAlong = 1200;  // values along the lenses (before the memory bound below)
    std::size_t maxBytes = std::size_t{96} << 20;  // all frames' reduced copies together
};

class LensPreview {
  public:
    // Reduces `frames` for the print `settings` describes (its pitch, resolution, direction,
    // phase and size in dots; the part and the bleed are not used). Frames of different sizes
    // lie on white at the top left of the largest. Null with `error` set when the settings are
    // invalid, a frame cannot be read, or `control` cancels (error "cancelled").
    static std::unique_ptr<LensPreview> Build(const InterlaceSettings& settings,
                                              const std::vector<FrameSource*>& frames,
                                              std::string& error,
                                              const InterlaceControl& control = {},
                                              const LensPreviewLimits& limits = {});

    // Lenses across the print, the partial ones at its edges included: the true lens count.
    int Lenses() const { return lenses_; }
    // Values along the lenses.
    int Along() const { return along_; }
    int Frames() const { return grid_.frames; }
    // The picture's size: one pixel a lens across, Along() pixels along.
    int Width() const { return vertical_ ? lenses_ : along_; }
    int Height() const { return vertical_ ? along_ : lenses_; }
    // The physical size the picture stands for, in inches: the lenses' extent across and the
    // print's length along.
    double WidthInches() const;
    double HeightInches() const;

    // The view from position t: Height() rows of Width() R, G, B values, top row first, into
    // `rgb`. A lens whose point t lies off the print shows white.
    void Render(double t, std::vector<std::uint8_t>& rgb) const;

    // The frame the lens grid puts under position t (0-based), as the print lays its strips.
    int FrameSeen(double t) const { return FrameAt(grid_, t); }

    // Reverse and sampling only choose what a position shows: they change without a new Build.
    void SetReverse(bool reverse) { grid_.reverse = reverse; }
    void SetSampling(Sampling sampling) { sampling_ = sampling; }

  private:
    LensPreview() = default;

    // The print dot under lens coordinate u along the axis across the lenses, or -1 off the print.
    std::int64_t DotUnder(double u) const;

    LensGrid grid_;
    Sampling sampling_ = Sampling::kNearest;
    bool vertical_ = true;
    std::int64_t acrossDots_ = 0;
    std::int64_t alongDots_ = 0;
    int alongDpi_ = 1;
    int lenses_ = 0;
    int along_ = 0;
    // Per frame: its copy at one value a lens across, laid out as the picture (Height() rows of
    // Width() R, G, B values).
    std::vector<std::vector<std::uint8_t>> reduced_;
};

}  // namespace printready
