// The three codecs on a 4000 x 3000 photo-like picture (smooth gradients, texture and noise),
// each beside a same-run baseline timed in the same iteration:
//
//   ReadJpegFile   vs a plain libjpeg decode of the same file (quality 90) into a buffer goal 1.10x
//   ReadPngFile    vs a plain libpng decode of the same file into a buffer               goal 1.10x
//   ReadBmpFile    vs reading the same file's bytes into a buffer                        goal 1.50x
//   WriteJpegFile  vs a plain libjpeg encode of the same pixels (default quality 75)
//   WritePngFile   vs a plain libpng encode of the same pixels (default settings)
//   WriteBmpFile   vs writing the same bytes to a file
//
// The counters give the baseline's time per iteration and the ratio; a summary of all ratios is
// printed at the end. The test files live in a private temporary directory removed at exit.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "image/bmp_codec.h"
#include "image/dib_image.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A photo-like picture: broad gradients, a soft ripple texture and sensor-like noise, so that
// JPEG and PNG have real work to do and nothing is flat.
DibImage* MakePhoto() {
    DibImage* image = DibImage::Create(kWidth, kHeight);
    if (image == nullptr) {
        return nullptr;
    }
    std::mt19937 random(2024);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image->StoredRow(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const float ripple =
                18.0f * std::sin(x * 0.013f + std::sin(y * 0.007f) * 3.0f) * std::cos(y * 0.011f);
            const float base[3] = {60.0f + 120.0f * x / kWidth + ripple,
                                   40.0f + 150.0f * y / kHeight - 0.5f * ripple,
                                   180.0f - 100.0f * (x + y) / (kWidth + kHeight) + 0.7f * ripple};
            for (int c = 0; c < 3; ++c) {
                const float v = base[c] + noise(random);
                row[3 * x + 2 - c] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return image;
}

// --- plain library work: the baselines -------------------------------------------------------

// A buffer allocated fresh for each decode and left uninitialised, as a plain program would
// allocate it (the readers' blocks come from calloc, which maps fresh zero pages just as lazily).
class Buffer {
  public:
    std::uint8_t* Allocate(std::size_t size) {
        data_.reset(static_cast<std::uint8_t*>(std::malloc(size)));
        size_ = size;
        return data_.get();
    }
    void Release() { data_.reset(); }
    std::size_t size() const { return size_; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_ = 0;
};

struct LibraryError {};
[[noreturn]] void ThrowJpegError(j_common_ptr) {
    throw LibraryError();
}
[[noreturn]] void ThrowPngError(png_structp, png_const_charp) {
    throw LibraryError();
}
void DropPngWarning(png_structp, png_const_charp) {}

// R, G, B rows top first, the form the libraries take and give without transformations.
std::vector<std::uint8_t> TopDownRgb(const DibImage* image) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = image->StoredRow(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
    }
    return out;
}

bool PlainJpegEncode(const std::vector<std::uint8_t>& rgb, const std::string& path, int quality) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegError;
    bool ok = true;
    try {
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        if (quality != 0) {
            jpeg_set_quality(&cinfo, quality, TRUE);
        }
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<std::uint8_t*>(rgb.data()) +
                           static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    } catch (const LibraryError&) {
        ok = false;
    }
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0 && ok;
}

bool PlainJpegDecode(const std::string& path, Buffer& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegError;
    bool ok = true;
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        std::uint8_t* out =
            rgb.Allocate(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row =
                out + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    } catch (const LibraryError&) {
        ok = false;
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return ok;
}

bool PlainPngEncode(const std::vector<std::uint8_t>& rgb, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError, DropPngWarning);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    try {
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * kWidth * 3);
        }
        png_write_end(png, info);
    } catch (const LibraryError&) {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

bool PlainPngDecode(const std::string& path, Buffer& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError, DropPngWarning);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    try {
        png_init_io(png, file);
        png_read_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const png_size_t rowBytes = png_get_rowbytes(png, info);
        std::uint8_t* out = rgb.Allocate(rowBytes * height);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, out + y * rowBytes, nullptr);
        }
        png_read_end(png, nullptr);
    } catch (const LibraryError&) {
        ok = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

bool ReadWholeFile(const std::string& path, Buffer& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::uint8_t* out = bytes.Allocate(static_cast<std::size_t>(size));
    const bool ok = std::fread(out, 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// --- the shared fixture ----------------------------------------------------------------------

// The picture, its R, G, B copy and the three input files, in a private directory.
struct Setup {
    Setup() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavelin-bench-codecs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir = pattern;
        photo = MakePhoto();
        if (photo == nullptr) {
            return;
        }
        rgb = TopDownRgb(photo);
        jpegIn = dir + "/in.jpg";
        pngIn = dir + "/in.png";
        bmpIn = dir + "/in.bmp";
        // The inputs are made by the plain libraries and a plain write of the block (which is a
        // BMP file byte for byte), so that each reader is measured on a file its own writer did
        // not make.
        ready = PlainJpegEncode(rgb, jpegIn, 90) && PlainPngEncode(rgb, pngIn) &&
                WriteWholeFile(bmpIn, photo->Bytes(), photo->FileSize());
    }
    ~Setup() {
        DibImage::Free(photo);
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    std::string dir;
    DibImage* photo = nullptr;
    std::vector<std::uint8_t> rgb;
    std::string jpegIn, pngIn, bmpIn;
    bool ready = false;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

struct Figure {
    double codecMs;
    double baselineMs;
    double goal;
};
std::map<std::string, Figure>& Figures() {
    static std::map<std::string, Figure> figures;
    return figures;
}

// Runs `codec` and `baseline` once each per iteration, alternating which goes first so neither
// always finds the caches warmed by the other; the benchmark's time is the codec's.
template <typename Codec, typename Baseline>
void RunPair(benchmark::State& state, const char* name, double goal, Codec codec,
             Baseline baseline) {
    Setup& setup = Shared();
    if (!setup.ready) {
        state.SkipWithError("could not make the test files");
        return;
    }
    double codecTotal = 0, baselineTotal = 0;
    bool codecFirst = true;
    for (auto _ : state) {
        double codecTime = 0, baselineTime = 0;
        bool ok = true;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runCodec = (turn == 0) == codecFirst;
            const auto start = Clock::now();
            const bool result = runCodec ? codec(setup) : baseline(setup);
            benchmark::ClobberMemory();
            (runCodec ? codecTime : baselineTime) = Seconds(start);
            if (!result) {
                state.SkipWithError(runCodec ? "the codec failed" : "the baseline failed");
                ok = false;
                break;
            }
        }
        if (!ok) {
            return;
        }
        codecFirst = !codecFirst;
        state.SetIterationTime(codecTime);
        codecTotal += codecTime;
        baselineTotal += baselineTime;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = benchmark::Counter(1e3 * baselineTotal / n);
    state.counters["ratio"] = benchmark::Counter(codecTotal / baselineTotal);
    if (goal > 0) {
        state.counters["goal"] = benchmark::Counter(goal);
    }
    Figures()[name] = {1e3 * codecTotal / n, 1e3 * baselineTotal / n, goal};
}

// --- readers ---------------------------------------------------------------------------------

bool ReadAndFree(DibImage* image) {
    benchmark::DoNotOptimize(image);
    const bool ok = image != nullptr;
    DibImage::Free(image);
    return ok;
}

void BM_ReadJpeg(benchmark::State& state) {
    Buffer buffer;
    RunPair(
        state, "ReadJpegFile / libjpeg decode", 1.10,
        [](Setup& s) { return ReadAndFree(ReadJpegFile(s.jpegIn)); },
        [&](Setup& s) {
            const bool ok = PlainJpegDecode(s.jpegIn, buffer);
            buffer.Release();  // the reader's block is freed too
            return ok;
        });
}

void BM_ReadPng(benchmark::State& state) {
    Buffer buffer;
    RunPair(
        state, "ReadPngFile / libpng decode", 1.10,
        [](Setup& s) { return ReadAndFree(ReadPngFile(s.pngIn)); },
        [&](Setup& s) {
            const bool ok = PlainPngDecode(s.pngIn, buffer);
            buffer.Release();  // the reader's block is freed too
            return ok;
        });
}

void BM_ReadBmp(benchmark::State& state) {
    Buffer buffer;
    RunPair(
        state, "ReadBmpFile / read the bytes", 1.50,
        [](Setup& s) { return ReadAndFree(ReadBmpFile(s.bmpIn)); },
        [&](Setup& s) {
            const bool ok = ReadWholeFile(s.bmpIn, buffer);
            buffer.Release();  // the reader's block is freed too
            return ok;
        });
}

// --- writers ---------------------------------------------------------------------------------

void BM_WriteJpeg(benchmark::State& state) {
    RunPair(
        state, "WriteJpegFile / libjpeg encode", 0,
        [](Setup& s) {
            return WriteJpegFile(s.photo->InfoHeader(), s.photo->Pixels(), s.dir + "/out.jpg",
                                 {25400, 19050});
        },
        [](Setup& s) { return PlainJpegEncode(s.rgb, s.dir + "/plain.jpg", 0); });
}

void BM_WritePng(benchmark::State& state) {
    RunPair(
        state, "WritePngFile / libpng encode", 0,
        [](Setup& s) {
            return WritePngFile(s.photo->InfoHeader(), s.photo->Pixels(), s.dir + "/out.png",
                                {25400, 19050});
        },
        [](Setup& s) { return PlainPngEncode(s.rgb, s.dir + "/plain.png"); });
}

void BM_WriteBmp(benchmark::State& state) {
    RunPair(
        state, "WriteBmpFile / write the bytes", 0,
        [](Setup& s) {
            return WriteBmpFile(s.photo->InfoHeader(), s.photo->Pixels(), s.dir + "/out.bmp",
                                {25400, 19050});
        },
        [](Setup& s) {
            return WriteWholeFile(s.dir + "/plain.bmp", s.photo->Bytes(), s.photo->FileSize());
        });
}

BENCHMARK(BM_ReadJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReadPng)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReadBmp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WriteJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WritePng)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WriteBmp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-34s %12s %12s %8s %8s\n", "codec / same-run baseline", "codec ms",
                "baseline ms", "ratio", "goal");
    for (const auto& [name, figure] : Figures()) {
        char goal[16] = "-";
        if (figure.goal > 0) {
            std::snprintf(goal, sizeof goal, "%.2fx", figure.goal);
        }
        std::printf("%-34s %12.1f %12.1f %7.2fx %8s\n", name.c_str(), figure.codecMs,
                    figure.baselineMs, figure.codecMs / figure.baselineMs, goal);
    }
    return 0;
}
