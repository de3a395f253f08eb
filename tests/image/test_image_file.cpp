// The header probes and the readers through the load dispatch: a probe answers for its reader
// (the same refusals, the same size), the caller's limits, files that are not regular files, and
// running out of memory told apart from a bad file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/bmp_codec.h"
#include "image/image_file.h"
#include "image/image_slot.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"
#include "jpeg_fixtures.h"
#include "png_fixtures.h"

using fixtures::BmpParts;
using fixtures::Bytes;
using fixtures::ImagePtr;
using fixtures::TempDir;

namespace {

// The bytes of a small valid file of each format, written by the project's own writers.
Bytes WrittenFile(const TempDir& dir,
                  bool (*writer)(const std::uint8_t*, const std::uint8_t*, const std::string&,
                                 PhysicalSize),
                  int width, int height) {
    ImagePtr image(fixtures::MakePatternImage(width, height));
    const std::string path = dir.File("written");
    EXPECT_TRUE(writer(image->InfoHeader(), image->Pixels(), path, {}));
    return fixtures::ReadFile(path);
}

Bytes Bmp(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.pixels = Bytes(pixelBytes, 0x55);
    return fixtures::BuildBmp(parts);
}

// Offset of the first byte after marker FF `code`, or 0.
std::size_t FindMarker(const Bytes& file, std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code) {
            return i + 2;
        }
    }
    return 0;
}

enum class Expect { kLoads, kHeaderRefused, kDataRefused };

struct AgreementCase {
    const char* name;
    Bytes bytes;
    Expect expect;
    std::int32_t width = 0;  // the size of the picture that loads
    std::int32_t height = 0;
};

// Every case through the dispatch: what the reader does, the probe answers beforehand. A header
// the probe accepts is one the reader accepts, at the size the probe read; a header the reader
// refuses the probe refuses, with a reason. Only damage inside the pixel data gets past the probe.
TEST(ImageFile, ProbeAnswersForTheReader) {
    TempDir dir;
    std::vector<AgreementCase> cases;

    cases.push_back({"bmp", Bmp(3, 2, 16), Expect::kLoads, 3, 2});
    cases.push_back({"bmp top-down", Bmp(3, -2, 16), Expect::kLoads, 3, 2});
    cases.push_back(
        {"bmp without pixels, 3000 x 2000", Bmp(3000, 2000, 0), Expect::kLoads, 3000, 2000});
    cases.push_back({"bmp 1 x 2147483647", Bmp(1, 2147483647, 0), Expect::kHeaderRefused});
    Bytes offset = Bmp(3, 2, 16);
    fixtures::PutLE32(offset, fixtures::bmp::kPixelOffset, 0x7FFFFFF0u);
    cases.push_back({"bmp pixel offset beyond the file", offset, Expect::kHeaderRefused});
    Bytes compressed = Bmp(3, 2, 16);
    fixtures::PutLE32(compressed, fixtures::bmp::kCompression, 1);
    cases.push_back({"bmp run-length compressed", compressed, Expect::kHeaderRefused});
    Bytes claimedByBmp = WrittenFile(dir, WritePngFile, 4, 4);
    claimedByBmp[0] = 'B';
    claimedByBmp[1] = 'M';
    cases.push_back({"png data behind BM", claimedByBmp, Expect::kHeaderRefused});

    const Bytes jpeg = WrittenFile(dir, WriteJpegFile, 16, 8);
    cases.push_back({"jpeg", jpeg, Expect::kLoads, 16, 8});
    // libjpeg skips bytes that are no marker (with a warning): the frame header after them
    // counts, as it does for the reader.
    const std::size_t sof = FindMarker(jpeg, 0xC0) - 2;
    Bytes junk(jpeg.begin(), jpeg.begin() + static_cast<long>(sof));
    junk.insert(junk.end(), {0x12, 0x34, 0xFF, 0x00, 0x56});
    junk.insert(junk.end(), jpeg.begin() + static_cast<long>(sof), jpeg.end());
    cases.push_back({"jpeg with junk before the frame header", junk, Expect::kLoads, 16, 8});
    Bytes huge = jpeg;
    for (const std::size_t field : {sof + 5, sof + 7}) {
        huge[field] = 65500 >> 8;
        huge[field + 1] = 65500 & 0xFF;
    }
    cases.push_back({"jpeg 65500 x 65500", huge, Expect::kHeaderRefused});
    // Sampling factors 2 and 3 across components: libjpeg upsamples by whole factors only.
    Bytes fractional = jpeg;
    ASSERT_EQ(fractional[sof + 9], 3) << "not a three-component file";
    fractional[sof + 14] = 0x31;
    cases.push_back({"jpeg sampling 2 and 3", fractional, Expect::kHeaderRefused});
    Bytes badProgression = fixtures::ProgressiveGreyJpeg(1);
    const std::size_t sos = FindMarker(badProgression, 0xDA);
    badProgression[sos + 6] = 5;  // the DC scan claims AC coefficients: refused at decoding
    cases.push_back({"jpeg first scan invalid", badProgression, Expect::kDataRefused});

    const Bytes png = WrittenFile(dir, WritePngFile, 5, 3);
    cases.push_back({"png", png, Expect::kLoads, 5, 3});
    Bytes badCrc = png;
    badCrc[8 + 8 + 13 + 3] ^= 0x01;
    cases.push_back({"png IHDR CRC", badCrc, Expect::kHeaderRefused});
    using fixtures::Chunk;
    using fixtures::Concat;
    using fixtures::Ihdr;
    using fixtures::Signature;
    cases.push_back(
        {"png colour type 1",
         Concat({Signature(), Ihdr(4, 4, 8, 1), fixtures::Idat(Bytes(20)), Chunk("IEND", {})}),
         Expect::kHeaderRefused});
    cases.push_back({"png 100000 x 100000", fixtures::PngWithUndecodableData(100000, 100000),
                     Expect::kHeaderRefused});
    cases.push_back({"png 9000 x 9000 with undecodable data",
                     fixtures::PngWithUndecodableData(9000, 9000), Expect::kDataRefused});
    cases.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o'}, Expect::kHeaderRefused});
    cases.push_back({"empty", Bytes{}, Expect::kHeaderRefused});

    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("case");
        fixtures::WriteFile(path, c.bytes);
        const ImageReport probe = ProbeImageFile(path);
        ImageReport read;
        ImagePtr image(ReadImageFile(path, {}, read));
        ImageSlot slot;
        EXPECT_EQ(slot.LoadImageFile(path), c.expect == Expect::kLoads);
        if (c.expect == Expect::kLoads) {
            ASSERT_NE(image, nullptr) << read.reason;
            EXPECT_TRUE(probe.ok()) << probe.reason;
            EXPECT_TRUE(read.ok());
            EXPECT_EQ(image->Width(), c.width);
            EXPECT_EQ(image->Height(), c.height);
            EXPECT_EQ(probe.width, c.width);
            EXPECT_EQ(probe.height, c.height);
            continue;
        }
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(read.status, ReadStatus::kRefused);
        EXPECT_FALSE(read.reason.empty());
        if (c.expect == Expect::kHeaderRefused) {
            EXPECT_EQ(probe.status, ReadStatus::kRefused);
            EXPECT_EQ(probe.reason, read.reason);
        } else {
            EXPECT_TRUE(probe.ok()) << probe.reason;
        }
    }
}

TEST(ImageFile, FilesThatCannotBeOpenedAreRefusedWithTheSystemsReason) {
    TempDir dir;
    fixtures::WriteFile(dir.File("notes.txt"), Bytes{'n', 'o'});
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir.File("missing.png"), std::strerror(ENOENT)},
        {dir.path(), std::strerror(EISDIR)},
        {dir.File("notes.txt"), "not a BMP, JFIF JPEG or PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImageFileFormat(c.path), ImageFormat::kNone);
        const ImageReport probe = ProbeImageFile(c.path);
        EXPECT_EQ(probe.status, ReadStatus::kRefused);
        EXPECT_EQ(probe.reason, c.reason);
        ImageReport read;
        EXPECT_EQ(ReadImageFile(c.path, {}, read), nullptr);
        EXPECT_EQ(read.reason, c.reason);
    }
}

// A FIFO without a writer would keep open() waiting for one: every probe and reader refuses it at
// once. Run in a child that an alarm ends, so that a wait fails the test instead of hanging it.
TEST(ImageFile, FifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.File("frame.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        ImageSlot slot;
        ImageReport read;
        const bool refused = ImageFileFormat(fifo) == ImageFormat::kNone &&
                             ProbeImageFile(fifo).reason == "not a regular file" &&
                             ReadImageFile(fifo, {}, read) == nullptr &&
                             read.reason == "not a regular file" && !slot.LoadImageFile(fifo) &&
                             !ProbeBmpFile(fifo).ok() && !ProbeJpegFile(fifo).ok() &&
                             !ProbePngFile(fifo).ok() && ReadBmpFile(fifo) == nullptr &&
                             ReadJpegFile(fifo) == nullptr && ReadPngFile(fifo) == nullptr;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "blocked on the FIFO until the alarm";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused";
}

// The caller's pixel limit, exactly at and just below the picture's size, in all three formats;
// the probe and the reader give the same answer and the size read.
TEST(ImageFile, PixelLimitRefusesLargerPicturesOnly) {
    TempDir dir;
    const std::vector<Bytes> files = {WrittenFile(dir, WriteBmpFile, 10, 7),
                                      WrittenFile(dir, WriteJpegFile, 10, 7),
                                      WrittenFile(dir, WritePngFile, 10, 7)};
    for (const Bytes& file : files) {
        const std::string path = dir.File("frame");
        fixtures::WriteFile(path, file);
        for (const std::uint64_t limit : {std::uint64_t{69}, std::uint64_t{70}}) {
            SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(ImageFileFormat(path))
                                            << ", limit " << limit);
            const ReadLimits limits{limit, 0};
            const ImageReport probe = ProbeImageFile(path, limits);
            ImageReport read;
            ImagePtr image(ReadImageFile(path, limits, read));
            const ReadStatus expected = limit < 70 ? ReadStatus::kTooManyPixels : ReadStatus::kOk;
            EXPECT_EQ(probe.status, expected);
            EXPECT_EQ(read.status, expected);
            EXPECT_EQ(image != nullptr, limit == 70);
            EXPECT_EQ(probe.width, 10);
            EXPECT_EQ(probe.height, 7);
            if (limit < 70) {
                EXPECT_EQ(read.reason, "10 x 7 pixels are more than the limit of 69");
            }
        }
    }
}

// Every progressive scan is a pass over the picture, so a small file of thousands of scans costs
// minutes: a caller's limit ends the decoding there. Without a limit the file loads, as the
// application loads it.
TEST(ImageFile, ProgressiveScanLimit) {
    TempDir dir;
    struct Case {
        int bits;
        int scans;
    };
    for (const Case& c : {Case{6, 442}, Case{8, 568}}) {
        SCOPED_TRACE(testing::Message() << c.scans << " scans");
        const std::string path = dir.File("scans.jpg");
        fixtures::WriteFile(path, fixtures::ProgressiveGreyJpeg(c.bits));
        ImageReport read;
        ImagePtr limited(ReadImageFile(path, {0, 500}, read));
        EXPECT_EQ(limited != nullptr, c.scans <= 500);
        if (c.scans > 500) {
            EXPECT_EQ(read.status, ReadStatus::kTooManyScans);
            EXPECT_EQ(read.reason, "a progressive JPEG of more than 500 scans");
        }
        EXPECT_TRUE(ProbeImageFile(path, {0, 500}).ok()) << "the header alone is fine";
        ImageSlot slot;
        EXPECT_TRUE(slot.LoadImageFile(path));
    }
}

// A picture larger than the memory left is reported as running out of memory, never as a bad
// file. The child's address space is capped below the raster's size (the sanitizers need their
// own huge reservations, so there the cap cannot be set).
TEST(ImageFile, RunningOutOfMemoryIsToldApartFromABadFile) {
#ifdef TAVELIN_UNDER_ASAN
    GTEST_SKIP() << "an address-space cap does not work under AddressSanitizer";
#endif
    TempDir dir;
    Bytes jpeg = WrittenFile(dir, WriteJpegFile, 16, 16);
    const std::size_t sof = FindMarker(jpeg, 0xC0);
    for (const std::size_t field : {sof + 3, sof + 5}) {
        jpeg[field] = 20000 >> 8;
        jpeg[field + 1] = 20000 & 0xFF;
    }
    // 20000 x 20000 pixels: a raster of 1.2 GB, against a cap of 512 MB.
    const std::vector<Bytes> files = {Bmp(20000, 20000, 0), jpeg,
                                      fixtures::PngWithUndecodableData(20000, 20000)};
    for (const Bytes& file : files) {
        const std::string path = dir.File("large");
        fixtures::WriteFile(path, file);
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(ImageFileFormat(path)));
        ASSERT_TRUE(ProbeImageFile(path).ok());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit cap{512u << 20, 512u << 20};
            ImageReport read;
            const bool told =
                ::setrlimit(RLIMIT_AS, &cap) == 0 && ReadImageFile(path, {}, read) == nullptr &&
                read.status == ReadStatus::kOutOfMemory && read.reason == "out of memory";
            ::_exit(told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace
