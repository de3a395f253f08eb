// The lens-effect preview: 8 frames of 4000 x 3000 in memory, a print 85 cm wide at 60.12 LPI
// and 720 dpi (phase 0.3, about 2010 lenses across), vertical lenses.
// - BM_Build: reducing the frames once (on 1 and 2 threads), beside a same-run memcpy of all the
//   frames' bytes.
// - BM_Render: one viewing position (nearest and blend), as a slider or the play button draws it,
//   beside a same-run memcpy of the picture's bytes.
//
// Goals: a position within a screen frame (16 ms), a few memcpys of the picture, so that the
// slider and the play button keep up; the build, run once per change of pitch, resolution,
// direction or phase behind the progress dialog, within a second for these frames (it reads
// every pixel once: about ten memcpys of the frames' bytes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_frames.h"
#include "image/dib_image.h"
#include "printready/dib_frame_source.h"
#include "printready/lens_preview.h"

namespace {

using namespace printready;
using namespace bench_frames;

InterlaceSettings Print(int threads, Sampling sampling) {
    InterlaceSettings s;
    s.lpi = 60.12;
    s.dpiX = s.dpiY = 720;
    s.phase = 0.3;
    s.printWidth = 24094;  // 85 cm
    s.printHeight = 18071;
    s.threads = threads;
    s.sampling = sampling;
    return s;
}

std::unique_ptr<LensPreview> BuildPreview(const InterlaceSettings& settings, std::string& error) {
    std::vector<std::unique_ptr<FrameSource>> sources;
    std::vector<FrameSource*> pointers;
    for (const auto& frame : Frames()) {
        sources.push_back(std::make_unique<DibFrameSource>(*frame));
        pointers.push_back(sources.back().get());
    }
    return LensPreview::Build(settings, pointers, error);
}

void BM_Build(benchmark::State& state) {
    const InterlaceSettings settings = Print(static_cast<int>(state.range(0)), Sampling::kNearest);
    const auto& frames = Frames();
    std::vector<std::uint8_t> frameCopy(std::size_t{kFrames} * frames[0]->FileSize());
    double build = 0.0;
    double memcpyFrames = 0.0;
    for (auto _ : state) {
        std::string error;
        auto start = Clock::now();
        const auto preview = BuildPreview(settings, error);
        const double elapsed = Seconds(start);
        if (!preview) {
            state.SkipWithError(error.c_str());
            return;
        }
        start = Clock::now();
        for (int k = 0; k < kFrames; ++k) {
            std::memcpy(frameCopy.data() + k * frames[0]->FileSize(), frames[k]->Bytes(),
                        frames[k]->FileSize());
        }
        benchmark::ClobberMemory();
        memcpyFrames += Seconds(start);
        build += elapsed;
        state.SetIterationTime(elapsed);
    }
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["memcpy_frames_ms"] = Counter(1e3 * memcpyFrames / n);
    state.counters["x_memcpy_frames"] = Counter(build / memcpyFrames);
}

void BM_Render(benchmark::State& state) {
    const InterlaceSettings settings =
        Print(0, state.range(0) ? Sampling::kBlend : Sampling::kNearest);
    std::string error;
    const auto preview = BuildPreview(settings, error);
    if (!preview) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> rgb;
    preview->Render(0.0, rgb);
    const std::vector<std::uint8_t> source(rgb.size(), 1);
    std::vector<std::uint8_t> copy(rgb.size());
    double render = 0.0;
    double memcpyPicture = 0.0;
    int step = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        preview->Render((step++ % 1001 + 0.5) / 1001, rgb);
        benchmark::DoNotOptimize(rgb.data());
        const double elapsed = Seconds(start);
        start = Clock::now();
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::ClobberMemory();
        memcpyPicture += Seconds(start);
        render += elapsed;
        state.SetIterationTime(elapsed);
    }
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["lenses"] = Counter(preview->Lenses());
    state.counters["along"] = Counter(preview->Along());
    state.counters["memcpy_picture_ms"] = Counter(1e3 * memcpyPicture / n);
    state.counters["x_memcpy_picture"] = Counter(render / memcpyPicture);
}

BENCHMARK(BM_Build)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Render)
    ->ArgNames({"blend"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
