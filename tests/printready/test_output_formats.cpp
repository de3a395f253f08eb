// What is particular to each format: the sizes and resolutions each one refuses, TIFF's choice of
// BigTIFF and the bound it rests on, JPEG's sampling and quality, PNG's size against libpng's
// default and its same bytes for the same rows.
#include <random>

#include "printready/format_writers.h"
#include "writer_fixtures.h"

namespace {

using printready::CheckOutputSpec;
using printready::OutputFormat;
using printready::OutputSpec;
using printready::TiffCompression;
using writer_fixtures::Bytes;

OutputSpec MakeSpec(OutputFormat format, std::int64_t width, std::int64_t height, int dpiX = 720,
                    int dpiY = 720) {
    OutputSpec spec;
    spec.format = format;
    spec.width = width;
    spec.height = height;
    spec.dpiX = dpiX;
    spec.dpiY = dpiY;
    return spec;
}

// The engine's formats are the table's formats with a row writer, and map both ways.
TEST(OutputFormat, IsTheTablesFormatsWithARowWriter) {
    for (const ImageFormatInfo& info : kImageFormats) {
        const std::optional<OutputFormat> output = printready::OutputFormatOf(info.format);
        ASSERT_EQ(output.has_value(), info.rowWriter) << info.name;
        if (output) {
            EXPECT_EQ(printready::ImageFormatOf(*output), info.format) << info.name;
        }
    }
    EXPECT_FALSE(printready::OutputFormatOf(ImageFormat::kNone));
    EXPECT_EQ(printready::ImageFormatOf(OutputFormat::kTiff), ImageFormat::kTiff);
    EXPECT_EQ(printready::ImageFormatOf(OutputFormat::kBmp), ImageFormat::kBmp);
}

// Each limit at its last accepted value and its first refused one. `refusal` is a piece of the
// reason that must be given, empty where the spec is accepted.
TEST(CheckOutputSpec, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* name;
        OutputSpec spec;
        const char* refusal;
    };
    const auto kTiff = OutputFormat::kTiff, kPng = OutputFormat::kPng, kJpeg = OutputFormat::kJpeg,
               kBmp = OutputFormat::kBmp;
    OutputSpec quality0 = MakeSpec(kJpeg, 10, 10), quality100 = quality0, quality101 = quality0;
    quality0.quality = 0;
    quality100.quality = 100;
    quality101.quality = 101;
    const Case cases[] = {
        {"no width", MakeSpec(kTiff, 0, 5), "at least 1 x 1"},
        {"negative height", MakeSpec(kPng, 5, -1), "at least 1 x 1"},
        {"no resolution", MakeSpec(kBmp, 5, 5, 0, 720), "at least 1 dot per inch"},
        {"1 x 1 at 1 dpi", MakeSpec(kJpeg, 1, 1, 1, 1), ""},
        {"62 in at 720 dpi", MakeSpec(kTiff, 44640, 33480), ""},
        {"TIFF widest", MakeSpec(kTiff, 0xFFFFFFFF, 1), ""},
        {"TIFF too wide", MakeSpec(kTiff, 0x100000000, 1), "4,294,967,295"},
        {"TIFF too high", MakeSpec(kTiff, 1, 0x100000000), "4,294,967,295"},
        {"JPEG largest", MakeSpec(kJpeg, 65500, 65500), ""},
        {"JPEG too wide", MakeSpec(kJpeg, 65501, 10), "65,500"},
        {"JPEG too high", MakeSpec(kJpeg, 10, 65501), "65,500"},
        {"JPEG densest", MakeSpec(kJpeg, 10, 10, 65535, 65535), ""},
        {"JPEG density over 16 bits", MakeSpec(kJpeg, 10, 10, 720, 65536), "JFIF density"},
        {"JPEG quality 0", quality0, "quality"},
        {"JPEG quality 100", quality100, ""},
        {"JPEG quality 101", quality101, "quality"},
        {"PNG widest libpng reads", MakeSpec(kPng, 1000000, 1), ""},
        {"PNG too wide for libpng", MakeSpec(kPng, 1000001, 1), "1,000,000"},
        {"PNG too high for libpng", MakeSpec(kPng, 1, 1000001), "1,000,000"},
        {"PNG densest pHYs", MakeSpec(kPng, 1, 1, 54546084, 1), ""},
        {"PNG pHYs over 2^31 - 1", MakeSpec(kPng, 1, 1, 54546085, 1), "pHYs"},
        // 65536 wide: rows of 196,608 bytes; 21,845 of them and the 54-byte header end just
        // under 4 GiB, one more row passes it.
        {"BMP largest file", MakeSpec(kBmp, 65536, 21845), ""},
        {"BMP file over 4 GiB", MakeSpec(kBmp, 65536, 21846), "4 GiB"},
        {"BMP file of 2^31 - 1 a side", MakeSpec(kBmp, 0x7FFFFFFF, 0x7FFFFFFF), "4 GiB"},
        {"BMP width over 2^31 - 1", MakeSpec(kBmp, 0x80000000, 1), "2,147,483,647"},
        {"BMP height over 2^31 - 1", MakeSpec(kBmp, 1, 0x80000000), "2,147,483,647"},
        {"BMP densest", MakeSpec(kBmp, 1, 1, 1, 54546084), ""},
        {"BMP pixels per metre over 2^31 - 1", MakeSpec(kBmp, 1, 1, 1, 54546085),
         "pixels-per-metre"},
    };
    for (const Case& c : cases) {
        const std::string reason = CheckOutputSpec(c.spec);
        if (*c.refusal == '\0') {
            EXPECT_EQ(reason, "") << c.name;
        } else {
            EXPECT_NE(reason.find(c.refusal), std::string::npos) << c.name << ": " << reason;
            EXPECT_EQ(reason.back(), '.') << c.name << ": a whole sentence";
        }
    }
}

TEST(CheckOutputSpec, OpenRowWriterRefusesBeforeCreatingAnything) {
    fixtures::TempDir dir;
    std::string error;
    EXPECT_EQ(printready::OpenRowWriter(dir.File("big.jpg"),
                                        MakeSpec(OutputFormat::kJpeg, 70000, 10), error),
              nullptr);
    EXPECT_NE(error.find("65,500"), std::string::npos) << error;
    EXPECT_TRUE(dir.Entries().empty());
}

// Classic TIFF reaches 4 GiB; BigTIFF is chosen exactly when the bound passes it, and compression
// is judged by its worst case: pixel data of 3.5 GB stays classic uncompressed but may grow past
// 4 GiB under LZW.
TEST(BigTiff, ChosenWhenTheFileCouldPassFourGiB) {
    struct Case {
        std::int64_t width, height;
        TiffCompression compression;
        bool big;
    };
    const Case cases[] = {
        {8640, 6480, TiffCompression::kNone, false},      // 12 in at 720 dpi, 168 MB
        {17280, 25920, TiffCompression::kLzw, false},     // 24 x 36 in at 720 dpi, 1.3 GB
        {44640, 33480, TiffCompression::kNone, true},     // 62 in at 720 dpi, 4.5 GB
        {44640, 33480, TiffCompression::kDeflate, true},  //
        {40000, 29000, TiffCompression::kNone, false},    // 3.48 GB
        {40000, 29000, TiffCompression::kDeflate, false},
        {40000, 29000, TiffCompression::kLzw, true},
        // One row a strip: 21,845 strips take 170 KB of strip tables.
        {65536, 21840, TiffCompression::kNone, false},  // 4 GiB less 1 MiB of pixels
        {65536, 21845, TiffCompression::kNone, true},   // 4 GiB less 64 KiB of pixels
        {65536, 21845, TiffCompression::kDeflate, true},
        {0xFFFFFFFF, 0xFFFFFFFF, TiffCompression::kNone, true},  // a size past 64 bits
    };
    for (const Case& c : cases) {
        OutputSpec spec = MakeSpec(OutputFormat::kTiff, c.width, c.height);
        spec.compression = c.compression;
        EXPECT_EQ(printready::NeedsBigTiff(spec), c.big)
            << c.width << " x " << c.height << " compression " << static_cast<int>(c.compression);
        EXPECT_EQ(printready::NeedsBigTiff(spec), printready::TiffSizeBound(spec) > 0xFFFFFFFFu);
    }
}

// The bound holds for real files, also for noise that no codec can shrink (where LZW grows), and
// an uncompressed file comes within a few KiB of it, so files just under 4 GiB stay classic.
TEST(BigTiff, BoundHoldsForRealFilesAndTheirTagsReadBack) {
    fixtures::TempDir dir;
    const std::int64_t width = 700, height = 300;
    Bytes noise(static_cast<std::size_t>(width * height * 3));
    std::mt19937 random(7);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    struct Case {
        TiffCompression compression;
        int tag;
    };
    for (const Case c : {Case{TiffCompression::kNone, COMPRESSION_NONE},
                         Case{TiffCompression::kDeflate, COMPRESSION_ADOBE_DEFLATE},
                         Case{TiffCompression::kLzw, COMPRESSION_LZW}}) {
        SCOPED_TRACE(c.tag);
        OutputSpec spec = MakeSpec(OutputFormat::kTiff, width, height);
        spec.compression = c.compression;
        const std::string path = dir.File("noise.tif");
        ASSERT_EQ(writer_fixtures::WriteAll(path, spec, noise), "");
        const auto size = fixtures::ReadFile(path).size();
        EXPECT_LE(size, printready::TiffSizeBound(spec));
        if (c.compression == TiffCompression::kNone) {
            EXPECT_LE(printready::TiffSizeBound(spec) - size, 8192u);
        }
        const writer_fixtures::Decoded d = writer_fixtures::ReadTiff(path);
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(d.rgb == noise);
        EXPECT_EQ(d.compression, c.tag);
        EXPECT_FALSE(d.bigTiff);
        // Strips of about 256 KiB: 124 rows of 2,100 bytes.
        EXPECT_EQ(d.rowsPerStrip, 124u);
    }
}

// 4:4:4: columns one dot wide alternating red and blue keep their colours. Under 4:2:0 or 4:2:2
// both would turn purple.
TEST(JpegWriter, EveryComponentKeepsFullResolution) {
    fixtures::TempDir dir;
    const std::int64_t width = 64, height = 16;
    Bytes rgb(static_cast<std::size_t>(width * height * 3));
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        const bool red = (i / 3) % 2 == 0;
        rgb[i] = red ? 220 : 30;
        rgb[i + 1] = 40;
        rgb[i + 2] = red ? 30 : 220;
    }
    const std::string path = dir.File("stripes.jpg");
    ASSERT_EQ(writer_fixtures::WriteAll(path, MakeSpec(OutputFormat::kJpeg, width, height), rgb),
              "");
    const writer_fixtures::Decoded d = writer_fixtures::ReadJpeg(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.sampling, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
    int worst = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        worst = std::max(worst, std::abs(d.rgb[i] - rgb[i]));
    }
    EXPECT_LE(worst, 40) << "a one-dot strip took its neighbour's colour";
}

// The IJG scaling of the standard luminance table, whose first entry is 16: quality 95 gives 2,
// 50 gives 16, 100 gives 1.
TEST(JpegWriter, QualityIs95UnlessGiven) {
    fixtures::TempDir dir;
    const Bytes rgb = writer_fixtures::InterlacedRows(32, 32);
    struct Case {
        int quality;
        int dcQuantizer;
    };
    for (const Case c : {Case{0, 2}, Case{50, 16}, Case{100, 1}}) {
        OutputSpec spec = MakeSpec(OutputFormat::kJpeg, 32, 32);
        if (c.quality != 0) {
            spec.quality = c.quality;
        }
        const std::string path = dir.File("q.jpg");
        ASSERT_EQ(writer_fixtures::WriteAll(path, spec, rgb), "");
        EXPECT_EQ(writer_fixtures::ReadJpeg(path).lumaDcQuantizer, c.dcQuantizer) << c.quality;
    }
}

// libpng at its default settings, into memory: the size our file is held to.
std::size_t LibpngDefaultSize(const Bytes& rgb, std::int64_t width, std::int64_t height) {
    std::size_t size = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &size,
            [](png_structp p, png_bytep, png_size_t n) {
                *static_cast<std::size_t*>(png_get_io_ptr(p)) += n;
            },
            nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::int64_t y = 0; y < height; ++y) {
            png_write_row(png, &rgb[static_cast<std::size_t>(y * width * 3)]);
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return size;
}

TEST(PngWriter, NoLargerThanLibpngDefaultByAQuarter) {
    fixtures::TempDir dir;
    const std::int64_t width = 2000, height = 1500;  // several bands
    const Bytes rgb = writer_fixtures::InterlacedRows(width, height);
    const std::string path = dir.File("print.png");
    ASSERT_EQ(writer_fixtures::WriteAll(path, MakeSpec(OutputFormat::kPng, width, height), rgb),
              "");
    const double ours = static_cast<double>(fixtures::ReadFile(path).size());
    const double reference = static_cast<double>(LibpngDefaultSize(rgb, width, height));
    ASSERT_GT(reference, 0);
    std::printf("PNG %.0f bytes, libpng default %.0f (%.3fx)\n", ours, reference, ours / reference);
    EXPECT_LE(ours, 1.25 * reference);
}

// Threads finish bands in any order; the file must not depend on it, nor on how the rows came.
TEST(PngWriter, SameRowsGiveTheSameBytes) {
    fixtures::TempDir dir;
    const std::int64_t width = 1000, height = 2000;
    const Bytes rgb = writer_fixtures::InterlacedRows(width, height);
    const OutputSpec spec = MakeSpec(OutputFormat::kPng, width, height);
    ASSERT_EQ(writer_fixtures::WriteAll(dir.File("a.png"), spec, rgb), "");
    ASSERT_EQ(writer_fixtures::WriteAll(dir.File("b.png"), spec, rgb, {1, 13}), "");
    ASSERT_EQ(writer_fixtures::WriteAll(dir.File("c.png"), spec, rgb, {999}), "");
    const Bytes a = fixtures::ReadFile(dir.File("a.png"));
    EXPECT_TRUE(a == fixtures::ReadFile(dir.File("b.png")));
    EXPECT_TRUE(a == fixtures::ReadFile(dir.File("c.png")));
}

}  // namespace
