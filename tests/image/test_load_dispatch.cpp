// LoadImageFile: the probe order BMP, JPEG, PNG; the first probe that answers decides; a slot
// that already holds an image is left alone; a failed load leaves the slot untouched.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "fixtures.h"
#include "image/image_slot.h"
#include "jpeg_fixtures.h"

using fixtures::Bgr;
using fixtures::Bytes;
using fixtures::PixelAt;

namespace {

// A 2 x 1 PNG, left pixel red, right pixel blue, written with libpng into memory.
Bytes MakePng() {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte row[6] = {255, 0, 0, 0, 0, 255};
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A 16 x 8 JFIF file, left half red and right half blue, written with libjpeg into memory.
Bytes MakeJpeg() {
    Bytes samples;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            samples.insert(samples.end(),
                           {std::uint8_t(x < 8 ? 255 : 0), 0, std::uint8_t(x < 8 ? 0 : 255)});
        }
    }
    return fixtures::EncodeJpeg(16, 8, 3, JCS_RGB, samples,
                                [](jpeg_compress_struct* c) { jpeg_set_quality(c, 95, TRUE); });
}

Bytes MakeBmp() {
    fixtures::BmpParts parts;
    parts.width = 2;
    parts.pixels = {1, 2, 3, 4, 5, 6, 0, 0};
    return fixtures::BuildBmp(parts);
}

bool Near(const Bgr& a, const Bgr& b, int tolerance) {
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.r - b.r) <= tolerance;
}

class LoadDispatchTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_.File(name);
        fixtures::WriteFile(path, bytes);
        return path;
    }
    static void ExpectUntouched(const ImageSlot& slot, const std::string& path) {
        EXPECT_EQ(slot.image, nullptr);
        EXPECT_FALSE(slot.ownsImage);
        EXPECT_EQ(slot.path, path);
    }

    fixtures::TempDir dir_;
};

TEST_F(LoadDispatchTest, BmpLoadsAndTheSlotOwnsItUnderItsPath) {
    const std::string path = Write("a.bmp", MakeBmp());
    ImageSlot slot;
    ASSERT_TRUE(slot.LoadImageFile(path));
    ASSERT_NE(slot.image, nullptr);
    EXPECT_TRUE(slot.ownsImage);
    EXPECT_EQ(slot.path, path);
    EXPECT_EQ(PixelAt(slot.image, 1, 0), (Bgr{4, 5, 6}));
}

TEST_F(LoadDispatchTest, PngAndJfifReachTheirReaders) {
    const std::string png = Write("picture.png", MakePng());
    ImageSlot pngSlot;
    ASSERT_TRUE(pngSlot.LoadImageFile(png));
    ASSERT_EQ(pngSlot.image->Width(), 2);
    EXPECT_EQ(PixelAt(pngSlot.image, 0, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(pngSlot.image, 1, 0), (Bgr{255, 0, 0}));
    EXPECT_EQ(pngSlot.path, png);

    const std::string jpeg = Write("picture.jpg", MakeJpeg());
    ImageSlot jpegSlot;
    ASSERT_TRUE(jpegSlot.LoadImageFile(jpeg));
    ASSERT_EQ(jpegSlot.image->Width(), 16);
    ASSERT_EQ(jpegSlot.image->Height(), 8);
    EXPECT_PRED3(Near, PixelAt(jpegSlot.image, 2, 4), (Bgr{0, 0, 255}), 12);
    EXPECT_PRED3(Near, PixelAt(jpegSlot.image, 13, 4), (Bgr{255, 0, 0}), 12);
}

TEST_F(LoadDispatchTest, SlotThatHoldsAnImageIsNotReloaded) {
    const std::string first = Write("first.bmp", MakeBmp());
    ImageSlot slot;
    ASSERT_TRUE(slot.LoadImageFile(first));
    DibImage* image = slot.image;

    EXPECT_TRUE(slot.LoadImageFile(dir_.File("missing.bmp")));
    EXPECT_TRUE(slot.LoadImageFile(Write("second.png", MakePng())));
    EXPECT_EQ(slot.image, image);
    EXPECT_EQ(slot.path, first);
    EXPECT_TRUE(slot.ownsImage);

    ImageSlot borrower;  // holds the pointer without owning it: still counts as holding an image
    borrower.image = image;
    EXPECT_TRUE(borrower.LoadImageFile(dir_.File("missing.bmp")));
    EXPECT_FALSE(borrower.ownsImage);
    EXPECT_TRUE(borrower.path.empty());
}

TEST_F(LoadDispatchTest, FilesNoReaderTakesLeaveTheSlotUntouched) {
    const std::string paths[] = {
        dir_.File("missing.bmp"),
        Write("empty.bin", {}),
        Write("text.txt", {'h', 'e', 'l', 'l', 'o'}),
        Write("short-bmp.bmp", {'B', 'M'}),
        Write("short-png.png", {0x89, 'P', 'N', 'G'}),
        Write("exif-first.jpg", {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0, 0}),
        dir_.path(),
    };
    for (const std::string& path : paths) {
        ImageSlot slot;
        EXPECT_FALSE(slot.LoadImageFile(path)) << path;
        ExpectUntouched(slot, "");
    }
    ImageSlot released;  // a failed load does not touch the path a released slot kept
    released.path = "kept.bmp";
    EXPECT_FALSE(released.LoadImageFile(dir_.File("missing.bmp")));
    ExpectUntouched(released, "kept.bmp");
}

// "BM" in front of a valid PNG or JPEG: the BMP probe claims the file, the BMP reader refuses it,
// and no other reader is asked.
TEST_F(LoadDispatchTest, FileClaimedByTheBmpProbeIsNotOfferedToTheOthers) {
    for (const Bytes& inner : {MakePng(), MakeJpeg()}) {
        Bytes bytes = {'B', 'M'};
        bytes.insert(bytes.end(), inner.begin(), inner.end());
        ImageSlot slot;
        EXPECT_FALSE(slot.LoadImageFile(Write("disguised.bmp", bytes)));
        ExpectUntouched(slot, "");
    }
}

}  // namespace
