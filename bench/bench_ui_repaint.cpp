// Repainting one viewport of the main view: the cost of a 1000 x 800-pixel viewport of a
// 30,000 x 20,000-pixel composite (100 x 66.7 inches at 300 pixels per inch) against the same
// viewport of a 3,000 x 2,000-pixel composite (10 x 6.7 inches) in the same run. Both are
// painted through the QPainter device context and DrawImage at 96 dots per inch onto an
// offscreen QImage, with the viewport as the clip box, exactly as the view paints.
//
// Goal: the large composite costs at most 1.5 times the small one; culling by the clip box makes
// the cost follow the area shown, not the size of the image.
//
// Each iteration paints both, alternating which goes first; times are the painting thread's CPU
// time, so that other processes on a shared machine do not enter the figures. The benchmark's
// time is the large one's per viewport (also large_ms); baseline_ms is the small one's, and
// ratio the quotient of the two.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <ctime>
#include <memory>

#include "document/tavelin_doc.h"
#include "view/painter_dc.h"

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

// Paints the viewport scrolled to `scroll` (logical units) and returns the CPU seconds it took.
double PaintViewport(const CTavelinDoc& doc, QImage& target, QPoint scroll) {
    timespec t0;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    QPainter painter(&target);
    const QRect area(0, 0, kViewportWidth, kViewportHeight);
    painter.fillRect(area, Qt::white);
    PainterDC dc(painter, kScreenDpi, kScreenDpi, area, scroll);
    doc.DrawImage(dc, -1, 0, 0);
    painter.end();
    timespec t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    return (t1.tv_sec - t0.tv_sec) + 1e-9 * (t1.tv_nsec - t0.tv_nsec);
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
    QImage target(kViewportWidth, kViewportHeight, QImage::Format_RGB32);
    double largeTotal = 0;
    double smallTotal = 0;
    bool largeFirst = false;
    for (auto _ : state) {
        double largeTime = 0;
        if (largeFirst) {
            largeTime = PaintViewport(*f.large, target, f.largeScroll);
            smallTotal += PaintViewport(*f.small, target, QPoint());
        } else {
            smallTotal += PaintViewport(*f.small, target, QPoint());
            largeTime = PaintViewport(*f.large, target, f.largeScroll);
        }
        largeFirst = !largeFirst;
        largeTotal += largeTime;
        state.SetIterationTime(largeTime);
        benchmark::DoNotOptimize(target.constBits());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["large_ms"] = benchmark::Counter(1e3 * largeTotal / n);
    state.counters["baseline_ms"] = benchmark::Counter(1e3 * smallTotal / n);
    state.counters["ratio"] = benchmark::Counter(largeTotal / smallTotal);
    state.counters["goal"] = benchmark::Counter(1.5);
}

}  // namespace

BENCHMARK(BM_RepaintViewport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
