// The BMP writer: file layout and resolution fields, colour-table sizes, the file as the raster
// block. What every writer does (round trip, refusals, failed saves) is in test_image_writers.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "image/bmp_codec.h"

using fixtures::Bytes;
using fixtures::GetLE32;
using fixtures::ImagePtr;
namespace bmp = fixtures::bmp;

namespace {

// Hands the image's info header and pixel rows to the writer separately, the same way the table
// test below passes a hand-built header.
bool Save(const DibImage* image, const std::string& path, PhysicalSize size) {
    return WriteBmpFile(image->InfoHeader(), image->Pixels(), path, size);
}

class BmpWriteTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary directory, so the fixed names such as "out.bmp" never
    // collide between tests.
    fixtures::TempDir dir_;
};

// At 300 pixels per inch, 3000 by 2000 pixels is 10 by 6.67 inches, or 254.00 by 169.33 mm. Both
// axes work out to 11811 pixels per metre, since 300 / 0.0254 = 11811.02.
TEST_F(BmpWriteTest, ThreeHundredPixelsPerInchAtTheFinishedSize) {
    ImagePtr image(DibImage::Create(3000, 2000));
    ASSERT_NE(image, nullptr);
    const std::string path = dir_.File("out.bmp");
    ASSERT_TRUE(Save(image.get(), path, {25400, 16933}));
    const Bytes file = fixtures::ReadFile(path);
    // The pixels start at 56: a 14-byte file header, a 40-byte info header and two zero bytes.
    // Rows are 9000 bytes (3000 × 3), already a multiple of 4, so no padding is added.
    ASSERT_EQ(file.size(), 56u + 9000u * 2000u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(GetLE32(file, bmp::kFileSize), 56u + 9000u * 2000u);
    EXPECT_EQ(GetLE32(file, 6), 0u);  // both reserved fields
    EXPECT_EQ(GetLE32(file, bmp::kPixelOffset), 56u);
    EXPECT_EQ(GetLE32(file, bmp::kInfoSize), 40u);
    EXPECT_EQ(GetLE32(file, bmp::kWidth), 3000u);
    EXPECT_EQ(GetLE32(file, bmp::kHeight), 2000u);
    EXPECT_EQ(GetLE32(file, bmp::kXPelsPerMeter), 11811u);
    EXPECT_EQ(GetLE32(file, bmp::kYPelsPerMeter), 11811u);
    EXPECT_EQ(file[54], 0);  // the gap
    EXPECT_EQ(file[55], 0);
}

TEST_F(BmpWriteTest, EachAxisWithoutASizeRecordsNoResolution) {
    ImagePtr image(DibImage::Create(3000, 2000));
    ASSERT_NE(image, nullptr);
    const std::string path = dir_.File("out.bmp");
    // A zero extent on one axis writes 0 for that axis only; the other axis is still derived from
    // its own size.
    ASSERT_TRUE(Save(image.get(), path, {0, 16933}));
    Bytes file = fixtures::ReadFile(path);
    EXPECT_EQ(GetLE32(file, bmp::kXPelsPerMeter), 0u);
    EXPECT_EQ(GetLE32(file, bmp::kYPelsPerMeter), 11811u);

    // Saving again to the same path must replace the earlier file, not append to it.
    ASSERT_TRUE(Save(image.get(), path, {25400, 0}));
    file = fixtures::ReadFile(path);
    EXPECT_EQ(GetLE32(file, bmp::kXPelsPerMeter), 11811u);
    EXPECT_EQ(GetLE32(file, bmp::kYPelsPerMeter), 0u);
}

// A header for an indexed or bit-field raster, with a colour table located through its own
// biSize (44 here, not 40) that the writer must find there and write after a 40-byte header.
struct TableCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t colorsUsed;
    // The writer clamps a depth's table to 2^bitCount entries (OneBitUsed7 gives 2). A nonzero
    // colorsUsed below that cap wins. Compression 3 means three 4-byte masks whatever colorsUsed
    // is, and 16-bit without masks has no table.
    std::uint32_t entries;  // expected colour-table entries in the file
};

// Lets gtest show the case name instead of raw bytes in failure messages.
void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpWriteTableTest : public BmpWriteTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(BmpWriteTableTest, TableSizePixelOffsetAndFileSize) {
    const TableCase& c = GetParam();
    const std::int32_t width = 5;
    const std::int32_t height = 2;
    // The buffer has room for the largest table, 256 entries. Bytes from 44 onward get the pattern
    // i*7, so a table read from the wrong offset would not compare equal.
    Bytes header(44 + 4 * 256, 0);
    fixtures::PutLE32(header, 0, 44);
    fixtures::PutLE32(header, 4, width);
    fixtures::PutLE32(header, 8, height);
    fixtures::PutLE16(header, 12, 1);
    fixtures::PutLE16(header, 14, c.bitCount);
    fixtures::PutLE32(header, 16, c.compression);
    fixtures::PutLE32(header, 32, c.colorsUsed);
    for (std::size_t i = 44; i < header.size(); ++i) {
        header[i] = static_cast<std::uint8_t>(i * 7);
    }
    const std::size_t stride = fixtures::BmpStride(width, c.bitCount);
    Bytes pixels(stride * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    }
    const std::string path = dir_.File("table.bmp");
    // An empty PhysicalSize writes no resolution.
    ASSERT_TRUE(WriteBmpFile(header.data(), pixels.data(), path, {}));

    const Bytes file = fixtures::ReadFile(path);
    // For EightBit this is 56 + 4 × 256 = 1080.
    const std::size_t offset = 56 + 4 * c.entries;
    ASSERT_EQ(file.size(), offset + pixels.size());
    EXPECT_EQ(GetLE32(file, bmp::kPixelOffset), offset);
    EXPECT_EQ(GetLE32(file, bmp::kFileSize), offset + pixels.size());
    EXPECT_EQ(GetLE32(file, bmp::kInfoSize), 40u);
    // The table moves from byte 44 of the source header to byte 54 of the file, right after the
    // rewritten 40-byte header.
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 54 + 4 * c.entries),
              Bytes(header.begin() + 44, header.begin() + 44 + 4 * c.entries));
    // The two zero gap bytes come after the table, directly before the pixels.
    EXPECT_EQ(file[offset - 2], 0);
    EXPECT_EQ(file[offset - 1], 0);
    EXPECT_EQ(Bytes(file.begin() + offset, file.end()), pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpWriteTableTest,
    ::testing::Values(TableCase{"OneBit", 1, 0, 0, 2}, TableCase{"OneBitUsed7", 1, 0, 7, 2},
                      TableCase{"FourBit", 4, 0, 0, 16}, TableCase{"FourBitUsed5", 4, 0, 5, 5},
                      TableCase{"EightBit", 8, 0, 0, 256}, TableCase{"EightBitUsed3", 8, 0, 3, 3},
                      TableCase{"SixteenBit", 16, 0, 0, 0},
                      TableCase{"SixteenBitFields", 16, 3, 0, 3},
                      TableCase{"TwentyFourBitUsed2", 24, 0, 2, 2},
                      TableCase{"ThirtyTwoBitFields", 32, 3, 9, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is the raster block as it stands: headers, table and rows as the reader stores them.
TEST_F(BmpWriteTest, WrittenFileIsTheRasterBlock) {
    ImagePtr image(fixtures::MakePatternImage(3, 2));
    const std::string path = dir_.File("out.bmp");
    ASSERT_TRUE(Save(image.get(), path, {}));
    // The image's own byte block, FileSize() long, must match the written file byte for byte.
    EXPECT_EQ(fixtures::ReadFile(path), Bytes(image->Bytes(), image->Bytes() + image->FileSize()));
}

}  // namespace
