// The frame-order chart: N generated frames, each a solid colour of its own with its number k+1
// large in the middle third, interlaced exactly as the print would be with the same settings.
// Tilting the print shows 1..N in order; head-on it shows the middle frame when the phase is
// right.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "printready/frame_source.h"
#include "printready/interlacer.h"
#include "printready/marks.h"

namespace printready {

constexpr int kMinOrderFrames = 2;
constexpr int kMaxOrderFrames = 16;

struct OrderChartSettings {
    int frames = 0;
    InterlaceSettings print;  // lens, resolution, size in dots; the whole print (part width 0)
    MarginSettings margin;
};

struct ChartColour {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Frame k's colour: 16 clearly different colours, none of them paper white or ink black.
ChartColour OrderFrameColour(int k);
// The colour of frame k's number: black or white, whichever stands out from the frame's colour.
ChartColour OrderNumberColour(int k);

// Frame k of the chart, made row by row as it is read: the print's own size in dots, so that it
// reaches the print dot for dot.
std::unique_ptr<FrameSource> OrderChartFrame(int k, const InterlaceSettings& print);

// Why the chart cannot be made, or an empty text.
std::string CheckOrderChart(const OrderChartSettings& settings);
// The same reason, to be said in the interface's language.
Reason OrderChartReason(const OrderChartSettings& settings);

// Interlaces the chart's frames into `writer` (rows as wide as the print and its margin) and
// finishes it; progress and cancel as for the interlacer.
InterlaceResult WriteOrderChart(const OrderChartSettings& settings, RowWriter& writer,
                                const InterlaceControl& control = {});

}  // namespace printready
