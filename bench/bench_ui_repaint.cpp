// Repainting one viewport of the main view: the cost of a 1000 x 800-pixel viewport of a
// 30,000 x 20,000-pixel composite (100 x 66.7 inches at 300 pixels per inch) against the same
// viewport of a 3,000 x 2,000-pixel composite (10 x 6.7 inches) in the same run. Both are
// painted through the QPainter device context and DrawImage at 96 dots per inch onto an
// offscreen QImage, with the viewport as the clip box, exactly as the view paints.
//
// Goal: the large composite costs at most 1.5 times the small one; culling by the clip box makes
// the cost follow the area shown, not the size of the image.
//
// The paint runs at several zoom steps (the argument is the zoom in 1/32nds: 1 is 1/32, 32 the
// physical size, 1024 32 times), through the view's ZoomedDrawing. Reduced zooms draw the
// area-averaged copy; it is made at the first paint of each step, before the timing, and its
// making is reported apart as large_copy_ms and baseline_copy_ms. Each position is clamped to
// the scroll range the view would have at that zoom. Where the small composite, reduced, no
// longer fills 1000 x 800 pixels, the viewport of both shrinks to what it fills (view_w,
// view_h), so that both paint the same area and the ratio still compares image sizes alone.
//
// Each iteration paints both, alternating which goes first; times are the painting thread's CPU
// time, so that other processes on a shared machine do not enter the figures. The benchmark's
// time is the large one's per viewport (also large_ms); baseline_ms is the small one's, and
// ratio the quotient of the two.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "document/tavelin_doc.h"
#include "view/painter_dc.h"
#include "view/zoomed_drawing.h"

namespace {

constexpr int kViewportWidth = 1000;
constexpr int kViewportHeight = 800;
constexpr double kScreenDpi = 96.0;

// A document whose finished image is `width` x `height` pixels at 300 pixels per inch, with a
// pattern of coloured bands in rows [fillTop, fillBottom) (top-down) so that every pixel read is
// real data; the rest of a large block stays untouched.
std::unique_ptr<CTavelinDoc> MakeComposite(int width, int height, int fillTop, int fillBottom) {
    auto doc = std::make_unique<CTavelinDoc>();
    doc->m_finished.image = DibImage::Create(width, height);
    if (doc->m_finished.image == nullptr) {
        return nullptr;
    }
    doc->m_finished.ownsImage = true;
    doc->m_settings.widthUnit = kUnitInch;
    doc->m_settings.heightUnit = kUnitInch;
    doc->m_settings.finishedWidth = width / 300.0;
    doc->m_settings.finishedHeight = height / 300.0;
    doc->m_settings.pixelsPerLens = 4;
    DibImage* image = doc->m_finished.image;
    for (int y = fillTop; y < fillBottom && y < height; ++y) {
        std::uint8_t* row = image->StoredRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int band = (x / 4) % 3;
            row[3 * x] = static_cast<std::uint8_t>(band == 0 ? 220 : y & 0xFF);
            row[3 * x + 1] = static_cast<std::uint8_t>(band == 1 ? 220 : x & 0xFF);
            row[3 * x + 2] = static_cast<std::uint8_t>(band == 2 ? 220 : (x + y) & 0xFF);
        }
    }
    return doc;
}

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

// The scroll position the view would show for `wanted` at `factor`: within its range.
QPoint Clamped(const CTavelinDoc& doc, QPoint wanted, double factor, QSize viewport) {
    const std::pair<int, int> size = doc.GetPhysicalSize(-1);
    const int visibleW = static_cast<int>(viewport.width() * 1000.0 / (kScreenDpi * factor));
    const int visibleH = static_cast<int>(viewport.height() * 1000.0 / (kScreenDpi * factor));
    return QPoint(std::clamp(wanted.x(), 0, std::max(0, size.first - visibleW)),
                  std::clamp(wanted.y(), 0, std::max(0, size.second - visibleH)));
}

// Paints the viewport scrolled to `scroll` (logical units) at `factor` and returns the CPU
// seconds it took.
double PaintViewport(const CTavelinDoc& doc, ZoomedDrawing& drawing, double factor, QImage& target,
                     QPoint scroll) {
    const double t0 = ThreadSeconds();
    QPainter painter(&target);
    const QRect area = target.rect();
    painter.fillRect(area, Qt::white);
    drawing.Draw(painter, doc, -1, factor, kScreenDpi, kScreenDpi, area, scroll);
    painter.end();
    return ThreadSeconds() - t0;
}

struct Fixture {
    std::unique_ptr<CTavelinDoc> small;
    std::unique_ptr<CTavelinDoc> large;
    QPoint largeScroll;
};

Fixture& Composites() {
    static Fixture fixture = [] {
        Fixture f;
        f.small = MakeComposite(3000, 2000, 0, 2000);
        // The large one is shown from (40, 30) inches: rows 9,000 to about 11,500 are visible.
        f.largeScroll = QPoint(40000, 30000);
        f.large = MakeComposite(30000, 20000, 8900, 11700);
        return f;
    }();
    return fixture;
}

void BM_RepaintViewport(benchmark::State& state) {
    Fixture& f = Composites();
    if (!f.small || !f.large) {
        state.SkipWithError("could not allocate the composites");
        return;
    }
    const double factor = static_cast<double>(state.range(0)) / 32.0;
    const std::pair<int, int> smallSize = f.small->GetPhysicalSize(-1);
    const QSize viewport(
        std::min(kViewportWidth, static_cast<int>(smallSize.first * kScreenDpi * factor / 1000)),
        std::min(kViewportHeight, static_cast<int>(smallSize.second * kScreenDpi * factor / 1000)));
    const QPoint largeScroll = Clamped(*f.large, f.largeScroll, factor, viewport);
    const QPoint smallScroll = Clamped(*f.small, QPoint(), factor, viewport);
    QImage target(viewport, QImage::Format_RGB32);
    // One drawing each, as one view per document would keep; the first paint makes the copies.
    ZoomedDrawing largeDrawing;
    ZoomedDrawing smallDrawing;
    const double largeCopy = PaintViewport(*f.large, largeDrawing, factor, target, largeScroll);
    const double smallCopy = PaintViewport(*f.small, smallDrawing, factor, target, smallScroll);
    double largeTotal = 0;
    double smallTotal = 0;
    bool largeFirst = false;
    for (auto _ : state) {
        double largeTime = 0;
        if (largeFirst) {
            largeTime = PaintViewport(*f.large, largeDrawing, factor, target, largeScroll);
            smallTotal += PaintViewport(*f.small, smallDrawing, factor, target, smallScroll);
        } else {
            smallTotal += PaintViewport(*f.small, smallDrawing, factor, target, smallScroll);
            largeTime = PaintViewport(*f.large, largeDrawing, factor, target, largeScroll);
        }
        largeFirst = !largeFirst;
        largeTotal += largeTime;
        state.SetIterationTime(largeTime);
        benchmark::DoNotOptimize(target.constBits());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["zoom_pct"] = benchmark::Counter(100.0 * factor);
    state.counters["view_w"] = benchmark::Counter(viewport.width());
    state.counters["view_h"] = benchmark::Counter(viewport.height());
    state.counters["large_ms"] = benchmark::Counter(1e3 * largeTotal / n);
    state.counters["baseline_ms"] = benchmark::Counter(1e3 * smallTotal / n);
    state.counters["ratio"] = benchmark::Counter(largeTotal / smallTotal);
    state.counters["goal"] = benchmark::Counter(1.5);
    state.counters["large_copy_ms"] = benchmark::Counter(1e3 * largeCopy);
    state.counters["baseline_copy_ms"] = benchmark::Counter(1e3 * smallCopy);
}

}  // namespace

// Zoom in 1/32nds: 1/32, 1/8, 1/2, 1 (the physical size), 2, 8 and 32 times.
BENCHMARK(BM_RepaintViewport)
    ->ArgName("zoom32")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK_MAIN();
