#pragma once

// Lens direction: 0 vertical lenses (bands of pixel columns), 1 horizontal lenses (bands of rows).
enum LensDirection : int { kLensVertical = 0, kLensHorizontal = 1 };
// Unit of a finished width or height.
enum LengthUnit : int { kUnitMillimetre = 0, kUnitCentimetre = 1, kUnitInch = 2 };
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
