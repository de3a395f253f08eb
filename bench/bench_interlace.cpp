// The print-ready engine alone: 8 frames of 4000 x 3000 already in memory, 60.12 LPI at 720 dpi,
// 12 in wide (8640 x 6480 dots), into a writer that only touches each row. On 1 and 2 threads,
// nearest and blend, vertical and horizontal lenses.
// Each iteration also times, in the same run, a memcpy of all the frames' bytes and one of the
// output's bytes; the counters give both baselines and the ratios to them, so the figures can be
// read on a busy machine.
//
// Goal: the engine's own work well below the frame decoding it sits behind, which for these
// frames as PNG takes several times the memcpy of their bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_frames.h"
#include "image/dib_image.h"
#include "printready/dib_frame_source.h"
#include "printready/interlacer.h"

namespace {

using namespace printready;
using namespace bench_frames;

class TouchingWriter : public RowWriter {
  public:
    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        sum_ += rgb[0] + rgb[3 * count - 1];
        return true;
    }
    bool Finish() override { return true; }
    std::string Error() const override { return {}; }
    unsigned sum_ = 0;
};

void BM_Interlace(benchmark::State& state) {
    InterlaceSettings settings;
    settings.lpi = 60.12;
    settings.dpiX = settings.dpiY = 720;
    settings.phase = 0.3;
    settings.printWidth = 8640;
    settings.printHeight = 6480;
    settings.threads = static_cast<int>(state.range(0));
    settings.sampling = state.range(1) ? Sampling::kBlend : Sampling::kNearest;
    settings.direction = state.range(2) ? kLensHorizontal : kLensVertical;
    const auto& frames = Frames();
    const std::size_t frameBytes = std::size_t{kFrames} * frames[0]->FileSize();
    const std::size_t outputBytes = 3 * std::size_t{8640} * 6480;
    std::vector<std::uint8_t> frameCopy(frameBytes);
    std::vector<std::uint8_t> outputCopy(outputBytes);
    std::vector<std::uint8_t> outputSource(outputBytes, 1);
    double engine = 0.0;
    double frameMemcpy = 0.0;
    double outputMemcpy = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<FrameSource>> sources;
        std::vector<FrameSource*> pointers;
        for (const auto& frame : frames) {
            sources.push_back(std::make_unique<DibFrameSource>(*frame));
            pointers.push_back(sources.back().get());
        }
        TouchingWriter writer;
        auto start = Clock::now();
        const InterlaceResult result = Interlace(settings, pointers, writer);
        const double elapsed = Seconds(start);
        if (result.status != InterlaceResult::Status::kDone) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(writer.sum_);
        start = Clock::now();
        for (int k = 0; k < kFrames; ++k) {
            std::memcpy(frameCopy.data() + k * frames[0]->FileSize(), frames[k]->Bytes(),
                        frames[k]->FileSize());
        }
        benchmark::ClobberMemory();
        frameMemcpy += Seconds(start);
        start = Clock::now();
        std::memcpy(outputCopy.data(), outputSource.data(), outputBytes);
        benchmark::ClobberMemory();
        outputMemcpy += Seconds(start);
        engine += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double n = static_cast<double>(state.iterations());
    using benchmark::Counter;
    state.counters["memcpy_frames_ms"] = Counter(1e3 * frameMemcpy / n);
    state.counters["memcpy_out_ms"] = Counter(1e3 * outputMemcpy / n);
    state.counters["x_memcpy_frames"] = Counter(engine / frameMemcpy);
    state.counters["x_memcpy_out"] = Counter(engine / outputMemcpy);
}

// threads, blend, horizontal
BENCHMARK(BM_Interlace)
    ->ArgNames({"threads", "blend", "horizontal"})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
