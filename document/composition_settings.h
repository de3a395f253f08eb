#pragma once

#include "base/units.h"

// Format of a saved image; also the 1-based filter index of the Save As dialog.
enum SaveFormat : int { kSaveNone = 0, kSaveBmp = 1, kSavePng = 2, kSaveJpeg = 3 };

struct CompositionSettings {
    double lensPitch = 30.0;  // lines per inch
    int lensDirection = kLensVertical;
    double finishedHeight = 0.0;  // in heightUnit
    double finishedWidth = 0.0;   // in widthUnit
    int heightUnit = kUnitMillimetre;
    int widthUnit = kUnitMillimetre;
    int pixelsPerLens = 1;
};
