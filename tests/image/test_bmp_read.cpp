// The BMP probe and reader: every supported depth, row strides and bit order, the refusals, the
// files a damaged or hostile header describes, top-down and truncated files.
#include <gtest/gtest.h>

#include <climits>

#include "fixtures.h"
#include "image/bmp_codec.h"

using fixtures::Bgr;
using fixtures::BmpParts;
using fixtures::Bytes;
using fixtures::ImagePtr;
using fixtures::PixelAt;
namespace bmp = fixtures::bmp;

namespace {

// Each test gets its own TempDir. Load always writes to the one name "image.bmp", so each call
// replaces the file the previous call read. The ImagePtr it returns holds the reader's result,
// which is null when ReadBmpFile refuses the file.
class BmpReadTest : public ::testing::Test {
  protected:
    ImagePtr Load(const Bytes& bytes) {
        const std::string path = dir_.File("image.bmp");
        fixtures::WriteFile(path, bytes);
        return ImagePtr(ReadBmpFile(path));
    }
    // Unlike Load, this leaves reading to the caller and returns the path, for the probes
    // IsBmpFile and ProbeBmpFile.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_.File(name);
        fixtures::WriteFile(path, bytes);
        return path;
    }

    fixtures::TempDir dir_;
};

// Packs palette indices into one file row, most significant bits first, padded to 32 bits.
Bytes PackRow(const std::vector<unsigned>& indices, int bitCount) {
    // Bit position x × bitCount picks the byte, and the shift 8 - bitCount - bit % 8 puts earlier
    // pixels in higher bits. For 4 bits, x = 0 shifts by 4 (high nibble) and x = 1 by 0. For 1
    // bit, x = 9 lands in byte 1 with shift 6. Indices must fit in bitCount bits, or they spill
    // into their neighbours' bits.
    Bytes row(fixtures::BmpStride(static_cast<std::int64_t>(indices.size()), bitCount), 0);
    for (std::size_t x = 0; x < indices.size(); ++x) {
        const std::size_t bit = x * bitCount;
        row[bit / 8] |= static_cast<std::uint8_t>(indices[x] << (8 - bitCount - bit % 8));
    }
    return row;
}

// The first byte is i and the second 255 - i, so no two entries of a table of up to 256 are equal,
// and a pixel read through the wrong index shows. The third byte wraps modulo 256, and the fourth
// is 0.
std::vector<std::array<std::uint8_t, 4>> GreyPalette(int entries) {
    std::vector<std::array<std::uint8_t, 4>> palette;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.push_back(
            {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i * 3), 0});
    }
    return palette;
}

// The colour a correct reader gives for `index`: the entry's first three bytes in their stored
// order, with the fourth byte dropped.
Bgr PaletteColour(const std::vector<std::array<std::uint8_t, 4>>& palette, unsigned index) {
    return {palette[index][0], palette[index][1], palette[index][2]};
}

// A valid 2 x 2 8-bit file with a 4-entry table, the base of the malformed-header cases.
Bytes SmallIndexedFile() {
    // The two rows take 4 bytes each, two indices plus two padding bytes. File row 0 holds indices
    // 0 and 1 and file row 1 holds 2 and 3, so pixel (1, 1) is entry 3.
    BmpParts parts;
    parts.width = 2;
    parts.height = 2;
    parts.bitCount = 8;
    parts.palette = GreyPalette(4);
    parts.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    return fixtures::BuildBmp(parts);
}

// Only "BM" at the start counts; whatever follows it is never looked at. A missing path or a
// directory gives false, not an error.
TEST_F(BmpReadTest, ProbeLooksOnlyAtTheFirstTwoBytes) {
    EXPECT_TRUE(IsBmpFile(Write("bm", {'B', 'M'})));
    EXPECT_TRUE(IsBmpFile(Write("bm-text", {'B', 'M', 'x', 'y', 'z'})));
    EXPECT_FALSE(IsBmpFile(Write("b", {'B'})));
    EXPECT_FALSE(IsBmpFile(Write("mb", {'M', 'B', 0, 0})));
    EXPECT_FALSE(IsBmpFile(Write("ba", {'B', 'A', 0, 0})));
    EXPECT_FALSE(IsBmpFile(Write("empty", {})));
    EXPECT_FALSE(IsBmpFile(dir_.File("missing.bmp")));
    EXPECT_FALSE(IsBmpFile(dir_.path()));  // a directory
}

TEST_F(BmpReadTest, TwoByteFileAndMissingFileAreRefused) {
    // IsBmpFile accepts these same two bytes, but the reader needs the headers that follow them.
    EXPECT_EQ(Load({'B', 'M'}), nullptr);
    EXPECT_EQ(ReadBmpFile(dir_.File("missing.bmp")), nullptr);
    EXPECT_EQ(ReadBmpFile(dir_.path()), nullptr);
}

// Two rows each, so a stride computed without the padding reads the second row from the wrong
// bytes. The pixel area of each file is checked to be exactly two padded rows.
struct StrideCase {
    // Printed as the test name in place of the struct's bytes.
    const char* name;
    std::int32_t width;
    int bitCount;
    // The expected padded row length in bytes. All three cases come to 8: 33 bits and 36 bits each
    // need 5 bytes, as do 5 one-byte pixels, and 5 bytes pad to 8.
    std::size_t stride;
};

// Lets gtest print a failing case by its name.
void PrintTo(const StrideCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpStrideTest : public BmpReadTest, public ::testing::WithParamInterface<StrideCase> {};

TEST_P(BmpStrideTest, SecondRowIsReadFromItsPaddedStart) {
    const StrideCase& c = GetParam();
    // 2, 16 or 256 entries, one for every index the depth can hold.
    const auto palette = GreyPalette(1 << c.bitCount);
    const unsigned mask = (1u << c.bitCount) - 1;
    std::vector<unsigned> row0, row1;
    for (std::int32_t x = 0; x < c.width; ++x) {
        // The two rows use different formulas, masked to the depth. Their indices differ, so
        // reading the second row from the wrong offset changes the colours.
        row0.push_back((x * 5 + 1) & mask);
        row1.push_back((x * 3 + 2 + x / 8) & mask);
    }
    BmpParts parts;
    parts.width = c.width;
    parts.height = 2;
    parts.bitCount = static_cast<std::uint16_t>(c.bitCount);
    parts.palette = palette;
    parts.pixels = PackRow(row0, c.bitCount);
    const Bytes second = PackRow(row1, c.bitCount);
    parts.pixels.insert(parts.pixels.end(), second.begin(), second.end());
    // Checks the fixture itself: PackRow must produce exactly two strides, or the test would not
    // exercise the padding.
    ASSERT_EQ(parts.pixels.size(), 2 * c.stride);

    ImagePtr image = Load(fixtures::BuildBmp(parts));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), c.width);
    ASSERT_EQ(image->Height(), 2);
    for (std::int32_t x = 0; x < c.width; ++x) {
        EXPECT_EQ(PixelAt(image.get(), x, 0), PaletteColour(palette, row0[x])) << "x " << x;
        EXPECT_EQ(PixelAt(image.get(), x, 1), PaletteColour(palette, row1[x])) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Strides, BmpStrideTest,
                         ::testing::Values(StrideCase{"w33_1bit", 33, 1, 8},
                                           StrideCase{"w9_4bit", 9, 4, 8},
                                           StrideCase{"w5_8bit", 5, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each 4-byte row holds one 3-byte pixel and a padding byte 0xEE. A reader that skipped the
// padding would build row 1 from 0xEE, 4, 5 and not from 4, 5, 6.
TEST_F(BmpReadTest, TwentyFourBitRowOfOnePixelIsPaddedToFourBytes) {
    BmpParts parts;
    parts.height = 2;
    parts.pixels = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    ImagePtr image = Load(fixtures::BuildBmp(parts));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(PixelAt(image.get(), 0, 1), (Bgr{4, 5, 6}));
}

// Three 4-bit pixels need 12 bits: 0x12 gives indices 1 and 2, and the high nibble of 0x30 gives
// 3. At 1 bit with width 9, the top bit of each 0x80 is set, so pixels 0 and 8 use entry 1 and
// pixels 1 to 7 use entry 0.
TEST_F(BmpReadTest, FourBitFirstPixelIsHighNibbleAndOneBitFirstPixelIsTopBit) {
    const auto palette = GreyPalette(16);
    BmpParts four;
    four.width = 3;
    four.bitCount = 4;
    four.palette = palette;
    four.pixels = {0x12, 0x30, 0, 0};
    ImagePtr image = Load(fixtures::BuildBmp(four));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), PaletteColour(palette, 1));
    EXPECT_EQ(PixelAt(image.get(), 1, 0), PaletteColour(palette, 2));
    EXPECT_EQ(PixelAt(image.get(), 2, 0), PaletteColour(palette, 3));

    BmpParts one;
    one.width = 9;
    one.bitCount = 1;
    one.palette = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    one.pixels = {0x80, 0x80, 0, 0};
    image = Load(fixtures::BuildBmp(one));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{40, 50, 60}));
    for (int x = 1; x < 8; ++x) {
        EXPECT_EQ(PixelAt(image.get(), x, 0), (Bgr{10, 20, 30})) << "x " << x;
    }
    EXPECT_EQ(PixelAt(image.get(), 8, 0), (Bgr{40, 50, 60}));
}

// Words are stored low byte first, with 5 bits per channel: bits 10 to 14 go to the third Bgr byte
// and bits 0 to 4 to the first. The expected values fit v << 3 | v >> 2. For example 0x0421 has
// each field 1, which gives 8, and 0x4210 has each field 16, which gives 128 + 4 = 132. A field of
// 31 gives 255, and bit 15 alone (0x8000) stays black.
TEST_F(BmpReadTest, SixteenBitChannelsWidenToTheFullRangeAndIgnoreBit15) {
    const std::vector<std::pair<std::uint16_t, Bgr>> cases = {
        {0x7C00, {0, 0, 255}}, {0x001F, {255, 0, 0}},     {0x03E0, {0, 255, 0}},
        {0x8000, {0, 0, 0}},   {0xFFFF, {255, 255, 255}}, {0x0000, {0, 0, 0}},
        {0x0421, {8, 8, 8}},   {0x4210, {132, 132, 132}},
    };
    BmpParts parts;
    // Eight 2-byte pixels make 16 bytes, a whole number of 4-byte units, so the row needs no
    // padding.
    parts.width = static_cast<std::int32_t>(cases.size());
    parts.bitCount = 16;
    for (const auto& c : cases) {
        parts.pixels.push_back(static_cast<std::uint8_t>(c.first));
        parts.pixels.push_back(static_cast<std::uint8_t>(c.first >> 8));
    }
    ImagePtr image = Load(fixtures::BuildBmp(parts));
    ASSERT_NE(image, nullptr);
    for (std::size_t x = 0; x < cases.size(); ++x) {
        EXPECT_EQ(PixelAt(image.get(), static_cast<std::int32_t>(x), 0), cases[x].second)
            << std::hex << "word 0x" << cases[x].first;
    }
}

// Of bytes 10..40 and 50..80, only the first three of each group of four appear. The values 40 and
// 80 are dropped.
TEST_F(BmpReadTest, ThirtyTwoBitPixelDropsItsFourthByte) {
    BmpParts parts;
    parts.width = 2;
    parts.bitCount = 32;
    parts.pixels = {10, 20, 30, 40, 50, 60, 70, 80};
    ImagePtr image = Load(fixtures::BuildBmp(parts));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(PixelAt(image.get(), 1, 0), (Bgr{50, 60, 70}));
}

// Thirty combinations, each a well-formed single row of zeros whose only fault is the compression
// field. Tables are added up to 8 bits so a missing table cannot be the cause of the refusal.
TEST_F(BmpReadTest, CompressedFilesAreRefusedAtEveryDepth) {
    for (std::uint16_t bits : {4, 8, 16, 24, 32}) {
        for (std::uint32_t compression : {1u, 2u, 3u, 4u, 5u, 6u}) {
            BmpParts parts;
            parts.width = 4;
            parts.bitCount = bits;
            parts.compression = compression;
            if (bits <= 8) {
                parts.palette = GreyPalette(1 << bits);
            }
            parts.pixels.assign(fixtures::BmpStride(4, bits), 0);
            EXPECT_EQ(Load(fixtures::BuildBmp(parts)), nullptr)
                << bits << " bits, compression " << compression;
        }
    }
}

// These depths have no decoder, yet the file is not refused. The image takes the header's 5 × 3
// size, and every pixel is black even though all 64 pixel bytes are 0xFF.
TEST_F(BmpReadTest, UndecodedBitCountsLoadAllBlackAtTheirSize) {
    for (std::uint16_t bits : {0, 2, 3, 48, 64, 30000}) {
        BmpParts parts;
        parts.width = 5;
        parts.height = 3;
        parts.bitCount = bits;
        parts.palette = GreyPalette(4);
        parts.pixels.assign(64, 0xFF);
        ImagePtr image = Load(fixtures::BuildBmp(parts));
        ASSERT_NE(image, nullptr) << bits << " bits";
        EXPECT_EQ(image->Width(), 5);
        EXPECT_EQ(image->Height(), 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(PixelAt(image.get(), x, y), (Bgr{0, 0, 0})) << bits << " bits";
            }
        }
    }
}

// The loaded image is itself a BMP block in memory. Each 32-bit input row becomes a 24-bit row of
// 6 bytes padded to 8, so three rows add 24 bytes to the 56 before the pixels. The height stays
// positive (bottom-up), compression is 0, and the resolution field set in the source is 0 in the
// block.
TEST_F(BmpReadTest, LoadedBlockHasTheRasterLayout) {
    BmpParts parts;
    parts.width = 2;
    parts.height = 3;
    parts.bitCount = 32;
    parts.pixels.assign(2 * 4 * 3, 7);
    Bytes bytes = fixtures::BuildBmp(parts);
    fixtures::PutLE32(bytes, bmp::kXPelsPerMeter, 3780);  // not carried over
    ImagePtr image = Load(bytes);
    ASSERT_NE(image, nullptr);
    const Bytes block(image->Bytes(), image->Bytes() + image->FileSize());
    EXPECT_EQ(block[0], 'B');
    EXPECT_EQ(block[1], 'M');
    EXPECT_EQ(image->FileSize(), 56u + 8u * 3u);
    EXPECT_EQ(image->PixelOffset(), 56u);
    EXPECT_EQ(fixtures::GetLE32(block, bmp::kInfoSize), 40u);
    EXPECT_EQ(fixtures::GetLE32(block, bmp::kHeight), 3u);
    EXPECT_EQ(block[bmp::kBitCount], 24);
    EXPECT_EQ(fixtures::GetLE32(block, bmp::kCompression), 0u);
    EXPECT_EQ(fixtures::GetLE32(block, bmp::kXPelsPerMeter), 0u);
}

// File row r holds {r,1,2} and {r,3,4} plus 2 padding bytes. PixelAt's y indexes stored rows, so y
// = 0 must be the first row in the file.
TEST_F(BmpReadTest, FileRowsStayInOrderBottomRowFirst) {
    BmpParts parts;
    parts.width = 2;
    parts.height = 3;
    for (std::uint8_t row = 0; row < 3; ++row) {
        parts.pixels.insert(parts.pixels.end(), {row, 1, 2, row, 3, 4, 0, 0});
    }
    ImagePtr image = Load(fixtures::BuildBmp(parts));
    ASSERT_NE(image, nullptr);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(PixelAt(image.get(), 0, row), (Bgr{static_cast<std::uint8_t>(row), 1, 2}));
        EXPECT_EQ(PixelAt(image.get(), 1, row), (Bgr{static_cast<std::uint8_t>(row), 3, 4}));
    }
}

// A negative height marks the file's first row as the picture's top. Each row is padded to
// BmpStride(2, bits), 4 bytes at 8 bits and 8 bytes at 24 bits, by the resize after it.
TEST_F(BmpReadTest, TopDownFileIsReadUpright) {
    for (std::uint16_t bits : {8, 24}) {
        BmpParts parts;
        parts.width = 2;
        parts.height = -3;
        parts.bitCount = bits;
        const auto palette = GreyPalette(256);
        if (bits == 8) {
            parts.palette = palette;
        }
        // File rows, top row first: row t carries the value 10 * t + x.
        for (std::uint8_t t = 0; t < 3; ++t) {
            for (std::uint8_t x = 0; x < 2; ++x) {
                const std::uint8_t v = static_cast<std::uint8_t>(10 * t + x);
                if (bits == 8) {
                    parts.pixels.push_back(v);
                } else {
                    parts.pixels.insert(parts.pixels.end(), {v, v, v});
                }
            }
            parts.pixels.resize(fixtures::BmpStride(2, bits) * (t + 1u), 0);
        }
        ImagePtr image = Load(fixtures::BuildBmp(parts));
        ASSERT_NE(image, nullptr) << bits << " bits";
        ASSERT_EQ(image->Height(), 3);
        // The top row of the picture is the last stored row of the bottom-up raster.
        for (int t = 0; t < 3; ++t) {
            for (int x = 0; x < 2; ++x) {
                const auto v = static_cast<std::uint8_t>(10 * t + x);
                const Bgr expected = bits == 8 ? PaletteColour(palette, v) : Bgr{v, v, v};
                // The block is bottom-up, so file row t lands at stored row 2 - t. For example the
                // top file row, with values 0 and 1, is checked at y = 2.
                EXPECT_EQ(PixelAt(image.get(), x, 2 - t), expected) << bits << " bits, t " << t;
            }
        }
    }
}

// Complete rows are read; the row the file ends in and every row after it stay black.
TEST_F(BmpReadTest, TruncatedFileKeepsItsCompleteRowsAndLeavesTheRestBlack) {
    struct Case {
        std::uint16_t bits;
        std::int32_t height;  // negative: top-down
    };
    // Covers three depths bottom-up and, for 24 bits, the top-down order, where the rows that go
    // missing are the picture's bottom ones.
    for (const Case c : {Case{24, 4}, Case{8, 4}, Case{32, 4}, Case{24, -4}}) {
        BmpParts parts;
        parts.width = 3;
        parts.height = c.height;
        parts.bitCount = c.bits;
        const auto palette = GreyPalette(256);
        if (c.bits == 8) {
            parts.palette = palette;
        }
        const std::size_t stride = fixtures::BmpStride(3, c.bits);
        parts.pixels.resize(stride * 4, 0);
        // Fill bytes run from 1 to 200 and are never 0. Black in the truncated image therefore
        // means a row was not read, not that it held black.
        for (std::size_t i = 0; i < parts.pixels.size(); ++i) {
            parts.pixels[i] = static_cast<std::uint8_t>(1 + i % 200);
        }
        Bytes bytes = fixtures::BuildBmp(parts);
        // Drops the last two strides and adds back one byte. At 24 bits the stride is 12 (9 bytes
        // padded), so 23 bytes go, and file rows 0 and 1 stay whole.
        bytes.resize(bytes.size() - 2 * stride + 1);  // one byte of the third file row remains

        // The untruncated file, loaded from the same path first, gives the expected pixels of the
        // rows that survive.
        ImagePtr full = Load(fixtures::BuildBmp(parts));
        ImagePtr image = Load(bytes);
        ASSERT_NE(image, nullptr) << c.bits << " bits, height " << c.height;
        ASSERT_NE(full, nullptr);
        for (int fileRow = 0; fileRow < 4; ++fileRow) {
            // Bottom-up files keep file order in the block. Top-down files reverse it, so file row
            // 0 sits at stored row 3.
            const int stored = c.height < 0 ? 3 - fileRow : fileRow;
            for (int x = 0; x < 3; ++x) {
                const Bgr expected = fileRow < 2 ? PixelAt(full.get(), x, stored) : Bgr{0, 0, 0};
                EXPECT_EQ(PixelAt(image.get(), x, stored), expected)
                    << c.bits << " bits, height " << c.height << ", file row " << fileRow;
            }
        }
        // Shows that the reference's first file row is not black, so the comparison above could
        // fail.
        EXPECT_NE(PixelAt(full.get(), 0, c.height < 0 ? 3 : 0), (Bgr{0, 0, 0}));
    }
}

// Each case damages one field of a valid file; every one must be refused.
struct MalformedCase {
    // `damage` edits the valid base bytes in place. It is a plain function pointer, so each case
    // is a lambda that captures nothing.
    const char* name;
    void (*damage)(Bytes&);
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpMalformedTest : public BmpReadTest, public ::testing::WithParamInterface<MalformedCase> {};

// The control for the malformed cases: the base file loads and probes as 2 × 2. Each refusal below
// is then due to its own damage alone, and probe.reason is printed if this fails.
TEST_F(BmpReadTest, UndamagedBaseFileLoads) {
    ImagePtr image = Load(SmallIndexedFile());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 1, 1), PaletteColour(GreyPalette(4), 3));
    const ImageReport probe = ProbeBmpFile(Write("image.bmp", SmallIndexedFile()));
    EXPECT_TRUE(probe.ok()) << probe.reason;
    EXPECT_EQ(probe.width, 2);
    EXPECT_EQ(probe.height, 2);
}

// The header probe makes the reader's own checks: it refuses every one of these too, with a
// reason, before anything of the claimed size exists.
TEST_P(BmpMalformedTest, IsRefused) {
    // Both paths must refuse: Load must return null, and ProbeBmpFile must report kRefused with a
    // reason that is not empty.
    Bytes bytes = SmallIndexedFile();
    GetParam().damage(bytes);
    EXPECT_EQ(Load(bytes), nullptr);
    const ImageReport probe = ProbeBmpFile(Write("image.bmp", bytes));
    EXPECT_EQ(probe.status, ReadStatus::kRefused);
    EXPECT_FALSE(probe.reason.empty());
}

// The base has a 14-byte file header, a 40-byte information header and a 16-byte table, so its
// pixels start at 70. An offset of 53 falls inside the headers, which end at 54. The reader
// refuses the 12-byte core header and a size of 39. 0x80000000 is the most negative 32-bit height,
// which cannot be negated.
INSTANTIATE_TEST_SUITE_P(
    Headers, BmpMalformedTest,
    ::testing::Values(
        MalformedCase{"FileHeaderOnly", [](Bytes& b) { b.resize(14); }},
        MalformedCase{"EndsInsideInfoHeader", [](Bytes& b) { b.resize(40); }},
        MalformedCase{"PixelOffsetZero",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kPixelOffset, 0); }},
        MalformedCase{"PixelOffset53",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kPixelOffset, 53); }},
        MalformedCase{"PixelOffsetBeyondFile",
                      [](Bytes& b) {
                          // One byte past the end of the file, so the pixels could not start
                          // inside it.
                          fixtures::PutLE32(b, bmp::kPixelOffset,
                                            static_cast<std::uint32_t>(b.size() + 1));
                      }},
        MalformedCase{"PixelOffsetHuge",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kPixelOffset, 0xFFFFFFF0u); }},
        MalformedCase{"CoreHeaderSize12",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kInfoSize, 12); }},
        MalformedCase{"HeaderSize39", [](Bytes& b) { fixtures::PutLE32(b, bmp::kInfoSize, 39); }},
        MalformedCase{"HeaderSizeBeyondRegion",
                      [](Bytes& b) {
                          // The region from 14 to the pixels holds 40 + 16 bytes.
                          fixtures::PutLE32(b, bmp::kInfoSize, 57);
                      }},
        MalformedCase{"HeaderSizeHuge",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kInfoSize, 0xFFFFFFF0u); }},
        MalformedCase{"WidthZero", [](Bytes& b) { fixtures::PutLE32(b, bmp::kWidth, 0); }},
        MalformedCase{
            "WidthNegative",
            [](Bytes& b) { fixtures::PutLE32(b, bmp::kWidth, static_cast<std::uint32_t>(-2)); }},
        MalformedCase{"HeightZero", [](Bytes& b) { fixtures::PutLE32(b, bmp::kHeight, 0); }},
        MalformedCase{"HeightMostNegative",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kHeight, 0x80000000u); }},
        MalformedCase{"BlockOver4GiB",
                      [](Bytes& b) {
                          // 3000000 × 2000000 is 6 × 10^12 pixels; even at one byte each that
                          // passes 4 GiB.
                          fixtures::PutLE32(b, bmp::kWidth, 3000000);
                          fixtures::PutLE32(b, bmp::kHeight, 2000000);
                      }},
        MalformedCase{"WidestRowAt32Bits",
                      [](Bytes& b) {
                          // width x 32 bits overflows 32-bit arithmetic; the block cannot exist.
                          fixtures::PutLE32(b, bmp::kWidth, 0x7FFFFFFFu);
                          // 0x7FFFFFFF × 32 is 68,719,476,704 bits, far beyond 2^32.
                          fixtures::PutLE16(b, bmp::kBitCount, 32);
                      }},
        MalformedCase{"TallestColumn",
                      [](Bytes& b) {
                          // Any row takes at least four padded bytes, so 2^31 - 1 rows pass 4 GiB
                          // even at width 1.
                          fixtures::PutLE32(b, bmp::kWidth, 1);
                          // 0x80000001 as a signed height is -(2^31 - 1), the top-down mirror of
                          // TallestColumn at the base's width of 2.
                          fixtures::PutLE32(b, bmp::kHeight, 0x7FFFFFFFu);
                      }},
        MalformedCase{"TallestTopDown",
                      [](Bytes& b) { fixtures::PutLE32(b, bmp::kHeight, 0x80000001u); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose block would be just under 4 GiB is accepted by the header checks, and its missing
// rows cost nothing to read: the reader allocates no buffer larger than the file.
TEST_F(BmpReadTest, HugeDeclaredSizeWithoutPixelsLoadsBlackWithoutLargeBuffers) {
    // The base is 8-bit, so a file row is now 30000 bytes, and the file's 8 pixel bytes do not
    // complete even one. By the truncation rule every one of the 600,000,000 pixels stays black.
    // The two opposite corners are checked.
    Bytes bytes = SmallIndexedFile();
    fixtures::PutLE32(bytes, bmp::kWidth, 30000);
    fixtures::PutLE32(bytes, bmp::kHeight, 20000);
    ImagePtr image = Load(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 30000);
    EXPECT_EQ(image->Height(), 20000);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(image.get(), 29999, 19999), (Bgr{0, 0, 0}));
}

// Indices beyond the entries the file holds read as black; biClrUsed plays no part.
TEST_F(BmpReadTest, IndicesBeyondTheStoredTableReadAsBlack) {
    BmpParts parts;
    parts.width = 4;
    parts.bitCount = 8;
    parts.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    parts.pixels = {0, 1, 2, 255};
    Bytes bytes = fixtures::BuildBmp(parts);
    // Index 1 still reads the second stored entry, so the table's length comes from the bytes
    // present.
    fixtures::PutLE32(bytes, bmp::kClrUsed, 1);  // says one entry; the file holds two
    ImagePtr image = Load(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(PixelAt(image.get(), 1, 0), (Bgr{4, 5, 6}));
    EXPECT_EQ(PixelAt(image.get(), 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(image.get(), 3, 0), (Bgr{0, 0, 0}));

    BmpParts one;  // a 1-bit file with a single entry
    one.width = 2;
    one.bitCount = 1;
    one.palette = {{9, 9, 9, 0}};
    // 0x40 sets the second-highest bit, so pixel 0 is index 0 and pixel 1 is index 1, one past the
    // single entry.
    one.pixels = {0x40, 0, 0, 0};
    image = Load(fixtures::BuildBmp(one));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(PixelAt(image.get(), 1, 0), (Bgr{0, 0, 0}));

    BmpParts none;  // an 8-bit file with no table at all
    none.width = 1;
    none.bitCount = 8;
    // Index 7 has no table to look into at all.
    none.pixels = {7, 0, 0, 0};
    image = Load(fixtures::BuildBmp(none));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{0, 0, 0}));
}

// The table follows the information header, biSize bytes after offset 14, and the pixels are
// found through bfOffBits across whatever lies between.
TEST_F(BmpReadTest, TableFollowsHeaderSizeAndPixelsFollowPixelOffset) {
    // The header is 124 bytes with 10 bytes between the table and the pixels. A reader that took
    // the table from 54 would read 0xAB colours. One that took the pixels straight after the table
    // would read 0xCD indices, beyond the two entries, which come out black.
    BmpParts parts;
    parts.width = 2;
    parts.bitCount = 8;
    parts.infoSize = 124;
    parts.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    parts.gap = 10;
    parts.pixels = {1, 0, 0, 0};
    Bytes bytes = fixtures::BuildBmp(parts);
    const std::size_t pixelOffset = fixtures::GetLE32(bytes, bmp::kPixelOffset);
    // Bytes 54 up to 138 lie past the first 40 header fields (14 + 40) and before the end of the
    // 124-byte header (14 + 124).
    std::fill(bytes.begin() + 54, bytes.begin() + 14 + 124, 0xAB);  // the longer header's fields
    // The 10 gap bytes just before bfOffBits.
    std::fill(bytes.begin() + pixelOffset - 10, bytes.begin() + pixelOffset, 0xCD);
    ImagePtr image = Load(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), (Bgr{4, 5, 6}));
    EXPECT_EQ(PixelAt(image.get(), 1, 0), (Bgr{1, 2, 3}));
}

// Large enough that the pixel area is read in several pieces; every pixel says where it belongs.
TEST_F(BmpReadTest, LargeFilesReadEveryRowFromItsOwnPlace) {
    // Rows pad to 1004 bytes at 8 bits and 3004 at 24 bits. Both orders of rows are tried at each
    // depth.
    const std::int32_t width = 1001;
    const std::int32_t height = 1500;
    for (std::uint16_t bits : {8, 24}) {
        for (std::int32_t sign : {1, -1}) {
            BmpParts parts;
            parts.width = width;
            parts.height = sign * height;
            parts.bitCount = bits;
            if (bits == 8) {
                for (int i = 0; i < 256; ++i) {
                    // Entry i is {i, 0, 0}, so an 8-bit index reads back as the first colour byte.
                    parts.palette.push_back({static_cast<std::uint8_t>(i), 0, 0, 0});
                }
            }
            const std::size_t stride = fixtures::BmpStride(width, bits);
            parts.pixels.assign(stride * height, 0);
            for (std::int32_t r = 0; r < height; ++r) {
                for (std::int32_t x = 0; x < width; ++x) {
                    // r counts file rows. The first byte holds x + r, and at 24 bits the other two
                    // hold r's low and high bytes, so a row misplaced in the block shows.
                    std::uint8_t* p = &parts.pixels[r * stride + x * (bits / 8)];
                    p[0] = static_cast<std::uint8_t>(x + r);
                    if (bits == 24) {
                        p[1] = static_cast<std::uint8_t>(r);
                        p[2] = static_cast<std::uint8_t>(r >> 8);
                    }
                }
            }
            ImagePtr image = Load(fixtures::BuildBmp(parts));
            ASSERT_NE(image, nullptr);
            int wrong = 0;
            for (std::int32_t r = 0; r < height; ++r) {
                // Same flip as in the top-down test: stored row height - 1 - r for a negative
                // height.
                const std::int32_t stored = sign > 0 ? r : height - 1 - r;
                for (std::int32_t x = 0; x < width; ++x) {
                    const Bgr expected = bits == 8 ? Bgr{static_cast<std::uint8_t>(x + r), 0, 0}
                                                   : Bgr{static_cast<std::uint8_t>(x + r),
                                                         static_cast<std::uint8_t>(r),
                                                         static_cast<std::uint8_t>(r >> 8)};
                    // Counts mismatches instead of asserting on each pixel, so a broken reader
                    // gives one failure instead of about 1.5 million.
                    wrong += PixelAt(image.get(), x, stored) != expected;
                }
            }
            EXPECT_EQ(wrong, 0) << bits << " bits, height " << sign * height;
        }
    }
}

}  // namespace
