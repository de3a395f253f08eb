// What every image writer (BMP, PNG, JPEG) owes the print maker, one suite over the three: the
// picture read back as written, rasters it cannot write refused without a file, the resolution
// recorded, and saves that fail (a full disk, a missing or read-only folder, a picture beyond
// the format's limit) leaving an earlier file as it was and nothing beside it. What only one
// format does stays in its codec's tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "fixtures.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

namespace {

using fixtures::Bytes;
using fixtures::ImagePtr;
using fixtures::PixelFromTop;

// A header change that turns the 24-bit raster into one the writer must refuse.
struct RasterChange {
    int bitCount;
    int compression;
};

// Big-endian fields, as PNG and JPEG store them.
std::uint32_t ReadBE(const Bytes& file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | file.at(at + i);
    }
    return value;
}

// The resolution a file records, in pixels per metre; zero where it records none.
using Resolution = std::pair<std::uint32_t, std::uint32_t>;

struct BmpFormat {
    static constexpr const char* kFile = "picture.bmp";
    static constexpr double kMeanError = 0;  // lossless
    static bool Write(const std::uint8_t* header, const std::uint8_t* pixels,
                      const std::string& path, PhysicalSize size) {
        return WriteBmpFile(header, pixels, path, size);
    }
    static DibImage* Read(const std::string& path) { return ReadBmpFile(path); }
    static bool IsFormat(const std::string& path) { return IsBmpFile(path); }
    // The writer takes every bit count a BMP file can hold, and no other.
    static std::vector<RasterChange> Refused() { return {{0, 0}, {2, 0}, {64, 0}}; }
    static Resolution Recorded(const Bytes& file) {
        return {fixtures::GetLE32(file, fixtures::bmp::kXPelsPerMeter),
                fixtures::GetLE32(file, fixtures::bmp::kYPelsPerMeter)};
    }
    static constexpr std::uint32_t kThreeHundredPpi = 11811;
};

struct PngFormat {
    static constexpr const char* kFile = "picture.png";
    static constexpr double kMeanError = 0;  // lossless
    static bool Write(const std::uint8_t* header, const std::uint8_t* pixels,
                      const std::string& path, PhysicalSize size) {
        return WritePngFile(header, pixels, path, size);
    }
    static DibImage* Read(const std::string& path) { return ReadPngFile(path); }
    static bool IsFormat(const std::string& path) { return IsPngFile(path); }
    static std::vector<RasterChange> Refused() { return {{8, 0}, {24, 3}, {32, 0}}; }
    // The pHYs chunk: its type, then x and y per unit (big-endian), then the unit (1: metre).
    static Resolution Recorded(const Bytes& file) {
        const char kType[] = "pHYs";
        for (std::size_t at = 8; at + 4 + 9 <= file.size(); ++at) {
            if (std::memcmp(file.data() + at, kType, 4) == 0 && file[at + 12] == 1) {
                return {ReadBE(file, at + 4, 4), ReadBE(file, at + 8, 4)};
            }
        }
        return {0, 0};
    }
    static constexpr std::uint32_t kThreeHundredPpi = 11811;
    static constexpr int kTooWide = 1000001;  // beyond libpng's width limit
};

struct JpegFormat {
    static constexpr const char* kFile = "picture.jpg";
    // Quality 75 keeps a smooth picture within a few levels on average; a flipped picture or
    // swapped channels would be tens of levels off.
    static constexpr double kMeanError = 5;
    static bool Write(const std::uint8_t* header, const std::uint8_t* pixels,
                      const std::string& path, PhysicalSize size) {
        return WriteJpegFile(header, pixels, path, size);
    }
    static DibImage* Read(const std::string& path) { return ReadJpegFile(path); }
    static bool IsFormat(const std::string& path) { return IsJpegFile(path); }
    static std::vector<RasterChange> Refused() { return {{8, 0}, {24, 3}, {32, 0}}; }
    // The JFIF segment right after SOI: unit at 13 (2: dots per centimetre), X and Y densities
    // (big-endian) at 14 and 16.
    static Resolution Recorded(const Bytes& file) {
        if (file.size() < 18 || file[13] != 2) {
            return {0, 0};
        }
        return {100u * ReadBE(file, 14, 2), 100u * ReadBE(file, 16, 2)};
    }
    static constexpr std::uint32_t kThreeHundredPpi = 11800;  // 118 dots per centimetre
    static constexpr int kTooWide = 65501;                    // beyond the format's 65500
};

template <class Format>
class ImageWriterTest : public ::testing::Test {
  protected:
    static bool Save(const DibImage* image, const std::string& path, PhysicalSize size = {}) {
        return Format::Write(image->InfoHeader(), image->Pixels(), path, size);
    }
    std::string Target() const { return dir_.File(Format::kFile); }

    fixtures::TempDir dir_;
};

using Formats = ::testing::Types<BmpFormat, PngFormat, JpegFormat>;

class FormatNames {
  public:
    template <class Format>
    static std::string GetName(int) {
        const std::string file = Format::kFile;
        return file.substr(file.find('.') + 1);
    }
};

TYPED_TEST_SUITE(ImageWriterTest, Formats, FormatNames);

const Bytes kOld = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// Widths that give every row padding there is; the picture comes back in its place and the
// raster written from is left as it was.
TYPED_TEST(ImageWriterTest, WrittenPictureReadsBackAndTheRasterIsUntouched) {
    for (const int width : {1, 2, 3, 4, 5, 17, 37}) {
        SCOPED_TRACE(width);
        const int height = 19;
        ImagePtr image = fixtures::MakeGradient(width, height);
        const Bytes before(image->Bytes(), image->Bytes() + image->FileSize());
        ASSERT_TRUE(this->Save(image.get(), this->Target()));
        EXPECT_EQ(Bytes(image->Bytes(), image->Bytes() + image->FileSize()), before);
        ImagePtr back(TypeParam::Read(this->Target()));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->Width(), width);
        ASSERT_EQ(back->Height(), height);
        long total = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    total += std::abs(PixelFromTop(image.get(), x, y)[c] -
                                      PixelFromTop(back.get(), x, y)[c]);
                }
            }
        }
        EXPECT_LE(static_cast<double>(total) / (height * width * 3), TypeParam::kMeanError);
    }
}

// 300 pixels per inch at the finished size, on both axes.
TYPED_TEST(ImageWriterTest, RecordsTheResolutionOfTheFinishedSize) {
    ImagePtr image(DibImage::Create(3000, 2000));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(this->Save(image.get(), this->Target(), {25400, 16933}));
    EXPECT_EQ(TypeParam::Recorded(fixtures::ReadFile(this->Target())),
              Resolution(TypeParam::kThreeHundredPpi, TypeParam::kThreeHundredPpi));
}

// A raster the format cannot take is refused before any file is made: none under a new name,
// and an old file under the target's name kept as it was.
TYPED_TEST(ImageWriterTest, RefusesOtherRastersWithoutCreatingAFile) {
    ImagePtr image = fixtures::MakeNoise(4, 4);
    fixtures::WriteFile(this->Target(), kOld);
    for (const RasterChange& change : TypeParam::Refused()) {
        SCOPED_TRACE(change.bitCount);
        std::uint8_t header[40];
        std::memcpy(header, image->InfoHeader(), sizeof header);
        WriteLE16(header + dib::kInfoBitCount, static_cast<std::uint16_t>(change.bitCount));
        WriteLE32(header + dib::kInfoCompression, static_cast<std::uint32_t>(change.compression));
        EXPECT_FALSE(TypeParam::Write(header, image->Pixels(), this->dir_.File("new"), {}));
        EXPECT_FALSE(TypeParam::Write(header, image->Pixels(), this->Target(), {}));
        EXPECT_EQ(this->dir_.Entries(), std::vector<std::string>{TypeParam::kFile});
        EXPECT_EQ(fixtures::ReadFile(this->Target()), kOld);
    }
}

TYPED_TEST(ImageWriterTest, SuccessfulSaveReplacesTheOldFileAndLeavesNothingBeside) {
    fixtures::WriteFile(this->Target(), Bytes(100000, 0xEE));
    ImagePtr image = fixtures::MakeNoise(3, 2);
    ASSERT_TRUE(this->Save(image.get(), this->Target()));
    EXPECT_EQ(this->dir_.Entries(), std::vector<std::string>{TypeParam::kFile});
    EXPECT_TRUE(TypeParam::IsFormat(this->Target()));
    ImagePtr back(TypeParam::Read(this->Target()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
}

// The disk fills up halfway through the pixels: the save fails, the earlier file is intact and
// the partly written new file is gone. Run in a child process whose file-size limit makes every
// write past 4 KiB fail with EFBIG; the same save then succeeds without the limit.
TYPED_TEST(ImageWriterTest, SaveThatFailsHalfwayKeepsTheOldFile) {
    fixtures::WriteFile(this->Target(), kOld);
    ImagePtr noisy = fixtures::MakeNoise(256, 256);
    const int status = fixtures::RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        return this->Save(noisy.get(), this->Target()) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the save did not report the write error";
    EXPECT_EQ(fixtures::ReadFile(this->Target()), kOld);
    EXPECT_EQ(this->dir_.Entries(), std::vector<std::string>{TypeParam::kFile});

    ASSERT_TRUE(this->Save(noisy.get(), this->Target()));
    EXPECT_TRUE(TypeParam::IsFormat(this->Target()));
    EXPECT_EQ(this->dir_.Entries(), std::vector<std::string>{TypeParam::kFile});
}

TYPED_TEST(ImageWriterTest, MissingFolderFails) {
    ImagePtr image(DibImage::Create(1, 1));
    EXPECT_FALSE(this->Save(image.get(), this->dir_.File("no/such/folder/out")));
    EXPECT_TRUE(this->dir_.Entries().empty());
}

// Root may write anywhere, so there the save runs in a child as another user (nobody).
TYPED_TEST(ImageWriterTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    const std::string folder = this->dir_.File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + TypeParam::kFile;
    fixtures::WriteFile(path, kOld);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(this->dir_.path().c_str(), 0711), 0);
    ImagePtr image(DibImage::Create(2, 2));
    const int saved = fixtures::RunInChild([&] {
        constexpr uid_t kOtherUser = 65534;
        if (::geteuid() == 0 && ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
            return 2;
        }
        return this->Save(image.get(), path) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0) << "1: the save succeeded; 2: no other user to run as";
    EXPECT_EQ(fixtures::ReadFile(path), kOld);
}

// PNG and JPEG have a width limit of their own, found by the library after the new file was
// started: the old file stays as it was and nothing is left beside it.
template <class Format>
class LimitedWriterTest : public ImageWriterTest<Format> {};

using LimitedFormats = ::testing::Types<PngFormat, JpegFormat>;
TYPED_TEST_SUITE(LimitedWriterTest, LimitedFormats, FormatNames);

TYPED_TEST(LimitedWriterTest, PictureBeyondTheFormatsLimitKeepsTheOldFile) {
    fixtures::WriteFile(this->Target(), kOld);
    ImagePtr tooWide(DibImage::Create(TypeParam::kTooWide, 1));
    ASSERT_NE(tooWide, nullptr);
    EXPECT_FALSE(this->Save(tooWide.get(), this->Target()));
    EXPECT_EQ(fixtures::ReadFile(this->Target()), kOld);
    EXPECT_EQ(this->dir_.Entries(), std::vector<std::string>{TypeParam::kFile});
}

}  // namespace
