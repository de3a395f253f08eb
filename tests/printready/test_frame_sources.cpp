// The frame sources that read PNG and BMP files row by row: the same pixels as the application's
// loader for every file of the public suites it reads (read straight through, and read after
// rows passed over), the same refusals, truncated and damaged files, the pixel limit, and
// `tavelin-cli interlace` on such frames giving the bytes of the engine over the loaded frames.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/bmp_codec.h"
#include "image/image_file.h"
#include "image/png_codec.h"
#include "printready/open_frame_source.h"
#include "printready_fixtures.h"
#include "tests/image/fixtures.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::Bytes;
using fixtures::ImagePtr;
using fixtures::TempDir;
using printready::FrameSource;
using printready::OpenFrameSource;
using printready::SourceLimits;

std::string DataDir() {
    return TAVELIN_TEST_DATA_DIR;
}

// The files of a suite folder with the given ending, sorted.
std::vector<std::string> SuiteFiles(const std::string& dir, const std::string& ending) {
    std::vector<std::string> paths;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() > ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                paths.push_back(dir + "/" + name);
            }
        }
        ::closedir(d);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The loader's picture as top-down R, G, B rows, or false when it refuses the file.
bool LoaderRgb(const std::string& path, const ReadLimits& limits, Bytes& rgb, int& width,
               int& height) {
    ImageReport report;
    ImagePtr image(ReadImageFile(path, limits, report));
    if (!image) {
        return false;
    }
    const fixtures::Rgb top = fixtures::TopDownRgb(image.get());
    rgb = top.samples;
    width = top.width;
    height = top.height;
    return true;
}

// Reads rows [0, skip) passed over and the rest in pieces of `step` rows; the rows read, with
// zeros where rows were passed over. False with the source's error in `error` when a read fails.
bool ReadThrough(FrameSource& source, std::int32_t skip, std::int32_t step, Bytes& rgb,
                 std::string& error) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.Width());
    rgb.assign(rowBytes * static_cast<std::size_t>(source.Height()), 0);
    if (skip > 0 && !source.SkipRows(skip)) {
        error = source.Error();
        return false;
    }
    for (std::int32_t row = skip; row < source.Height();) {
        const std::int32_t count = std::min(step, source.Height() - row);
        if (!source.ReadRows(rgb.data() + static_cast<std::size_t>(row) * rowBytes, count)) {
            error = source.Error();
            return false;
        }
        row += count;
    }
    return true;
}

// Every file of the suite: what the loader reads, the source gives row for row, whole and after
// rows passed over (a few at the top, then most of the picture); what the loader refuses, the
// source refuses, on opening or when the damage is reached, with a reason.
void ExpectLoaderPixels(const std::vector<std::string>& paths, int* readCount) {
    *readCount = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Bytes want;
        int width = 0, height = 0;
        const bool loads = LoaderRgb(path, {}, want, width, height);
        struct Pass {
            std::int32_t skip;
            std::int32_t step;
        };
        for (const Pass pass : {Pass{0, 1}, Pass{1, 3}, Pass{height / 2, 7}, Pass{height - 1, 1}}) {
            std::string error;
            std::unique_ptr<FrameSource> source = OpenFrameSource(path, SourceLimits{}, error);
            if (!source) {
                EXPECT_FALSE(loads) << error;
                EXPECT_FALSE(error.empty());
                break;
            }
            Bytes got;
            const bool read = ReadThrough(*source, pass.skip, pass.step, got, error);
            if (!loads) {
                EXPECT_FALSE(read) << "the loader refuses this file";
                EXPECT_FALSE(error.empty());
                break;
            }
            ASSERT_TRUE(read) << error;
            ASSERT_EQ(source->Width(), width);
            ASSERT_EQ(source->Height(), height);
            const std::size_t from = 3 * static_cast<std::size_t>(width) * pass.skip;
            EXPECT_TRUE(std::equal(got.begin() + static_cast<long>(from), got.end(),
                                   want.begin() + static_cast<long>(from)))
                << "skip " << pass.skip;
            // Nothing can be read past the last row.
            std::uint8_t spare[16 * 3];
            EXPECT_FALSE(source->ReadRows(spare, 1));
        }
        *readCount += loads;
    }
}

TEST(FrameSources, PngSuiteGivesTheLoadersPixels) {
    const std::vector<std::string> paths = SuiteFiles(DataDir() + "/pngsuite", ".png");
    ASSERT_GT(paths.size(), 150u);
    int read = 0;
    ExpectLoaderPixels(paths, &read);
    EXPECT_GT(read, 150);  // the suite's valid files, all colour types, depths and interlacing
}

TEST(FrameSources, BmpSuiteGivesTheLoadersPixels) {
    std::vector<std::string> paths;
    for (const char* folder : {"g", "q", "b", "x"}) {
        const std::vector<std::string> some = SuiteFiles(DataDir() + "/bmpsuite/" + folder, ".bmp");
        paths.insert(paths.end(), some.begin(), some.end());
    }
    ASSERT_GT(paths.size(), 80u);
    int read = 0;
    ExpectLoaderPixels(paths, &read);
    EXPECT_GT(read, 30);
}

// A picture whose pixels differ from row to row and column to column.
DibImage* Noise(int width, int height, unsigned seed) {
    DibImage* image = DibImage::Create(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->StoredRow(y);
        for (int x = 0; x < 3 * width; ++x) {
            row[x] = static_cast<std::uint8_t>(random());
        }
    }
    return image;
}

// A truncated PNG fails with a reason once the reading reaches the cut, as the loader refuses it;
// the rows before the cut are the loader's rows of the whole file.
TEST(FrameSources, TruncatedPngFailsWithAReason) {
    TempDir dir;
    const std::string whole = dir.File("whole.png");
    ImagePtr image(Noise(120, 90, 7));
    ASSERT_TRUE(WritePngFile(image->InfoHeader(), image->Pixels(), whole, {}));
    Bytes full;
    int width = 0, height = 0;
    ASSERT_TRUE(LoaderRgb(whole, {}, full, width, height));

    const Bytes bytes = fixtures::ReadFile(whole);
    const std::string cut = dir.File("cut.png");
    fixtures::WriteFile(cut, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
    Bytes ignored;
    EXPECT_FALSE(LoaderRgb(cut, {}, ignored, width, height));

    const int fdsBefore = fixtures::CountOpenFds();
    {
        std::string error;
        std::unique_ptr<FrameSource> source = OpenFrameSource(cut, SourceLimits{}, error);
        ASSERT_TRUE(source) << error;
        const std::size_t rowBytes = 3 * 120;
        std::vector<std::uint8_t> row(rowBytes);
        std::int32_t rows = 0;
        while (rows < 90 && source->ReadRows(row.data(), 1)) {
            EXPECT_EQ(0, std::memcmp(row.data(), full.data() + rows * rowBytes, rowBytes));
            ++rows;
        }
        EXPECT_GT(rows, 10);
        EXPECT_LT(rows, 90);
        EXPECT_FALSE(source->Error().empty());
        // The source stays failed, with the same reason.
        const std::string reason = source->Error();
        EXPECT_FALSE(source->SkipRows(1));
        EXPECT_EQ(source->Error(), reason);
    }
    EXPECT_EQ(fixtures::CountOpenFds(), fdsBefore);  // the file is closed with the source
}

// A BMP cut short: the rows it holds are read, the rest are black, as the loader has them; in
// both row orders, over more rows than one read of the file takes, and with a palette whose
// first entry is not black.
TEST(FrameSources, TruncatedBmpHasTheLoadersBlackRows) {
    TempDir dir;
    struct Case {
        std::uint16_t bitCount;
        bool topDown;
        int width;
    };
    const Case cases[] = {
        {24, false, 3001}, {24, true, 3001}, {8, false, 9001}, {8, true, 9001}, {4, true, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + (c.topDown ? " top-down" : " bottom-up"));
        fixtures::BmpParts parts;
        parts.width = c.width;
        const int height = 200;
        parts.height = c.topDown ? -height : height;
        parts.bitCount = c.bitCount;
        if (c.bitCount <= 8) {
            for (int i = 0; i < (1 << c.bitCount); ++i) {
                parts.palette.push_back({static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 3),
                                         static_cast<std::uint8_t>(i ^ 0x5A), 0});
            }
        }
        const std::size_t stride = fixtures::BmpStride(c.width, c.bitCount);
        std::mt19937 random(c.bitCount + c.topDown);
        parts.pixels.resize(stride * height);
        for (std::uint8_t& b : parts.pixels) {
            b = static_cast<std::uint8_t>(random());
        }
        Bytes bytes = fixtures::BuildBmp(parts);
        bytes.resize(bytes.size() - stride * 123 - stride / 2);  // 76 whole rows and half a row
        const std::string path = dir.File("cut.bmp");
        fixtures::WriteFile(path, bytes);

        Bytes want;
        int width = 0, rows = 0;
        ASSERT_TRUE(LoaderRgb(path, {}, want, width, rows));
        std::string error;
        std::unique_ptr<FrameSource> source = OpenFrameSource(path, SourceLimits{}, error);
        ASSERT_TRUE(source) << error;
        Bytes got;
        ASSERT_TRUE(ReadThrough(*source, 0, 5, got, error)) << error;
        EXPECT_TRUE(got == want);
        // The missing rows are black: at the bottom of a top-down file, the top of a bottom-up.
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(c.width);
        const std::size_t blackRow = c.topDown ? height - 1 : 0;
        const std::size_t heldRow = c.topDown ? 0 : height - 1;
        EXPECT_TRUE(std::all_of(got.begin() + blackRow * rowBytes,
                                got.begin() + (blackRow + 1) * rowBytes,
                                [](std::uint8_t v) { return v == 0; }));
        EXPECT_FALSE(std::all_of(got.begin() + heldRow * rowBytes,
                                 got.begin() + (heldRow + 1) * rowBytes,
                                 [](std::uint8_t v) { return v == 0; }));
    }
}

// The pixel limit is checked on the header, before any pixel is decoded: a frame of exactly the
// limit opens, one pixel over does not, whatever its format.
TEST(FrameSources, PixelLimitIsRespected) {
    TempDir dir;
    ImagePtr image(Noise(30, 20, 3));
    const std::string png = dir.File("frame.png");
    const std::string bmp = dir.File("frame.bmp");
    ASSERT_TRUE(WritePngFile(image->InfoHeader(), image->Pixels(), png, {}));
    ASSERT_TRUE(WriteBmpFile(image->InfoHeader(), image->Pixels(), bmp, {}));
    const std::string interlaced = DataDir() + "/pngsuite/basi2c08.png";  // 32 x 32
    struct Case {
        std::string path;
        std::uint64_t pixels;
    };
    for (const Case& c : {Case{png, 600}, Case{bmp, 600}, Case{interlaced, 1024}}) {
        SCOPED_TRACE(c.path);
        SourceLimits limits;
        limits.maxPixels = c.pixels;
        std::string error;
        EXPECT_TRUE(OpenFrameSource(c.path, limits, error)) << error;
        limits.maxPixels = c.pixels - 1;
        EXPECT_FALSE(OpenFrameSource(c.path, limits, error));
        EXPECT_EQ(error, std::to_string(c.pixels) + " pixels, more than the limit of " +
                             std::to_string(c.pixels - 1));
    }
}

// Files no reader takes, and files that cannot be opened, are refused with the reasons the
// whole-image path gave; a header a reader refuses, with the reader's reason; a FIFO at once.
TEST(FrameSources, UnreadableFilesAreRefused) {
    TempDir dir;
    const std::string text = dir.File("notes.png");
    fixtures::WriteFile(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string fifo = dir.File("frame.bmp");  // no writer: opening it must not wait
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {dir.File("missing.png"), "No such file or directory"},
        {dir.path(), "a folder, not a file"},
        {fifo, "not a regular file"},
        {text, "not a BMP, JPEG, PNG or TIFF image it can read, or damaged"},
        {DataDir() + "/bmpsuite/g/pal8rle.bmp", "a compressed BMP (compression 1)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(OpenFrameSource(c.path, SourceLimits{}, error));
        EXPECT_EQ(error, c.error) << c.path;
    }
}

// --- tavelin-cli interlace over PNG and BMP frames ----------------------------------------------

int RunCli(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<std::string> words = {TAVELIN_CLI, "interlace"};
    words.insert(words.end(), args.begin(), args.end());
    const pid_t pid = printready_test::SpawnProgram(words, "/dev/null", errFile);
    int status = -1;
    if (pid > 0) {
        ::waitpid(pid, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's print over frames read row by row equals the engine's print over the same frames
// loaded whole and held in memory: frames of every kind at once (PNG, interlaced PNG of two colour
// types, bottom-up 24-bit BMP, top-down palette BMP), also with a crop and blending so that rows
// are passed over.
TEST(FrameSources, InterlaceCommandMatchesTheWholeImagePath) {
    TempDir dir;
    const int side = 32;  // the suite's pictures are 32 x 32
    std::vector<std::string> frames = {DataDir() + "/pngsuite/basn2c08.png",
                                       DataDir() + "/pngsuite/basi2c08.png",
                                       DataDir() + "/pngsuite/basi0g04.png"};
    ImagePtr noise(Noise(side, side, 11));
    frames.push_back(dir.File("noise.bmp"));
    ASSERT_TRUE(WriteBmpFile(noise->InfoHeader(), noise->Pixels(), frames.back(), {}));
    fixtures::BmpParts parts;
    parts.width = side;
    parts.height = -side;
    parts.bitCount = 8;
    for (int i = 0; i < 256; ++i) {
        parts.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 5), 0});
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            parts.pixels.push_back(static_cast<std::uint8_t>(x * 3 + y * 7));
        }
    }
    frames.push_back(dir.File("palette.bmp"));
    fixtures::WriteFile(frames.back(), fixtures::BuildBmp(parts));

    using printready::InterlaceSettings;
    InterlaceSettings plain;
    plain.lpi = 60.12;
    plain.dpiX = plain.dpiY = 300;
    plain.phase = 0.3;
    plain.printWidth = plain.printHeight = 300;  // 1 in square
    InterlaceSettings cropped = plain;
    cropped.lpi = 43;
    cropped.dpiX = 600;
    cropped.printWidth = 1200;  // 2 in
    cropped.printHeight = 600;
    cropped.direction = kLensHorizontal;
    cropped.reverse = true;
    cropped.sampling = printready::Sampling::kBlend;
    cropped.part = {300, 60, 600, 120};
    struct Job {
        std::vector<std::string> options;
        InterlaceSettings settings;
    };
    const Job jobs[] = {
        {{"--lpi", "60.12", "--dpi", "300", "--width", "1in", "--phase", "0.3"}, plain},
        {{"--lpi", "43", "--dpi", "600x300", "--width", "2in", "--phase", "0.3", "--sampling",
          "blend", "--crop", "0.5in,0.2in,1in,0.4in", "--direction", "horizontal", "--reverse"},
         cropped},
    };
    const std::string out = dir.File("print.bmp");
    const std::string err = dir.File("stderr");
    for (const Job& job : jobs) {
        std::vector<std::string> args = {"-o", out};
        args.insert(args.end(), job.options.begin(), job.options.end());
        args.insert(args.end(), frames.begin(), frames.end());
        const int status = RunCli(args, err);
        const Bytes message = fixtures::ReadFile(err);
        ASSERT_EQ(status, 0) << std::string(message.begin(), message.end());
        ImagePtr print(ReadBmpFile(out));
        ASSERT_TRUE(print);

        std::vector<std::unique_ptr<FrameSource>> loaded;
        for (const std::string& frame : frames) {
            ImageReport report;
            DibImage* image = ReadImageFile(frame, {}, report);
            ASSERT_NE(image, nullptr) << frame;
            loaded.push_back(printready::DibFrameSource::Owning(image));
        }
        const printready_test::MemoryWriter expected =
            printready_test::RunOver(job.settings, loaded);
        const printready::DotRect part = printready::WrittenPart(job.settings);
        ASSERT_EQ(print->Width(), part.width);
        ASSERT_EQ(print->Height(), part.height);
        ASSERT_EQ(expected.rows, part.height);
        const fixtures::Rgb got = fixtures::TopDownRgb(print.get());
        EXPECT_TRUE(got.samples == expected.bytes);
    }
}

}  // namespace
