// JPEG probe, reader and writer. Fixtures are encoded in the test with libjpeg itself (or with
// the writer under test), so each one shows the trap it sets.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/byte_order.h"
#include "image/dib_image.h"
#include "image/image_slot.h"
#include "image/jpeg_codec.h"
#include "jpeg_fixtures.h"

using fixtures::Bytes;
using fixtures::CountOpenFds;
using fixtures::EncodeJpeg;
using fixtures::ImagePtr;
using fixtures::MakeGradient;
using fixtures::PixelFromTop;
using fixtures::TempDir;

namespace {

bool WriteJpeg(const DibImage* image, const std::string& path, PhysicalSize size = {}) {
    return WriteJpegFile(image->InfoHeader(), image->Pixels(), path, size);
}

// --- plain libjpeg, for fixtures and for looking into written files -------------------------

// Top-down R, G, B samples of a raster-sized gradient, for fixtures the writer can't make.
Bytes GradientSamples(int width, int height) {
    return fixtures::TopDownRgb(MakeGradient(width, height).get()).samples;
}

void ExpectEqualsDecode(const DibImage* image, const fixtures::Rgb& reference) {
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), reference.width);
    ASSERT_EQ(image->Height(), reference.height);
    int mismatches = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const std::uint8_t* p = PixelFromTop(image, x, y);
            const std::uint8_t* q =
                &reference.samples[(static_cast<std::size_t>(y) * reference.width + x) * 3];
            mismatches += p[0] != q[2] || p[1] != q[1] || p[2] != q[0];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct Jfif {
    int unit;
    int x;
    int y;
};

Jfif ReadJfifDensity(const std::string& path) {
    const Bytes file = fixtures::ReadFile(path);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = fixtures::ThrowLibraryError;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    EXPECT_TRUE(cinfo.saw_JFIF_marker);
    const Jfif density{cinfo.density_unit, cinfo.X_density, cinfo.Y_density};
    jpeg_destroy_decompress(&cinfo);
    return density;
}

// Offset of the first byte after marker FF `code` (its length field), or 0.
std::size_t FindMarker(const Bytes& file, std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code) {
            return i + 2;
        }
    }
    return 0;
}

// --- probe ----------------------------------------------------------------------------------

TEST(JpegProbe, AcceptsOnlyFilesThatStartWithJfifApp0) {
    TempDir dir;
    const Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
    struct Case {
        const char* name;
        Bytes bytes;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"jfif", jfif, true},
        {"any segment length", {0xFF, 0xD8, 0xFF, 0xE0, 0xAB, 0xCD, 'J', 'F', 'I', 'F'}, true},
        {"exif first", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00}, false},
        {"adobe first", {0xFF, 0xD8, 0xFF, 0xEE, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00}, false},
        {"jfxx", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'X', 'X', 0x00}, false},
        {"nine bytes", Bytes(jfif.begin(), jfif.begin() + 9), false},
        {"empty", {}, false},
        {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("probe");
        fixtures::WriteFile(path, c.bytes);
        EXPECT_EQ(IsJpegFile(path), c.expected);
    }
    EXPECT_FALSE(IsJpegFile(dir.File("missing.jpg")));
}

TEST(JpegProbe, WrittenFilePassesTheProbe) {
    TempDir dir;
    ImagePtr image = MakeGradient(5, 3);
    ASSERT_TRUE(WriteJpeg(image.get(), dir.File("out.jpg")));
    EXPECT_TRUE(IsJpegFile(dir.File("out.jpg")));
}

TEST(SwapRedBlue, SwapsFirstAndThirdByteOfCountPixels) {
    Bytes row = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SwapRedBlue(row.data(), 2);
    EXPECT_EQ(row, (Bytes{3, 2, 1, 6, 5, 4, 7, 8, 9}));
}

// --- reader ---------------------------------------------------------------------------------

// The reader delivers exactly the library's plain R, G, B decode, upright and in B, G, R order.
TEST(JpegRead, EqualsPlainDecodeUprightInBgrOrder) {
    TempDir dir;
    const int width = 37, height = 23;  // odd width: row padding; not a multiple of the MCU
    const Bytes file = EncodeJpeg(width, height, 3, JCS_RGB, GradientSamples(width, height));
    fixtures::WriteFile(dir.File("a.jpg"), file);
    ImagePtr image(ReadJpegFile(dir.File("a.jpg")));
    ExpectEqualsDecode(image.get(), fixtures::DecodeJpeg(file));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->PixelOffset(), dib::kPixelOffset);
    EXPECT_EQ(image->FileSize(), dib::BlockSize(width, height));
    // The source's top-left is red-poor and green-poor, its bottom-right rich in both.
    EXPECT_LT(PixelFromTop(image.get(), 0, 0)[1], PixelFromTop(image.get(), 0, height - 1)[1]);
    EXPECT_LT(PixelFromTop(image.get(), 0, 0)[2], PixelFromTop(image.get(), width - 1, 0)[2]);
}

TEST(JpegRead, GreyFileLoadsWithEqualChannels) {
    TempDir dir;
    const int width = 16, height = 9;
    Bytes grey;
    for (int i = 0; i < width * height; ++i) {
        grey.push_back(static_cast<std::uint8_t>(i * 255 / (width * height)));
    }
    fixtures::WriteFile(dir.File("grey.jpg"), EncodeJpeg(width, height, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(IsJpegFile(dir.File("grey.jpg")));
    ImagePtr image(ReadJpegFile(dir.File("grey.jpg")));
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = PixelFromTop(image.get(), x, y);
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], grey[static_cast<std::size_t>(y) * width + x], 8);
        }
    }
}

TEST(JpegRead, JfifFirstCmykFileIsRefused) {
    TempDir dir;
    const int width = 8, height = 8;
    const Bytes cmyk(static_cast<std::size_t>(width) * height * 4, 0x40);
    // The library writes an Adobe segment for CMYK; asking for JFIF as well puts JFIF first, so
    // this file gets past the probe and must be refused by the reader.
    const Bytes file = EncodeJpeg(width, height, 4, JCS_CMYK, cmyk, [](jpeg_compress_struct* c) {
        jpeg_set_colorspace(c, JCS_CMYK);
        c->write_JFIF_header = TRUE;
    });
    fixtures::WriteFile(dir.File("cmyk.jpg"), file);
    ASSERT_TRUE(IsJpegFile(dir.File("cmyk.jpg")));
    const int fds = CountOpenFds();
    EXPECT_EQ(ReadJpegFile(dir.File("cmyk.jpg")), nullptr);
    EXPECT_EQ(CountOpenFds(), fds);
}

TEST(JpegRead, ProgressiveLoadsLikeBaseline) {
    TempDir dir;
    const int width = 40, height = 24;
    const Bytes samples = GradientSamples(width, height);
    fixtures::WriteFile(dir.File("base.jpg"), EncodeJpeg(width, height, 3, JCS_RGB, samples));
    const Bytes progressive =
        EncodeJpeg(width, height, 3, JCS_RGB, samples,
                   [](jpeg_compress_struct* c) { jpeg_simple_progression(c); });
    ASSERT_TRUE(FindMarker(progressive, 0xC2) != 0) << "fixture is not progressive";
    fixtures::WriteFile(dir.File("prog.jpg"), progressive);
    ImagePtr base(ReadJpegFile(dir.File("base.jpg")));
    ImagePtr prog(ReadJpegFile(dir.File("prog.jpg")));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(prog, nullptr);
    // The same coefficients in a different order: the same pixels.
    ASSERT_EQ(base->FileSize(), prog->FileSize());
    EXPECT_EQ(std::memcmp(base->Bytes(), prog->Bytes(), base->FileSize()), 0);
}

TEST(JpegRead, TruncatedFileWithIntactHeaderLoads) {
    TempDir dir;
    const int width = 64, height = 64;
    const Bytes file = EncodeJpeg(width, height, 3, JCS_RGB, GradientSamples(width, height));
    const Bytes cut(file.begin(),
                    file.begin() + static_cast<long>(FindMarker(file, 0xDA) +
                                                     (file.size() - FindMarker(file, 0xDA)) / 2));
    fixtures::WriteFile(dir.File("cut.jpg"), cut);
    ImagePtr image(ReadJpegFile(dir.File("cut.jpg")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), width);
    EXPECT_EQ(image->Height(), height);
    // The rows the file still holds decode as in the whole file.
    const fixtures::PlainJpeg whole = fixtures::DecodeJpeg(file);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = PixelFromTop(image.get(), x, y);
            const std::uint8_t* q = &whole.samples[(static_cast<std::size_t>(y) * width + x) * 3];
            ASSERT_EQ(p[2], q[0]) << x << "," << y;
        }
    }
}

// Damage after the last row (a second scan header where the end-of-image marker belongs) makes
// the library fail in jpeg_finish_decompress; the complete picture is still returned.
TEST(JpegRead, ErrorAfterTheLastRowKeepsThePicture) {
    TempDir dir;
    const int width = 16, height = 16;
    const Bytes file = EncodeJpeg(width, height, 3, JCS_RGB, GradientSamples(width, height));
    const std::size_t sos = FindMarker(file, 0xDA) - 2;
    const std::size_t sosLength = static_cast<std::size_t>(file[sos + 2] << 8 | file[sos + 3]);
    Bytes damaged(file.begin(), file.end() - 2);  // without EOI
    damaged.insert(damaged.end(), file.begin() + static_cast<long>(sos),
                   file.begin() + static_cast<long>(sos + 2 + sosLength));
    damaged.insert(damaged.end(), {0xFF, 0xD9});
    const fixtures::PlainJpeg reference = fixtures::DecodeJpeg(damaged);
    ASSERT_TRUE(reference.finishFailed) << "fixture does not fail after the rows";
    fixtures::WriteFile(dir.File("tail.jpg"), damaged);
    ImagePtr image(ReadJpegFile(dir.File("tail.jpg")));
    ExpectEqualsDecode(image.get(), reference);
}

// Damaged files fail without leaking (the sanitizer build checks for leaks at exit) and without
// leaving the file open.
TEST(JpegRead, DamagedFilesFailAndCloseTheFile) {
    TempDir dir;
    const Bytes good = EncodeJpeg(16, 16, 3, JCS_RGB, GradientSamples(16, 16));
    const std::size_t sof = FindMarker(good, 0xC0);
    const std::size_t dht = FindMarker(good, 0xC4);
    ASSERT_NE(sof, 0u);
    ASSERT_NE(dht, 0u);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"header cut short", Bytes(good.begin(), good.begin() + static_cast<long>(sof + 4))});
    Bytes zeroWidth = good;
    zeroWidth[sof + 5] = 0;
    zeroWidth[sof + 6] = 0;
    cases.push_back({"zero width", zeroWidth});
    Bytes precision = good;
    precision[sof + 2] = 12;
    cases.push_back({"12-bit samples", precision});
    Bytes huffman = good;
    std::memset(&huffman[dht + 3], 0xFF, 16);  // code counts that overflow the code space
    cases.push_back({"bad Huffman table", huffman});
    Bytes noScan(good.begin(), good.begin() + static_cast<long>(FindMarker(good, 0xDA) - 2));
    noScan.insert(noScan.end(), {0xFF, 0xD9});
    cases.push_back({"no scan", noScan});
    cases.push_back({"only the signature", Bytes(good.begin(), good.begin() + 20)});

    const int fds = CountOpenFds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFile(dir.File("bad.jpg"), c.bytes);
        ASSERT_TRUE(IsJpegFile(dir.File("bad.jpg")));
        EXPECT_EQ(ReadJpegFile(dir.File("bad.jpg")), nullptr);
        ImageSlot slot;
        EXPECT_FALSE(slot.LoadImageFile(dir.File("bad.jpg")));
        EXPECT_EQ(CountOpenFds(), fds);
    }
    EXPECT_EQ(ReadJpegFile(dir.File("missing.jpg")), nullptr);
}

TEST(JpegRead, HugeDimensionsFailWithoutAllocatingThem) {
    TempDir dir;
    // A real 16 x 16 file whose frame header claims 65500 x 65500 (12 GiB as a raster). As a
    // progressive file it is the sharper trap: jpeg_start_decompress would reserve coefficient
    // buffers for the whole claimed picture (12 GiB) before decoding anything. Its first scan is
    // made invalid, so that even a reader that let the library go ahead would stop right after
    // that reservation instead of writing into it.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Bytes file =
            EncodeJpeg(16, 16, 3, JCS_RGB, GradientSamples(16, 16), [&](jpeg_compress_struct* c) {
                if (progressive) {
                    jpeg_simple_progression(c);
                }
            });
        const std::size_t sof = FindMarker(file, progressive ? 0xC2 : 0xC0);
        ASSERT_NE(sof, 0u);
        for (const std::size_t field : {sof + 3, sof + 5}) {
            file[field] = 65500 >> 8;
            file[field + 1] = 65500 & 0xFF;
        }
        if (progressive) {
            const std::size_t sos = FindMarker(file, 0xDA);
            const std::size_t spectrum = sos + 3 + 2 * file[sos + 2];
            ASSERT_EQ(file[spectrum + 1], 0) << "the first scan is not a DC scan";
            file[spectrum + 1] = 5;  // a DC scan with AC coefficients: refused by the library
        }
        const std::string path = dir.File("huge.jpg");
        fixtures::WriteFile(path, file);
        EXPECT_EQ(
            fixtures::RunMeasuringPeak(256u << 20, [&] { return ReadJpegFile(path) == nullptr; }),
            0)
            << "1: the file loaded; 2: the reader reserved memory for the claimed size";
    }
}

// --- writer ---------------------------------------------------------------------------------

// The file is the library's own baseline JFIF encode of the same R, G, B pixels at its default
// quality (75), byte for byte: rows top first, nothing else changed but the density.
TEST(JpegWrite, WritesTheLibrarysDefaultEncodeOfThePixels) {
    TempDir dir;
    const int width = 37, height = 23;
    ImagePtr image = MakeGradient(width, height);
    ASSERT_TRUE(WriteJpeg(image.get(), dir.File("a.jpg")));
    const Bytes plain = EncodeJpeg(width, height, 3, JCS_RGB, GradientSamples(width, height),
                                   [](jpeg_compress_struct* c) {
                                       c->density_unit = 0;
                                       c->X_density = 0;
                                       c->Y_density = 0;
                                   });
    const Bytes written = fixtures::ReadFile(dir.File("a.jpg"));
    EXPECT_TRUE(written == plain) << "sizes " << written.size() << " and " << plain.size();
    ASSERT_GT(written.size(), 20u);
    EXPECT_EQ(written[11], 1);  // JFIF 1.01
    EXPECT_EQ(written[12], 1);
    EXPECT_NE(FindMarker(written, 0xC0), 0u);  // baseline
}

struct DensityCase {
    int width;
    int height;
    PhysicalSize size;
    Jfif expected;
};

void PrintTo(const DensityCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " at " << c.size.width << "x" << c.size.height;
}

class JpegDensity : public ::testing::TestWithParam<DensityCase> {};

TEST_P(JpegDensity, StoredInTheJfifSegment) {
    TempDir dir;
    const DensityCase& c = GetParam();
    ImagePtr image(DibImage::Create(c.width, c.height));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WriteJpeg(image.get(), dir.File("d.jpg"), c.size));
    const Jfif stored = ReadJfifDensity(dir.File("d.jpg"));
    EXPECT_EQ(stored.unit, c.expected.unit);
    EXPECT_EQ(stored.x, c.expected.x);
    EXPECT_EQ(stored.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegDensity,
    ::testing::Values(
        // (300 pixels per inch, 118 dots per centimetre, is in test_image_writers.)
        // Either side without a size: no density at all (not the library's 1:1).
        DensityCase{3000, 2000, {25400, 0}, {0, 0, 0}},
        DensityCase{3000, 2000, {0, 16933}, {0, 0, 0}},
        // A negative size means nothing and counts as none.
        DensityCase{3000, 2000, {-25400, 16933}, {0, 0, 0}},
        // The largest value the 16-bit field holds, and values beyond it, which must not wrap.
        DensityCase{13107, 1, {200, 1000}, {2, 65535, 1}},
        DensityCase{6554, 1, {100, 1000}, {2, 65535, 1}},
        DensityCase{65500, 1, {1, 1000}, {2, 65535, 1}}));

}  // namespace
