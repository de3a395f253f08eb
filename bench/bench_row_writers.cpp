// The print-ready row writers on a 12 in print at 720 dpi: 8640 x 6480 dots of interlaced content
// (8 smooth frames with mild noise under 60.12 LPI lenses), fed 16 rows at a time, written to
// uncompressed TIFF, TIFF with deflate and LZW, PNG, JPEG and BMP, and the same rows through
// libpng at its default settings for comparison.
//
// Each iteration also times, in the same run, a memcpy of the same 168 MB and a write + fsync of
// them to a file (what any writer's safe save costs at the least); the counters give both and
// the ratios to them (x_memcpy, x_write), the CPU time of all threads (cpu_ms: on a busy machine
// the fairer figure for the threaded PNG writer) and each file's size (file_MB, and x_libpng_size
// for PNG).
//
// Goals: PNG no larger than 1.25x libpng's default; PNG time well under 2x uncompressed TIFF.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "interlaced_content.h"
#include "printready/row_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using printready::OutputFormat;
using printready::TiffCompression;

constexpr std::int64_t kWidth = 8640;
constexpr std::int64_t kHeight = 6480;
constexpr std::int64_t kRowsPerCall = 16;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of the whole process, every thread: the writers' workers included.
double ProcessCpu() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double FileSize(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<double>(status.st_size) : 0;
}

struct Setup {
    Setup() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavelin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            dir = pattern;
        }
        rgb = interlaced_content::InterlacedRows(kWidth, kHeight);
        copy.assign(rgb.size(), 1);
    }
    ~Setup() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    double Memcpy() {
        const auto start = Clock::now();
        std::memcpy(copy.data(), rgb.data(), rgb.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        return Seconds(start);
    }
    // The same bytes to a new file, synced and closed, in pieces of the writers' size.
    double Write() {
        const std::string path = dir + "/baseline.raw";
        const auto start = Clock::now();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::size_t piece = static_cast<std::size_t>(kWidth * 3 * kRowsPerCall);
        for (std::size_t at = 0; fd >= 0 && at < rgb.size(); at += piece) {
            if (::write(fd, rgb.data() + at, std::min(piece, rgb.size() - at)) < 0) {
                break;
            }
        }
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        const double elapsed = Seconds(start);
        ::unlink(path.c_str());
        return elapsed;
    }

    std::string dir;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> copy;
    double libpngSize = 0;  // set by BM_LibpngDefault, which runs before BM_Png
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Times `write` (which returns the file it wrote, or an empty path) once per iteration, each
// beside the memcpy and write baselines. Returns the file's size.
template <typename Write>
double TimeEach(benchmark::State& state, Write write) {
    Setup& setup = Shared();
    double total = 0, cpu = 0, memcpyTotal = 0, writeTotal = 0, size = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = ProcessCpu();
        const std::string path = write(setup);
        const double elapsed = Seconds(start);
        cpu += ProcessCpu() - cpuStart;
        state.SetIterationTime(elapsed);
        total += elapsed;
        size = FileSize(path);
        if (!path.empty()) {
            ::unlink(path.c_str());
        }
        memcpyTotal += setup.Memcpy();
        writeTotal += setup.Write();
        if (path.empty()) {
            state.SkipWithError("the writer failed");
            break;
        }
    }
    using benchmark::Counter;
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = Counter(1e3 * cpu / n);
    state.counters["memcpy_ms"] = Counter(1e3 * memcpyTotal / n);
    state.counters["write_ms"] = Counter(1e3 * writeTotal / n);
    state.counters["x_memcpy"] = Counter(total / memcpyTotal);
    state.counters["x_write"] = Counter(total / writeTotal);
    state.counters["file_MB"] = Counter(size / 1e6);
    return size;
}

void BM_RowWriter(benchmark::State& state, OutputFormat format, TiffCompression compression) {
    printready::OutputSpec spec;
    spec.format = format;
    spec.compression = compression;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.dpiX = spec.dpiY = 720;
    const double size = TimeEach(state, [&](Setup& setup) -> std::string {
        const std::string path = setup.dir + "/print";
        std::string error;
        auto writer = printready::OpenRowWriter(path, spec, error);
        if (writer == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return {};
        }
        const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * 3;
        for (std::int64_t y = 0; y < kHeight; y += kRowsPerCall) {
            if (!writer->WriteRows(setup.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                                   std::min(kRowsPerCall, kHeight - y))) {
                std::fprintf(stderr, "%s\n", writer->Error().c_str());
                return {};
            }
        }
        return writer->Finish() ? path : std::string();
    });
    if (format == OutputFormat::kPng && Shared().libpngSize > 0) {
        state.counters["x_libpng_size"] = benchmark::Counter(size / Shared().libpngSize);
    }
}

// libpng with its default compression level, filters and strategy, single-threaded.
void BM_LibpngDefault(benchmark::State& state) {
    TimeEach(state, [](Setup& setup) -> std::string {
        const std::string path = setup.dir + "/libpng.png";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return {};
        }
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        volatile bool ok = false;  // kept across libpng's longjmp
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_pHYs(png, info, 28346, 28346, PNG_RESOLUTION_METER);
            png_write_info(png, info);
            for (std::int64_t y = 0; y < kHeight; ++y) {
                png_write_row(png, setup.rgb.data() + static_cast<std::size_t>(y * kWidth * 3));
            }
            png_write_end(png, info);
            ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        }
        png_destroy_write_struct(&png, &info);
        const bool closed = std::fclose(file) == 0;
        setup.libpngSize = FileSize(path);
        return ok && closed ? path : std::string();
    });
}

BENCHMARK(BM_LibpngDefault)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RowWriter, Tiff, OutputFormat::kTiff, TiffCompression::kNone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RowWriter, Png, OutputFormat::kPng, TiffCompression::kNone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RowWriter, Jpeg, OutputFormat::kJpeg, TiffCompression::kNone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RowWriter, Bmp, OutputFormat::kBmp, TiffCompression::kNone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RowWriter, TiffDeflate, OutputFormat::kTiff, TiffCompression::kDeflate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RowWriter, TiffLzw, OutputFormat::kTiff, TiffCompression::kLzw)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
