// The device context of the Qt layer: it paints through a QPainter in the logical space of the
// renderer (0.001 inch, y up, the image's top-left corner at the origin) at the resolution of the
// paint device (the screen's logical resolution, or the printer's).
#pragma once

#include <QPoint>
#include <QRect>

#include "document/device_context.h"

class QPainter;

class PainterDC : public DeviceContext {
  public:
    // Whether a drawn tile may reference the image block (the painter consumes it at once: the
    // screen, a printer, a PDF file) or must be copied first (the print preview, which keeps
    // the pages after the drawing call returns).
    enum class TileMemory { Borrow, Copy };

    // `dotsPerInchX`/`Y`: device pixels per inch of the painter's coordinate system.
    // `deviceClip`: the device-pixel area being painted (the paint event's rectangle, or a
    // printed page's printable area). `scroll`: the logical position shown at the device's
    // top-left pixel, as non-negative distances right and down from the image's corner.
    PainterDC(QPainter& painter, double dotsPerInchX, double dotsPerInchY, const QRect& deviceClip,
              QPoint scroll = QPoint(), TileMemory tileMemory = TileMemory::Borrow);

    int SetStretchBltMode(int mode) override;
    LogicalRect GetClipBox() override;
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const std::uint8_t* bits,
                      const std::uint8_t* infoHeader) override;
    std::uint32_t GetBkColor() override;

    // Logical to device coordinates, rounded to whole device pixels (the same logical value
    // always gives the same pixel, so tiles that share an edge abut).
    int DeviceX(long long logicalX) const;
    int DeviceY(long long logicalY) const;

  private:
    // True for a recording (the print preview's pages), which is played back later at a zoom
    // unknown here.
    bool ReplayedAtAnotherScale() const;

    QPainter& painter_;
    double dpiX_;
    double dpiY_;
    QRect deviceClip_;
    QPoint scroll_;
    TileMemory tileMemory_;
    int stretchMode_ = 1;  // BLACKONWHITE, the device default
};
