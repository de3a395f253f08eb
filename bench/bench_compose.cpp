// Composing 8 frames of 4000 x 3000: the band interlacer alone (into a plain buffer), the
// composite file alone (name, mapping, fill, interlace, headers), and the whole
// ComposeFinishedImage (the same, then the previous composite dropped and the new one loaded
// back through the BMP reader).
// Each iteration also times, in the same run, a memcpy of all the source bytes and a memcpy of
// the composite's bytes; the counters give both baselines and the ratios to them.
//
// Goal: ComposeFinishedImage within 2.5x the memcpy of all source bytes in every case.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/band_interlacer.h"
#include "document/device_context.h"
#include "document/tavelin_doc.h"
#include "image/dib_image.h"

namespace {

constexpr int kFrames = 8;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Textured frames, different per frame, so nothing compresses or repeats trivially.
DibImage* MakeTexturedFrame(int frame) {
    DibImage* image = DibImage::Create(kWidth, kHeight);
    if (image == nullptr) {
        return nullptr;
    }
    for (int row = 0; row < kHeight; ++row) {
        std::uint8_t* p = image->StoredRow(row);
        for (int x = 0; x < kWidth; ++x) {
            p[3 * x] = static_cast<std::uint8_t>(x * 7 + row * 3 + frame * 31);
            p[3 * x + 1] = static_cast<std::uint8_t>((x ^ row) + frame * 17);
            p[3 * x + 2] = static_cast<std::uint8_t>(row * 5 - x + frame * 59);
        }
    }
    return image;
}

// A private $TMPDIR for the composite files, removed at exit.
class BenchTmpDir {
  public:
    BenchTmpDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavelin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            ::setenv("TMPDIR", path_.c_str(), 1);
        }
    }
    ~BenchTmpDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::string path_;
};

// The shared fixture: one document with the 8 frames, and the baseline buffers, all touched
// once so that no page fault lands in a baseline.
struct Setup {
    Setup() {
        for (int k = 0; k < kFrames; ++k) {
            ImageSlot slot;
            slot.path = "frame" + std::to_string(k);
            slot.image = MakeTexturedFrame(k);
            slot.ownsImage = slot.image != nullptr;
            doc.m_sources.push_back(slot);
            sourceBytes += slot.image->FileSize();
        }
        compositeBytes = dib::BlockSize(kWidth, kHeight);
        sourceCopy.assign(sourceBytes, 1);
        compositeCopy.assign(compositeBytes, 1);
        composite.assign(compositeBytes, 1);
    }

    // memcpy of every source block into one buffer, and of the composite's bytes.
    double MemcpySources() {
        const auto start = Clock::now();
        std::size_t at = 0;
        for (const ImageSlot& slot : doc.m_sources) {
            std::memcpy(sourceCopy.data() + at, slot.image->Bytes(), slot.image->FileSize());
            at += slot.image->FileSize();
        }
        benchmark::DoNotOptimize(sourceCopy.data());
        benchmark::ClobberMemory();
        return Seconds(start);
    }
    double MemcpyComposite() {
        const auto start = Clock::now();
        std::memcpy(compositeCopy.data(), composite.data(), compositeBytes);
        benchmark::DoNotOptimize(compositeCopy.data());
        benchmark::ClobberMemory();
        return Seconds(start);
    }

    BenchTmpDir tmpDir;
    CTavelinDoc doc;
    std::size_t sourceBytes = 0;
    std::size_t compositeBytes = 0;
    std::vector<std::uint8_t> sourceCopy;
    std::vector<std::uint8_t> compositeCopy;
    std::vector<std::uint8_t> composite;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

struct Case {
    int direction;
    int pixelsPerLens;
};
const Case kCases[] = {{kLensVertical, 1}, {kLensVertical, 4}, {kLensHorizontal, 1}};

void Configure(benchmark::State& state, Setup& setup) {
    const Case& c = kCases[state.range(0)];
    setup.doc.m_settings.lensDirection = c.direction;
    setup.doc.m_settings.pixelsPerLens = c.pixelsPerLens;
    state.SetLabel(std::string(c.direction == kLensVertical ? "vertical" : "horizontal") +
                   " p=" + std::to_string(c.pixelsPerLens));
}

void Report(benchmark::State& state, double operation, double sources, double composite) {
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["memcpy_src_ms"] = Counter(1e3 * sources / n);
    state.counters["memcpy_comp_ms"] = Counter(1e3 * composite / n);
    state.counters["x_memcpy_src"] = Counter(operation / sources);
    state.counters["x_memcpy_comp"] = Counter(operation / composite);
}

// Times `operation` once per iteration, each beside a memcpy of all source bytes and one of the
// composite's bytes, and reports the ratios. `operation` returns false on failure.
template <typename Operation>
void TimeEach(benchmark::State& state, Setup& setup, const char* failure, Operation operation) {
    double elapsedTotal = 0, sources = 0, composite = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = operation();
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
        const double elapsed = Seconds(start);
        state.SetIterationTime(elapsed);
        elapsedTotal += elapsed;
        sources += setup.MemcpySources();
        composite += setup.MemcpyComposite();
        if (!ok) {
            state.SkipWithError(failure);
            break;
        }
    }
    Report(state, elapsedTotal, sources, composite);
}

// The interlacer alone: fill and bands into a plain, already touched buffer.
void BM_InterlaceBands(benchmark::State& state) {
    Setup& setup = Shared();
    Configure(state, setup);
    BackgroundOnlyDC dc;
    std::uint8_t fileHeader[14] = {'B', 'M'};
    std::uint8_t info[40] = {};
    std::memcpy(fileHeader + 2, &setup.compositeBytes, 4);  // little-endian host
    fileHeader[10] = 56;
    info[0] = 40;
    const std::int32_t size[2] = {kWidth, kHeight};
    std::memcpy(info + 4, size, sizeof size);
    TimeEach(state, setup, "InterlaceBands failed", [&] {
        return InterlaceBands(setup.doc, dc, fileHeader, info, setup.composite.data());
    });
}

// The composite file alone: a new name, the mapped file filled and interlaced, the headers, and
// the file deleted again; everything ComposeFinishedImage does except loading the file back.
void BM_WriteCompositeFile(benchmark::State& state) {
    Setup& setup = Shared();
    Configure(state, setup);
    BackgroundOnlyDC dc;
    TimeEach(state, setup, "WriteCompositeFile failed", [&] {
        const std::string name = MakeTempFileName();
        const std::uint32_t size = WriteCompositeFile(name, setup.doc, dc);
        ::unlink(name.c_str());
        return size != 0;
    });
}

// The whole composition as the panel runs it.
void BM_ComposeFinishedImage(benchmark::State& state) {
    Setup& setup = Shared();
    Configure(state, setup);
    BackgroundOnlyDC dc;
    TimeEach(state, setup, "ComposeFinishedImage failed",
             [&] { return setup.doc.ComposeFinishedImage(dc); });
    setup.doc.RemoveSourceImage(-1);  // deletes the last composite file
}

BENCHMARK(BM_InterlaceBands)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_WriteCompositeFile)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_ComposeFinishedImage)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
