// Drawing an image at its physical size: the image is cut into tiles of about one inch on paper
// and only the tiles whose destination meets the device's clip box are drawn, each straight from
// the image block with nearest-pixel scaling.
#include <algorithm>
#include <cstdint>

#include "document/device_context.h"
#include "document/tavelin_doc.h"

namespace {

// Puts the stretch mode back on every way out of DrawImage.
class StretchModeGuard {
  public:
    StretchModeGuard(DeviceContext& dc, int mode)
        : dc_(dc), previous_(dc.SetStretchBltMode(mode)) {}
    ~StretchModeGuard() { dc_.SetStretchBltMode(previous_); }
    StretchModeGuard(const StretchModeGuard&) = delete;
    StretchModeGuard& operator=(const StretchModeGuard&) = delete;

  private:
    DeviceContext& dc_;
    int previous_;
};

// Rectangle with left <= right and top <= bottom, in 64 bits so that no edge computation wraps.
struct Box {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// The least side, in pixels, of a tile of a reduced copy.
constexpr int kMinReducedTile = 256;

Box Normalized(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// True when the two boxes share some area; boxes that only touch along an edge do not.
bool Overlaps(const Box& a, const Box& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Rounds `extent` up to a whole number of bands of `perBand` pixels. A band width below 1 cannot
// come from a valid setting; it leaves the extent as it is rather than divide by zero.
std::int64_t RoundUpToBands(std::int64_t extent, int perBand) {
    if (perBand < 1) {
        return extent;
    }
    return perBand * ((extent + perBand - 1) / perBand);
}

}  // namespace

void CTavelinDoc::DrawImage(DeviceContext& dc, int index, int originX, int originY) const {
    const StretchModeGuard stretchMode(dc, COLORONCOLOR);
    const ImageSlot* slot = SlotAt(index);
    if (slot != nullptr && slot->image != nullptr) {
        DrawTiles(dc, index, *slot->image, true, 1, originX, originY);
    }
}

void CTavelinDoc::DrawImageAs(DeviceContext& dc, int index, const DibImage& shown, int originX,
                              int originY) const {
    const StretchModeGuard stretchMode(dc, COLORONCOLOR);
    const ImageSlot* slot = SlotAt(index);
    if (slot != nullptr && slot->image != nullptr) {
        // A reduced copy can hold only a few pixels per inch: tiles of one inch would be so
        // small that the calls, not the pixels, would cost the time.
        DrawTiles(dc, index, shown, false, kMinReducedTile, originX, originY);
    }
}

void CTavelinDoc::DrawTiles(DeviceContext& dc, int index, const DibImage& shown, bool wholeBands,
                            int minTile, int originX, int originY) const {
    const DibImage* image = &shown;
    const std::int64_t W = image->Width();
    const std::int64_t H = image->Height();
    if (W <= 0 || H <= 0) {
        return;
    }

    const std::pair<int, int> physical = GetPhysicalSize(index);
    const std::int64_t Pw = physical.first;
    const std::int64_t Ph = physical.second;
    if (Pw <= 0 || Ph <= 0) {
        return;
    }

    // Nominal tile: the source pixels that cover one inch (1000 logical units), rounded up. The
    // products are formed in 64 bits; wherever 32 bits suffice the results are the same.
    std::int64_t tileW = (Pw + 1000 * W - 1) / Pw;
    std::int64_t tileH = (Ph + 1000 * H - 1) / Ph;
    tileW = std::max<std::int64_t>(tileW, minTile);
    tileH = std::max<std::int64_t>(tileH, minTile);
    if (index == -1 && wholeBands) {
        // Across the lens bands a tile holds whole bands, so no band is split between two draws.
        if (m_settings.lensDirection == kLensVertical) {
            tileW = RoundUpToBands(tileW, m_settings.pixelsPerLens);
        } else if (m_settings.lensDirection == kLensHorizontal) {
            tileH = RoundUpToBands(tileH, m_settings.pixelsPerLens);
        }
    }

    const LogicalRect clipRect = dc.GetClipBox();
    const Box clip = Normalized(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);

    const std::uint8_t* bits = image->Pixels();
    const std::uint8_t* infoHeader = image->InfoHeader();
    for (std::int64_t y = 0; y < H; y += tileH) {
        const std::int64_t srcTop = y;
        const std::int64_t srcBottom = std::min(y + tileH, H);
        // Neighbouring tiles compute their shared edge from the same pixel coordinate, so they
        // abut without gap or overlap; the last row ends exactly at -Ph.
        const std::int64_t yUpper = -(srcTop * Ph / H) - originY;
        const std::int64_t yLower = -(srcBottom * Ph / H) - originY;
        if (std::max(yLower, clip.top) >= std::min(yUpper, clip.bottom)) {
            continue;  // the whole row of tiles lies above or below the clip box
        }
        for (std::int64_t x = 0; x < W; x += tileW) {
            const std::int64_t srcLeft = x;
            const std::int64_t srcRight = std::min(x + tileW, W);
            const std::int64_t x0 = srcLeft * Pw / W - originX;
            const std::int64_t x1 = srcRight * Pw / W - originX;

            if (!Overlaps(Normalized(x0, yUpper, x1, yLower), clip)) {
                continue;
            }
            // The raster is bottom-up: the tile's first stored row is H - srcBottom.
            dc.StretchDIBits(static_cast<int>(x0), static_cast<int>(yUpper),
                             static_cast<int>(x1 - x0), static_cast<int>(yLower - yUpper),
                             static_cast<int>(srcLeft), static_cast<int>(H - srcBottom),
                             static_cast<int>(srcRight - srcLeft),
                             static_cast<int>(srcBottom - srcTop), bits, infoHeader);
        }
    }
}
