#include "view/zoomed_drawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "document/tavelin_doc.h"
#include "view/painter_dc.h"

namespace zoom {

namespace {
// From 1/32 to 32 in steps of about 1.5 and 1.33 in turn, through 1.
constexpr double kSteps[] = {1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4,
                             1.0 / 3,  1.0 / 2,  2.0 / 3,  1.0,      1.5,     2.0,     3.0,
                             4.0,      6.0,      8.0,      12.0,     16.0,    24.0,    32.0};
// Two factors this close are the same step (fit and pixel factors come from divisions).
constexpr double kTolerance = 1e-6;
}  // namespace

double Clamp(double factor) {
    if (!std::isfinite(factor) || factor <= 0) {
        return 1.0;
    }
    return std::clamp(factor, kMin, kMax);
}

double StepIn(double factor) {
    factor = Clamp(factor);
    for (const double step : kSteps) {
        if (step > factor * (1 + kTolerance)) {
            return step;
        }
    }
    return kMax;
}

double StepOut(double factor) {
    factor = Clamp(factor);
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        if (*it < factor * (1 - kTolerance)) {
            return *it;
        }
    }
    return kMin;
}

double FitFactor(int physicalW, int physicalH, int viewW, int viewH, double dpiX, double dpiY) {
    if (physicalW <= 0 || physicalH <= 0 || viewW <= 0 || viewH <= 0 || dpiX <= 0 || dpiY <= 0) {
        return 1.0;
    }
    const double across = viewW * 1000.0 / (physicalW * dpiX);
    const double down = viewH * 1000.0 / (physicalH * dpiY);
    return Clamp(std::min(across, down));
}

double PixelFactor(int pixels, int physical, double dpi) {
    if (pixels <= 0 || physical <= 0 || dpi <= 0) {
        return 1.0;
    }
    return Clamp(pixels * 1000.0 / (physical * dpi));
}

DibImagePtr Reduce(const DibImage& source, int factor) {
    const std::int32_t W = source.Width();
    const std::int32_t H = source.Height();
    if (factor < 2 || W <= 0 || H <= 0) {
        return nullptr;
    }
    const std::int32_t outW = (W + factor - 1) / factor;
    const std::int32_t outH = (H + factor - 1) / factor;
    DibImagePtr out(DibImage::Create(outW, outH));
    if (!out) {
        return nullptr;
    }
    // Blocks start at the top-left corner, so the image's corner stays where it is; the blocks of
    // the last column and the bottom row may be narrower. Sums of at most 255 x factor^2 per
    // channel: factor is below 4096 (the image is at most 2^31 pixels on a side and the copy
    // at least one), which keeps them in 32 bits.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(outW) * 3);
    for (std::int32_t outY = 0; outY < outH; ++outY) {
        std::fill(sums.begin(), sums.end(), 0u);
        const std::int32_t top = outY * factor;
        const std::int32_t bottom = std::min(top + factor, H);
        for (std::int32_t y = top; y < bottom; ++y) {
            const std::uint8_t* row = source.StoredRow(H - 1 - y);
            std::uint32_t* sum = sums.data();
            for (std::int32_t left = 0; left < W; left += factor, sum += 3) {
                const std::int32_t right = std::min(left + factor, W);
                std::uint32_t b = 0, g = 0, r = 0;
                for (const std::uint8_t* p = row + 3 * left; p < row + 3 * right; p += 3) {
                    b += p[0];
                    g += p[1];
                    r += p[2];
                }
                sum[0] += b;
                sum[1] += g;
                sum[2] += r;
            }
        }
        std::uint8_t* outRow = out->StoredRow(outH - 1 - outY);
        const std::uint32_t rows = static_cast<std::uint32_t>(bottom - top);
        for (std::int32_t x = 0; x < outW; ++x) {
            const std::uint32_t columns =
                static_cast<std::uint32_t>(std::min((x + 1) * factor, W) - x * factor);
            const std::uint32_t count = rows * columns;
            for (int c = 0; c < 3; ++c) {
                outRow[3 * x + c] =
                    static_cast<std::uint8_t>((sums[3 * x + c] + count / 2) / count);
            }
        }
    }
    return out;
}

}  // namespace zoom

void ZoomedDrawing::Draw(QPainter& painter, const CTavelinDoc& doc, int index, double factor,
                         double dpiX, double dpiY, const QRect& deviceArea, QPoint scroll) {
    drawnReduction_ = 1;
    PainterDC dc(painter, dpiX * factor, dpiY * factor, deviceArea, scroll);
    const ImageSlot* slot = doc.SlotAt(index);
    const std::pair<int, int> physical = doc.GetPhysicalSize(index);
    if (slot == nullptr || slot->image == nullptr || physical.first <= 0 || physical.second <= 0) {
        return;
    }
    const DibImage& image = *slot->image;
    // Image pixels per screen pixel on each axis; the copy is reduced by the smaller, rounded
    // up, so that it never has more pixels than the screen shows and no pixel of it is skipped.
    const double perDotX = image.Width() * 1000.0 / (physical.first * dpiX * factor);
    const double perDotY = image.Height() * 1000.0 / (physical.second * dpiY * factor);
    const double perDot = std::min(perDotX, perDotY);
    // At the physical size, the default, the image is drawn as it always was.
    if (factor == 1.0 || perDot <= 1.0 + 1e-6) {
        doc.DrawImage(dc, index, 0, 0);
        return;
    }
    const int reduction = static_cast<int>(std::min(4095.0, std::ceil(perDot - 1e-6)));
    if (!reduced_ || source_ != &image || cachedReduction_ != reduction) {
        reduced_.reset();
        reduced_ = zoom::Reduce(image, reduction);
        source_ = &image;
        cachedReduction_ = reduction;
    }
    if (!reduced_) {
        doc.DrawImage(dc, index, 0, 0);  // out of memory for the copy: draw straight
        return;
    }
    drawnReduction_ = reduction;
    doc.DrawImageAs(dc, index, *reduced_, 0, 0);
}

void ZoomedDrawing::Invalidate() {
    reduced_.reset();
    source_ = nullptr;
    cachedReduction_ = 0;
}
