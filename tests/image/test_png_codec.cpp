// PNG probe, reader and writer. Fixtures are encoded in the test with libpng itself or spliced
// together chunk by chunk, so each one shows the trap it sets.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "base/byte_order.h"
#include "fixtures.h"
#include "image/dib_image.h"
#include "image/image_slot.h"
#include "image/png_codec.h"
#include "png_fixtures.h"

using fixtures::Bytes;
using fixtures::Chunk;
using fixtures::Concat;
using fixtures::CountOpenFds;
using fixtures::Idat;
using fixtures::Ihdr;
using fixtures::ImagePtr;
using fixtures::PixelFromTop;
using fixtures::Signature;
using fixtures::TempDir;

namespace {

// Forwards to the four-argument WritePngFile with the image's own header and pixels. A default
// PhysicalSize has zero on both sides, which the pHYs cases below show produces no pHYs chunk;
// WritesEightBitRgbTopRowFirst relies on that.
bool WritePng(const DibImage* image, const std::string& path, PhysicalSize size = {}) {
    return WritePngFile(image->InfoHeader(), image->Pixels(), path, size);
}

// Compares dimensions first, then only the first 3 * width bytes of each stored row. Any bytes a
// stored row holds past its pixels are ignored, so images that differ only there still count as
// equal. Example: width 13 compares 39 bytes per row.
bool SamePixels(const DibImage* a, const DibImage* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) {
        return false;
    }
    for (int y = 0; y < a->Height(); ++y) {
        if (std::memcmp(a->StoredRow(y), b->StoredRow(y),
                        3 * static_cast<std::size_t>(a->Width())) != 0) {
            return false;
        }
    }
    return true;
}

// --- plain libpng, for fixtures and for looking into written files --------------------------

struct LibraryError {};
// Error callback for libpng. Throwing a C++ exception instead of returning lets FailsOnlyAtTheEnd
// tell, with try/catch, exactly which libpng call failed. libpng requires its error handler never
// to return, hence [[noreturn]].
[[noreturn]] void ThrowLibraryError(png_structp, png_const_charp) {
    throw LibraryError();
}
// Warning callback that discards every warning, so encoding and decoding fixtures prints nothing.
void Silent(png_structp, png_const_charp) {}

// Write callback. The io pointer is the Bytes* given to png_set_write_fn. Each block libpng emits
// is appended, so the whole encoded file ends up in that vector. No flush callback is registered.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Describes one file for EncodePng. The first five fields become IHDR. Each entry of rows must
// already be packed for bitDepth; for example, 1-bit grey at width 10 needs 2 bytes per row.
struct PngFixture {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;  // packed samples as the file holds them, 16-bit big-endian
    std::vector<png_color> palette;
    Bytes paletteAlpha;                        // tRNS for a palette image
    const png_color_16* trnsColour = nullptr;  // tRNS for grey or RGB
};

// Encodes entirely in memory. The chunks are set in PNG order: IHDR, then PLTE and tRNS when
// given, then png_write_info, then the image, then the end. Any invalid fixture throws
// LibraryError out of the test.
Bytes EncodePng(const PngFixture& f) {
    Bytes out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowLibraryError, Silent);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    // With interlaced set, the file is written as Adam7. Callers still supply whole,
    // non-interlaced rows; png_write_image builds the passes.
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) {
        png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    }
    // Palette tRNS gives alphas for the first n palette entries, in order. Entries beyond n stay
    // opaque, so {0, 128, 255} on a 4-entry palette leaves entry 3 opaque.
    if (!f.paletteAlpha.empty()) {
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()),
                     nullptr);
    }
    // png_color_16 holds index, red, green, blue and gray in that order. Grey images use gray; RGB
    // images use red, green and blue.
    if (f.trnsColour != nullptr) {
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(f.trnsColour));
    }
    png_write_info(png, info);
    // png_write_image wants non-const row pointers, so the fixture's row data are cast. Each
    // pointer stays valid because f.rows outlives the call.
    std::vector<png_bytep> rows;
    for (const Bytes& row : f.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// physUnit starts at -1, so a file without pHYs never shows a real unit. hasPhys tells whether the
// x, y and unit fields were filled.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    bool hasPhys = false;
    png_uint_32 physX = 0;
    png_uint_32 physY = 0;
    int physUnit = -1;
};

// Reads only up to the image data through png_read_info. That is enough for IHDR and pHYs, which
// PNG requires to come before IDAT. If the file cannot be opened, the failure is recorded and an
// all-zero header is returned.
PngHeader ReadPngHeader(const std::string& path) {
    PngHeader h;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return h;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowLibraryError, Silent);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colorType, &h.interlace, nullptr,
                 nullptr);
    // png_get_pHYs returns nonzero only when the chunk was present. Otherwise physX, physY and
    // physUnit keep their initial values.
    h.hasPhys = png_get_pHYs(png, info, &h.physX, &h.physY, &h.physUnit) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return h;
}

// Read callback over an in-memory file. The io pointer is a (buffer, offset) pair. A request
// running past the end calls png_error, which ThrowLibraryError turns into LibraryError. Example:
// with 100 bytes, offset 96 and a request for 8, 104 > 100, so the read fails.
void ReadFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* in = static_cast<std::pair<const Bytes*, std::size_t>*>(png_get_io_ptr(png));
    if (in->second + length > in->first->size()) {
        png_error(png, "read past the end");
    }
    std::memcpy(data, in->first->data() + in->second, length);
    in->second += length;
}

// True when libpng alone reads every row of `file` and then fails in png_read_end.
bool FailsOnlyAtTheEnd(const Bytes& file) {
    // The pair lives on this frame and must outlive every libpng read below.
    std::pair<const Bytes*, std::size_t> input(&file, 0);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowLibraryError, Silent);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &input, ReadFromVector);
    // result becomes true only on one path: png_read_info and every row succeed, and then
    // png_read_end throws. A failure any earlier is caught by the outer catch, leaving false.
    bool result = false;
    try {
        png_read_info(png, info);
        // One row buffer of png_get_rowbytes is reused for every row. Reading height rows this way
        // matches the file only when it is not interlaced, as the fixtures here are not.
        Bytes row(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
            png_read_row(png, row.data(), nullptr);
        }
        try {
            // A null info struct is passed because only success or failure matters here.
            // png_read_end still reads and checks the remaining chunks up to IEND.
            png_read_end(png, nullptr);
        } catch (const LibraryError&) {
            result = true;
        }
    } catch (const LibraryError&) {
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// Offset of the first chunk of `type` (its length field), or 0.
std::size_t FindChunk(const Bytes& file, const char* type) {
    // Starts past the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and
    // a 4-byte CRC, so the next chunk starts at i + 12 + length; IHDR at 8 with length 13 puts the
    // next at 33. Offset 0 can never be a chunk, so 0 serves as "not found".
    for (std::size_t i = 8; i + 8 <= file.size();) {
        // The length field is big-endian, so the first byte is the most significant.
        const std::size_t length = static_cast<std::size_t>(file[i]) << 24 | file[i + 1] << 16 |
                                   file[i + 2] << 8 | file[i + 3];
        if (std::memcmp(&file[i + 4], type, 4) == 0) {
            return i;
        }
        i += 12 + length;
    }
    return 0;
}

// --- probe ----------------------------------------------------------------------------------

TEST(PngProbe, AcceptsTheSignatureWhateverFollows) {
    // Each case is written to the same file name, so every probe reads freshly written bytes.
    TempDir dir;
    struct Case {
        const char* name;
        Bytes bytes;
        bool expected;
    };
    const Bytes signature = Signature();
    Bytes highBitCleared = signature;
    // Clears bit 7 of the signature's first byte, 0x89 in the published PNG signature.
    highBitCleared[0] = 0x09;
    Bytes lineFeedOnly = Signature();
    // Byte 4 of the signature is the CR of its CR LF pair. Overwriting it with LF imitates a
    // text-mode transfer.
    lineFeedOnly[4] = 0x0A;
    // The probe looks only at the eight signature bytes: anything after them passes, and seven
    // correct bytes are not enough.
    const std::vector<Case> cases = {
        {"signature and garbage", Concat({Signature(), {'x', 'y', 'z'}}), true},
        {"signature alone", Signature(), true},
        {"seven bytes", Bytes(signature.begin(), signature.begin() + 7), false},
        {"empty", {}, false},
        {"bit 7 cleared", highBitCleared, false},
        {"CR LF turned into LF", lineFeedOnly, false},
        {"jfif", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFile(dir.File("probe"), c.bytes);
        EXPECT_EQ(IsPngFile(dir.File("probe")), c.expected);
    }
    // A missing file is answered with false rather than an error.
    EXPECT_FALSE(IsPngFile(dir.File("missing.png")));
}

// --- reader ---------------------------------------------------------------------------------

struct ColourCase {
    const char* name;
    PngFixture fixture;
    std::vector<std::array<std::uint8_t, 3>> expectedRgb;  // row by row from the top
};

// Marks RGB (10, 20, 30) as transparent. The first pixel of the "RGB 8-bit with tRNS" case has
// exactly that colour and must still load as (10, 20, 30).
const png_color_16 kRgbTrns = {0, 10, 20, 30, 0};
// Marks grey value 5 as transparent, which is the first pixel of the 4-bit grey case.
const png_color_16 kGreyTrns = {0, 0, 0, 0, 5};

// Each case lists the 8-bit RGB the reader must produce, in row-major order from the top, one
// entry per pixel.
std::vector<ColourCase> ColourCases() {
    std::vector<ColourCase> cases;
    {
        // Palette with tRNS: one entry fully transparent, one half; loads opaque with the
        // palette's colours.
        PngFixture f;
        f.width = 4;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_PALETTE;
        f.bitDepth = 2;
        f.palette = {{200, 10, 20}, {30, 220, 40}, {50, 60, 230}, {255, 255, 255}};
        f.paletteAlpha = {0, 128, 255};
        // At 2 bits per index, packed high bits first, 0b00011011 holds indices 0, 1, 2, 3 from
        // left to right. With paletteAlpha {0, 128, 255}, entry 0 is fully transparent, entry 1 is
        // half transparent, and entry 3 has no alpha.
        f.rows = {{0b00011011}};
        cases.push_back({"palette 2-bit with tRNS",
                         f,
                         {{200, 10, 20}, {30, 220, 40}, {50, 60, 230}, {255, 255, 255}}});
    }
    {
        PngFixture f;
        f.width = 2;
        f.height = 2;
        f.colorType = PNG_COLOR_TYPE_PALETTE;
        f.bitDepth = 8;
        f.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        // The top row holds indices 2 and 1 and the bottom row 0 and 2, so the expected colours
        // are entry 2, entry 1, entry 0, entry 2.
        f.rows = {{2, 1}, {0, 2}};
        cases.push_back({"palette 8-bit", f, {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {7, 8, 9}}});
    }
    {
        // 16-bit samples keep their high byte.
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.bitDepth = 16;
        // Each sample is a big-endian pair, and only its high byte survives: 0xABCD becomes 0xAB,
        // 0x00FF becomes 0x00, and 0x7FFF becomes 0x7F. Rounding would instead give 0x01 and 0x80
        // for the last two.
        f.rows = {{0xAB, 0xCD, 0x12, 0x34, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80, 0x7F, 0xFF}};
        cases.push_back({"RGB 16-bit", f, {{0xAB, 0x12, 0xFF}, {0x00, 0x80, 0x7F}}});
    }
    {
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 16;
        // 0x1234 becomes 0x12. 0xFEFF becomes 0xFE, so here too the result is the high byte, not
        // the nearest 8-bit value.
        f.rows = {{0x12, 0x34, 0xFE, 0xFF}};
        cases.push_back({"grey 16-bit", f, {{0x12, 0x12, 0x12}, {0xFE, 0xFE, 0xFE}}});
    }
    {
        PngFixture f;
        f.width = 10;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 1;
        // Ten 1-bit pixels need 2 bytes, read high bit first: 1,0,1,0,0,0,0,0 from the first byte,
        // then 1,1 from the second. The second byte's remaining six bits are row padding.
        f.rows = {{0b10100000, 0b11000000}};
        std::vector<std::array<std::uint8_t, 3>> expected;
        for (const int bit : {1, 0, 1, 0, 0, 0, 0, 0, 1, 1}) {
            const std::uint8_t v = bit != 0 ? 255 : 0;
            expected.push_back({v, v, v});
        }
        cases.push_back({"grey 1-bit", f, expected});
    }
    {
        PngFixture f;
        f.width = 4;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 2;
        // Four 2-bit greys, 0 to 3, scale by 85 to 0, 85, 170 and 255.
        f.rows = {{0b00011011}};
        cases.push_back(
            {"grey 2-bit", f, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}});
    }
    {
        // Grey 4-bit with tRNS: the transparent grey keeps its value.
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 4;
        f.trnsColour = &kGreyTrns;
        // The high nibble is the left pixel. 5 is the tRNS grey and scales by 17 to 0x55; 0xF
        // scales to 255.
        f.rows = {{0x5F}};
        cases.push_back({"grey 4-bit with tRNS", f, {{0x55, 0x55, 0x55}, {255, 255, 255}}});
    }
    {
        // Alpha is dropped, not blended: a fully transparent pixel keeps its grey.
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        f.bitDepth = 8;
        // Samples come in (grey, alpha) pairs. The first pixel has alpha 0 and the second alpha
        // 255, yet both keep their grey.
        f.rows = {{100, 0, 200, 255}};
        cases.push_back({"grey+alpha 8-bit", f, {{100, 100, 100}, {200, 200, 200}}});
    }
    {
        PngFixture f;
        f.width = 1;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        f.bitDepth = 16;
        // Grey 0x4321 with alpha 0 loads as 0x43 on all three channels.
        f.rows = {{0x43, 0x21, 0x00, 0x00}};
        cases.push_back({"grey+alpha 16-bit", f, {{0x43, 0x43, 0x43}}});
    }
    {
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        f.bitDepth = 8;
        // Alphas 0 and 128 are both dropped, and the colours pass through unchanged.
        f.rows = {{10, 20, 30, 0, 40, 50, 60, 128}};
        cases.push_back({"RGBA 8-bit", f, {{10, 20, 30}, {40, 50, 60}}});
    }
    {
        PngFixture f;
        f.width = 1;
        f.height = 1;
        f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        f.bitDepth = 16;
        // Each channel's low byte 0x99 is discarded, along with the zero alpha.
        f.rows = {{0x11, 0x99, 0x22, 0x99, 0x33, 0x99, 0x00, 0x00}};
        cases.push_back({"RGBA 16-bit", f, {{0x11, 0x22, 0x33}}});
    }
    {
        PngFixture f;
        f.width = 2;
        f.height = 1;
        f.trnsColour = &kRgbTrns;
        // The first pixel is exactly the tRNS colour and still loads as stored.
        f.rows = {{10, 20, 30, 11, 21, 31}};
        cases.push_back({"RGB 8-bit with tRNS", f, {{10, 20, 30}, {11, 21, 31}}});
    }
    return cases;
}

TEST(PngRead, EveryColourTypeLoadsAsOpaqueRgbWithStoredValues) {
    TempDir dir;
    for (const ColourCase& c : ColourCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("c.png");
        fixtures::WriteFile(path, EncodePng(c.fixture));
        ASSERT_TRUE(IsPngFile(path));
        ImagePtr image(ReadPngFile(path));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Width(), c.fixture.width);
        ASSERT_EQ(image->Height(), c.fixture.height);
        // Every loaded image must use the standard pixel offset, whatever colour type it came
        // from.
        EXPECT_EQ(image->PixelOffset(), dib::kPixelOffset);
        for (int y = 0; y < c.fixture.height; ++y) {
            for (int x = 0; x < c.fixture.width; ++x) {
                const auto& rgb = c.expectedRgb[static_cast<std::size_t>(y * c.fixture.width + x)];
                // PixelFromTop counts rows from the top. The pixel's bytes are blue, green, red,
                // so p[2] is compared with red.
                const std::uint8_t* p = PixelFromTop(image.get(), x, y);
                EXPECT_EQ(p[2], rgb[0]) << "red at " << x << "," << y;
                EXPECT_EQ(p[1], rgb[1]) << "green at " << x << "," << y;
                EXPECT_EQ(p[0], rgb[2]) << "blue at " << x << "," << y;
            }
        }
    }
}

TEST(PngRead, Adam7LoadsExactlyLikeNonInterlaced) {
    TempDir dir;
    // A fixed seed makes the random rows, and so any failure, reproducible.
    std::mt19937 random(3);
    struct Shape {
        int colourType;
        int depth;
        int samplesPerRowByte;  // bytes per pixel for 8-bit types; 0 for packed 1-bit
    };
    for (const Shape shape : {Shape{PNG_COLOR_TYPE_RGB, 8, 3}, Shape{PNG_COLOR_TYPE_GRAY, 1, 0}}) {
        SCOPED_TRACE(shape.depth);
        PngFixture f;
        f.width = 13;  // not a multiple of 8: every pass has a ragged edge
        f.height = 11;
        f.colorType = shape.colourType;
        f.bitDepth = shape.depth;
        // RGB at width 13 takes 39 bytes per row. 1-bit takes (13 + 7) / 8 = 2 bytes, whose last
        // three bits are random padding.
        const int rowBytes =
            shape.samplesPerRowByte != 0 ? f.width * shape.samplesPerRowByte : (f.width + 7) / 8;
        for (int y = 0; y < f.height; ++y) {
            Bytes row(static_cast<std::size_t>(rowBytes));
            for (auto& b : row) {
                b = static_cast<std::uint8_t>(random());
            }
            f.rows.push_back(row);
        }
        fixtures::WriteFile(dir.File("plain.png"), EncodePng(f));
        f.interlaced = true;
        fixtures::WriteFile(dir.File("adam7.png"), EncodePng(f));
        // Guards against a fixture that silently came out non-interlaced, which would make the
        // comparison below pass trivially.
        ASSERT_EQ(ReadPngHeader(dir.File("adam7.png")).interlace, PNG_INTERLACE_ADAM7);
        ImagePtr plain(ReadPngFile(dir.File("plain.png")));
        ImagePtr adam7(ReadPngFile(dir.File("adam7.png")));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(adam7, nullptr);
        EXPECT_TRUE(SamePixels(plain.get(), adam7.get()));
        if (shape.depth == 8) {
            // And both are the file's pixels, top row first.
            for (int y = 0; y < f.height; ++y) {
                for (int x = 0; x < f.width; ++x) {
                    const std::uint8_t* p = PixelFromTop(adam7.get(), x, y);
                    const std::uint8_t* q =
                        &f.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(3 * x)];
                    // The file row holds R, G, B at 3 * x, while the loaded pixel holds B, G, R.
                    // The channels are therefore compared crosswise.
                    ASSERT_TRUE(p[0] == q[2] && p[1] == q[1] && p[2] == q[0]) << x << "," << y;
                }
            }
        }
    }
}

// Damaged files fail without leaking (the sanitizer build checks for leaks at exit) and without
// leaving the file open.
TEST(PngRead, DamagedFilesFailAndCloseTheFile) {
    TempDir dir;
    PngFixture f;
    f.width = 32;
    f.height = 32;
    std::mt19937 random(11);
    for (int y = 0; y < f.height; ++y) {
        // 32 RGB pixels take 96 bytes. Random samples barely compress, so the IDAT stays long
        // enough for the cuts below to land inside it.
        Bytes row(96);
        for (auto& b : row) {
            b = static_cast<std::uint8_t>(random());
        }
        f.rows.push_back(row);
    }
    const Bytes good = EncodePng(f);
    const std::size_t idat = FindChunk(good, "IDAT");
    const std::size_t iend = FindChunk(good, "IEND");
    // FindChunk returns 0 when a chunk is missing, so these checks stop the test before offsets
    // are built from a missing chunk.
    ASSERT_NE(idat, 0u);
    ASSERT_NE(iend, 0u);

    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    Bytes badCrc = good;
    // 8 signature bytes, then 8 bytes of IHDR length and type, then 13 bytes of IHDR data put its
    // CRC at offset 29. The byte flipped is 29 + 3 = 32.
    badCrc[8 + 8 + 13 + 3] ^= 0x01;  // last byte of the IHDR CRC
    cases.push_back({"IHDR CRC", badCrc});
    // idat + 40 keeps the 8-byte chunk head and only 32 bytes of its data.
    cases.push_back({"cut inside the image data",
                     Bytes(good.begin(), good.begin() + static_cast<long>(idat + 40))});
    // Damaged deflate data under a correct CRC.
    const std::size_t idatLength = static_cast<std::size_t>(good[idat + 2]) << 8 | good[idat + 3];
    Bytes deflate(good.begin() + static_cast<long>(idat + 8),
                  good.begin() + static_cast<long>(idat + 8 + idatLength));
    // Starting at index 2 leaves the two-byte zlib header intact, so decompression starts normally
    // and fails inside the deflate blocks.
    std::memset(&deflate[2], 0xFF, 40);
    cases.push_back({"damaged compressed data",
                     Concat({Bytes(good.begin(), good.begin() + static_cast<long>(idat)),
                             Chunk("IDAT", deflate), Chunk("IEND", {})})});
    // 1 is not a PNG colour type (the valid ones are 0, 2, 3, 4 and 6), and 3 is not a valid bit
    // depth.
    cases.push_back({"colour type 1",
                     Concat({Signature(), Ihdr(4, 4, 8, 1), Idat(Bytes(20)), Chunk("IEND", {})})});
    cases.push_back({"bit depth 3",
                     Concat({Signature(), Ihdr(4, 4, 3, 0), Idat(Bytes(20)), Chunk("IEND", {})})});
    cases.push_back(
        {"zero width", Concat({Signature(), Ihdr(0, 4, 8, 0), Idat(Bytes(4)), Chunk("IEND", {})})});
    cases.push_back({"no IDAT", Concat({Signature(), Ihdr(4, 4, 8, 0), Chunk("IEND", {})})});
    // Four rows of a filter byte plus four 8-bit grey samples make 20 bytes, the amount the other
    // cases hand Idat. Here only 10 are given.
    cases.push_back({"too little image data",
                     Concat({Signature(), Ihdr(4, 4, 8, 0), Idat(Bytes(10)), Chunk("IEND", {})})});
    cases.push_back({"signature only", Signature()});

    // The descriptor count is taken once, before the loop. Every failed read must return to it,
    // which shows the reader closed the file on each error path.
    const int fds = CountOpenFds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFile(dir.File("bad.png"), c.bytes);
        // The probe accepts every case, so each failure comes from the reader, not the probe. The
        // same file is then put through ImageSlot::LoadImageFile.
        ASSERT_TRUE(IsPngFile(dir.File("bad.png")));
        EXPECT_EQ(ReadPngFile(dir.File("bad.png")), nullptr);
        ImageSlot slot;
        EXPECT_FALSE(slot.LoadImageFile(dir.File("bad.png")));
        EXPECT_EQ(CountOpenFds(), fds);
    }
    EXPECT_EQ(ReadPngFile(dir.File("missing.png")), nullptr);
}

// Damage after the image data (a file cut before IEND, a broken chunk after IDAT) makes the
// library fail in png_read_end; the complete picture is still returned.
TEST(PngRead, ErrorAfterTheImageDataKeepsThePicture) {
    TempDir dir;
    PngFixture f;
    f.width = 5;
    f.height = 3;
    for (int y = 0; y < f.height; ++y) {
        Bytes row(15);
        for (int i = 0; i < 15; ++i) {
            // The values are distinct per position and at most 2 * 40 + 14 = 94, so each fits in a
            // byte and a row mix-up would show.
            row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(y * 40 + i);
        }
        f.rows.push_back(row);
    }
    const Bytes good = EncodePng(f);
    fixtures::WriteFile(dir.File("good.png"), good);
    ImagePtr reference(ReadPngFile(dir.File("good.png")));
    ASSERT_NE(reference, nullptr);

    const std::size_t iend = FindChunk(good, "IEND");
    const Bytes beforeEnd(good.begin(), good.begin() + static_cast<long>(iend));
    Bytes badEnd = Chunk("IEND", {});
    // Flips the low bit of the CRC's last byte while the IEND chunk itself stays intact.
    badEnd.back() ^= 0x01;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"cut before IEND", beforeEnd},
        {"IEND with a wrong CRC", Concat({beforeEnd, badEnd})},
        {"unknown critical chunk after the data",
         Concat({beforeEnd, Chunk("QQQQ", {1}), Chunk("IEND", {})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First proves, with libpng alone, that each fixture fails only in png_read_end. That way
        // the reader is really tested on damage after the rows.
        ASSERT_TRUE(FailsOnlyAtTheEnd(c.bytes)) << "fixture does not fail after the rows";
    }
    const int fds = CountOpenFds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFile(dir.File("tail.png"), c.bytes);
        ImagePtr image(ReadPngFile(dir.File("tail.png")));
        ASSERT_NE(image, nullptr);
        // The picture must match the one read from the intact file pixel for pixel.
        EXPECT_TRUE(SamePixels(image.get(), reference.get()));
        EXPECT_EQ(CountOpenFds(), fds);
    }
}

TEST(PngRead, HugeDimensionsFailWithoutAllocatingThem) {
    TempDir dir;
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
    };
    // 100000 x 100000 is 30 GB as a raster; 2000000 x 1 and 1 x 2000000 are within a raster's
    // reach but beyond what the reader lets libpng take on (its row buffers grow with the width).
    for (const Case& c : {Case{"100000 x 100000", 100000, 100000}, Case{"2000000 x 1", 2000000, 1},
                          Case{"1 x 2000000", 1, 2000000}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("huge.png");
        fixtures::WriteFile(
            path, Concat({Signature(), Ihdr(c.width, c.height, 16, PNG_COLOR_TYPE_RGB_ALPHA),
                          Idat(Bytes(64)), Chunk("IEND", {})}));
        // The peak limit is 64 << 20 = 67108864 bytes. At 16-bit RGBA, 8 bytes per pixel, one
        // 2000000-pixel row alone is 16000000 bytes. The 64-byte IDAT means only the reader's size
        // checks can stop these files.
        EXPECT_EQ(
            fixtures::RunMeasuringPeak(64u << 20, [&] { return ReadPngFile(path) == nullptr; }), 0)
            << "1: the file loaded; 2: the reader reserved memory for the claimed size";
    }
}

// --- writer ---------------------------------------------------------------------------------

TEST(PngWrite, WritesEightBitRgbTopRowFirst) {
    TempDir dir;
    ImagePtr image(DibImage::Create(2, 2));
    // Bottom row stored first: blue, green, red.
    const std::uint8_t bottomLeft[3] = {1, 2, 3};
    const std::uint8_t topRight[3] = {7, 8, 9};
    // StoredRow(0) is the bottom row, so bottomLeft goes into the first pixel of row 0. topRight
    // goes 3 bytes into row 1, its second pixel.
    std::memcpy(image->StoredRow(0), bottomLeft, 3);
    std::memcpy(image->StoredRow(1) + 3, topRight, 3);
    ASSERT_TRUE(WritePng(image.get(), dir.File("a.png")));
    const PngHeader h = ReadPngHeader(dir.File("a.png"));
    EXPECT_EQ(h.width, 2u);
    EXPECT_EQ(h.height, 2u);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(h.interlace, PNG_INTERLACE_NONE);
    EXPECT_FALSE(h.hasPhys);
    // Decoded by libpng alone: the file's first row is the picture's top row, in R, G, B.
    std::FILE* file = std::fopen(dir.File("a.png").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowLibraryError, Silent);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    // Two RGB pixels per row take 6 bytes.
    Bytes top(6), bottom(6);
    png_read_row(png, top.data(), nullptr);
    png_read_row(png, bottom.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    // libpng returns the top row first. topRight's stored B, G, R of 7, 8, 9 appears as R, G, B 9,
    // 8, 7, and the untouched pixels read as 0.
    EXPECT_EQ(top, (Bytes{0, 0, 0, 9, 8, 7}));
    EXPECT_EQ(bottom, (Bytes{3, 2, 1, 0, 0, 0}));
}

// A save the user cancels stops between rows: nothing is written and a file already at the path
// stays as it was. The same call with the flag down writes the file.
TEST(PngWrite, CancelledSaveLeavesNothingAndKeepsTheOldFile) {
    TempDir dir;
    ImagePtr image(DibImage::Create(64, 64));
    ASSERT_NE(image, nullptr);
    const std::string path = dir.File("kept.png");
    fixtures::WriteFile(path, Bytes{'o', 'l', 'd'});
    std::atomic<bool> cancel{true};
    std::string error;
    // The flag is already up when the call starts, so it must fail and report "cancelled".
    EXPECT_FALSE(
        WritePngFile(image->InfoHeader(), image->Pixels(), path, PhysicalSize{}, error, &cancel));
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(fixtures::ReadFile(path), (Bytes{'o', 'l', 'd'}));
    // Only the original file is in the directory, so no partial or temporary file is left behind.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.png"});
    cancel = false;
    // The same pointer, now false, lets the write complete and replace the old three bytes with a
    // real 64-pixel-wide PNG.
    EXPECT_TRUE(
        WritePngFile(image->InfoHeader(), image->Pixels(), path, PhysicalSize{}, error, &cancel));
    EXPECT_EQ(ReadPngHeader(path).width, 64u);
}

// x and y are the pixels-per-metre values expected in pHYs; they are read only when hasPhys is
// true.
struct PhysCase {
    int width;
    int height;
    PhysicalSize size;
    bool hasPhys;
    png_uint_32 x;
    png_uint_32 y;
};

// Lets gtest print a case in failure messages as pixel size and physical size.
void PrintTo(const PhysCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " at " << c.size.width << "x" << c.size.height;
}

class PngPhys : public ::testing::TestWithParam<PhysCase> {};

// pHYs is expected only when both sides of the size are usable, and then with the metre unit and
// the given x and y.
TEST_P(PngPhys, WrittenOnlyWithBothSides) {
    TempDir dir;
    const PhysCase& c = GetParam();
    ImagePtr image(DibImage::Create(c.width, c.height));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WritePng(image.get(), dir.File("p.png"), c.size));
    const PngHeader h = ReadPngHeader(dir.File("p.png"));
    EXPECT_EQ(h.hasPhys, c.hasPhys);
    if (c.hasPhys) {
        EXPECT_EQ(h.physUnit, PNG_RESOLUTION_METER);
        EXPECT_EQ(h.physX, c.x);
        EXPECT_EQ(h.physY, c.y);
    }
}

// The expected values fit sizes in hundredths of a millimetre. 1 pixel over 100000 gives y = 1 per
// metre, while 30000 pixels over 1 gives 3000000000 per metre, past 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, PngPhys,
                         ::testing::Values(
                             // (300 pixels per inch on both axes is in test_image_writers.)
                             PhysCase{3000, 2000, {25400, 0}, false, 0, 0},
                             PhysCase{3000, 2000, {0, 16933}, false, 0, 0},
                             // A negative size means nothing and counts as none.
                             PhysCase{3000, 2000, {25400, -16933}, false, 0, 0},
                             // Too many pixels per metre for 32 bits (MulDiv gives -1): stored as
                             // the PNG maximum, not as an invalid 4294967295.
                             PhysCase{30000, 1, {1, 100000}, true, 0x7FFFFFFFu, 1}));

}  // namespace
