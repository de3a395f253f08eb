// Which frame each dot of the print shows. Along the axis across the lenses (columns for vertical
// lenses, rows for horizontal ones) dot i covers the lens interval [i*L/D + p, (i+1)*L/D + p): L
// lenses per inch, D dots per inch, phase p in lenses. Each lens holds one strip per frame, frame 0
// first (the last first when reversed).
#pragma once

#include <cstdint>
#include <vector>

namespace printready {

struct LensGrid {
    double lpi = 1.0;    // lenses per inch, above 0
    int dpi = 1;         // dots per inch along the axis across the lenses
    double phase = 0.0;  // in lenses, 0 <= phase < 1
    int frames = 1;
    bool reverse = false;
};

// The frame whose strip holds lens coordinate u.
int FrameAt(const LensGrid& grid, double u);

// The frame a dot shows when it takes the frame at its centre.
int NearestFrame(const LensGrid& grid, std::int64_t dot);

struct FrameShare {
    int frame = 0;
    double share = 0.0;  // the part of the dot's interval the frame's strips cover
};

// The frames whose strips cover some of the dot's interval, in frame order, with shares that add
// up to 1 (`shares` is overwritten).
void BlendShares(const LensGrid& grid, std::int64_t dot, std::vector<FrameShare>& shares);

// The most frames one lens can show at this pitch and resolution: the whole dots under a lens, at
// least 1. More frames than this and some of them never reach a dot of their own.
int MostFramesCarried(double lpi, int dpi);

}  // namespace printready
