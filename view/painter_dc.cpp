#include "view/painter_dc.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "base/byte_order.h"
#include "image/dib_image.h"

PainterDC::PainterDC(QPainter& painter, double dotsPerInchX, double dotsPerInchY,
                     const QRect& deviceClip, QPoint scroll, TileMemory tileMemory)
    : painter_(painter),
      dpiX_(dotsPerInchX > 0 ? dotsPerInchX : 96.0),
      dpiY_(dotsPerInchY > 0 ? dotsPerInchY : 96.0),
      deviceClip_(deviceClip),
      scroll_(scroll),
      tileMemory_(tileMemory) {}

int PainterDC::SetStretchBltMode(int mode) {
    // The only stretching done here is nearest-pixel (COLORONCOLOR); the mode is kept so that
    // callers get the previous one back, as from any device.
    const int previous = stretchMode_;
    stretchMode_ = mode;
    return previous;
}

int PainterDC::DeviceX(long long logicalX) const {
    return static_cast<int>(
        std::floor((static_cast<double>(logicalX) - scroll_.x()) * dpiX_ / 1000.0 + 0.5));
}

int PainterDC::DeviceY(long long logicalY) const {
    return static_cast<int>(
        std::floor((-static_cast<double>(logicalY) - scroll_.y()) * dpiY_ / 1000.0 + 0.5));
}

LogicalRect PainterDC::GetClipBox() {
    // Rounded outwards, so that no tile that reaches into the painted area is culled.
    const double left = deviceClip_.left() * 1000.0 / dpiX_ + scroll_.x();
    const double right = (deviceClip_.left() + deviceClip_.width()) * 1000.0 / dpiX_ + scroll_.x();
    const double down = deviceClip_.top() * 1000.0 / dpiY_ + scroll_.y();
    const double downBottom =
        (deviceClip_.top() + deviceClip_.height()) * 1000.0 / dpiY_ + scroll_.y();
    LogicalRect box;
    box.left = static_cast<std::int32_t>(std::floor(left));
    box.right = static_cast<std::int32_t>(std::ceil(right));
    // y up: the upper edge is the numerically greater one, as a y-up device reports it.
    box.top = static_cast<std::int32_t>(-std::floor(down));
    box.bottom = static_cast<std::int32_t>(-std::ceil(downBottom));
    return box;
}

int PainterDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                             int ySrc, int srcWidth, int srcHeight, const std::uint8_t* bits,
                             const std::uint8_t* infoHeader) {
    if (bits == nullptr || infoHeader == nullptr) {
        return 0;
    }
    const std::int32_t width = InfoHeaderWidth(infoHeader);
    const std::int32_t height = InfoHeaderHeight(infoHeader);
    if (ReadLE16(infoHeader + dib::kInfoBitCount) != 24 || width <= 0 || height <= 0) {
        return 0;
    }
    // Only rectangles inside the raster are read.
    if (srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 || xSrc > width - srcWidth ||
        ySrc > height - srcHeight) {
        return 0;
    }
    const int left = DeviceX(xDest);
    const int right = DeviceX(static_cast<long long>(xDest) + destWidth);
    const int upper = DeviceY(yDest);
    const int lower = DeviceY(static_cast<long long>(yDest) + destHeight);
    if (left == right || upper == lower) {
        return 0;  // the tile covers no whole device pixel
    }

    // The tile's rows, straight from the block: stored row ySrc (the tile's bottom row) first.
    // The image starts at the tile's first column rounded down to a multiple of four pixels,
    // which keeps its first byte 32-bit aligned; the painter works far faster with source
    // rectangles near the image's own origin than with one thousands of pixels in.
    const qsizetype stride = static_cast<qsizetype>(dib::Stride24(width));
    const int firstColumn = xSrc & ~3;
    const int lead = xSrc - firstColumn;
    const uchar* first = bits + static_cast<qsizetype>(ySrc) * stride + 3 * firstColumn;
    const QImage rows(first, lead + srcWidth, srcHeight, stride, QImage::Format_BGR888);
    QImage tile;
    QRectF source(lead, 0, srcWidth, srcHeight);
    // A recording keeps what it is given, and its texture must start at the tile's first
    // column: it always takes a copy.
    const bool recording = ReplayedAtAnotherScale();
    if (tileMemory_ == TileMemory::Copy || recording) {
        tile = rows.copy(lead, 0, srcWidth, srcHeight);
        source.moveLeft(0);
    } else {
        tile = rows;
    }

    // Stored row 0 goes to the destination's lower edge (yDest + destHeight) and the last row
    // to its upper edge (yDest): the tile is drawn upright. The transform flips the rows; the
    // painter samples the nearest pixel because SmoothPixmapTransform is off.
    const QTransform place(static_cast<double>(right - left) / srcWidth, 0, 0,
                           static_cast<double>(upper - lower) / srcHeight, left, lower);
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A PDF file (and a printer, which Qt drives through the same engine) would otherwise store
    // each tile as JPEG and shift its colours.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
    if (recording) {
        // Filled with the tile as its texture: a filled rectangle is rounded at its edges, so
        // at any scale neighbouring tiles meet on the pixel edge they share. (Qt rounds a
        // scaled image's origin and size separately, which can leave a pixel between two.)
        QBrush texture(tile);
        texture.setTransform(place);
        painter_.fillRect(QRect(left, upper, right - left, lower - upper), texture);
    } else {
        painter_.setTransform(place, true);
        painter_.drawImage(QRectF(0, 0, srcWidth, srcHeight), tile, source);
    }
    painter_.restore();
    return srcHeight;
}

bool PainterDC::ReplayedAtAnotherScale() const {
    const QPaintEngine* engine = painter_.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Picture;
}

std::uint32_t PainterDC::GetBkColor() {
    return 0x00FFFFFF;  // white, the background of every window and page
}
