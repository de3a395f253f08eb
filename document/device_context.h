// The few device operations that drawing and composing need, in the logical units of a
// 0.001-inch, y-up mapping. One implementation paints through QPainter; tests record the calls.
#pragma once

#include <cstdint>

// A rectangle in logical units. GetClipBox returns it as the device reports it (under the y-up
// mapping its top is numerically greater than its bottom); callers normalise it.
struct LogicalRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Stretch mode that drops or repeats whole rows and columns (nearest pixel, no blending).
constexpr int COLORONCOLOR = 3;

class DeviceContext {
  public:
    virtual ~DeviceContext() = default;

    // Sets the stretch mode and returns the previous one.
    virtual int SetStretchBltMode(int mode) = 0;
    // Bounding box of the current clip region, in logical units.
    virtual LogicalRect GetClipBox() = 0;
    // Copies the source rectangle (xSrc, ySrc from the bottom-left of a bottom-up 24-bit raster)
    // to the logical destination rectangle, scaling as needed. A negative destination height
    // draws the rows upright in the y-up mapping. `infoHeader` is the raster's 40-byte
    // information header, `bits` its first pixel row. Returns the number of rows drawn, or 0.
    virtual int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                              int ySrc, int srcWidth, int srcHeight, const std::uint8_t* bits,
                              const std::uint8_t* infoHeader) = 0;
    // Background colour as 0x00BBGGRR (red in the low byte).
    virtual std::uint32_t GetBkColor() = 0;
};

// A context with a fixed background colour and nothing to draw on, for composing without a
// window (the command-line tool, tests).
class BackgroundOnlyDC : public DeviceContext {
  public:
    explicit BackgroundOnlyDC(std::uint32_t background = 0x00FFFFFF) : background_(background) {}
    int SetStretchBltMode(int mode) override {
        const int previous = mode_;
        mode_ = mode;
        return previous;
    }
    LogicalRect GetClipBox() override { return {}; }
    int StretchDIBits(int, int, int, int, int, int, int, int, const std::uint8_t*,
                      const std::uint8_t*) override {
        return 0;
    }
    std::uint32_t GetBkColor() override { return background_; }

  private:
    std::uint32_t background_;
    int mode_ = 1;
};
