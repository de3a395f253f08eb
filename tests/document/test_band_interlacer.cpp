// The band interlacer: the composite file's layout, the band mapping in both directions, and
// every way a composition can fail without losing the finished image or leaving files behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "document/band_interlacer.h"
#include "document/device_context.h"
#include "document/interlacer_testing.h"
#include "document/tavelin_doc.h"
#include "document_test_support.h"

using namespace doctest;

namespace {

constexpr std::uint32_t kBackground = 0x00123456;  // stored as blue 0x12, green 0x34, red 0x56
const Bgr kBg = BackgroundPixel(kBackground);

using Sizes = std::vector<std::pair<int, int>>;

// What the band mapping says composite pixel (x, y) is, straight from its definition: the band
// of column x (vertical) or row y (horizontal) picks the source; a pixel outside that source is
// background.
Bgr ExpectedPixel(const Sizes& sizes, int p, int direction, int x, int y) {
    const int n = static_cast<int>(sizes.size());
    int k = 0;
    if (direction == kLensVertical) {
        k = (x / p) % n;
    } else if (direction == kLensHorizontal) {
        k = (y / p) % n;
    } else {
        return kBg;
    }
    if (x < sizes[k].first && y < sizes[k].second) {
        return FramePixel(k, x, y);
    }
    return kBg;
}

class InterlacerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        interlacer_testing::SetTempNameSource(nullptr);
        interlacer_testing::SetAfterWriteHook(nullptr);
    }

    void AddFrames(CTavelinDoc& doc, const Sizes& sizes) {
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            AddFrame(doc, MakeFrame(static_cast<int>(k), sizes[k].first, sizes[k].second));
        }
    }

    // Writes the document's composite to a file of the private directory and returns its bytes.
    std::vector<std::uint8_t> WriteComposite(const CTavelinDoc& doc,
                                             std::uint32_t* result = nullptr) {
        BackgroundOnlyDC dc(kBackground);
        const std::string path = tmp_.path() + "/TMPcomposite";
        const std::uint32_t size = WriteCompositeFile(path, doc, dc);
        if (result != nullptr) {
            *result = size;
        }
        std::vector<std::uint8_t> bytes = ReadFile(path);
        std::filesystem::remove(path);
        return bytes;
    }

    ScopedTmpDir tmp_;
};

TEST_F(InterlacerTest, TwoSourcesVerticalBands) {
    CTavelinDoc doc;
    AddFrames(doc, {{4, 2}, {2, 3}});  // A 4 x 2, B 2 x 3
    const std::vector<std::uint8_t> file = WriteComposite(doc);
    ASSERT_EQ(file.size(), 56u + 12u * 3u);
    const Bgr expected[3][4] = {
        {FramePixel(0, 0, 0), FramePixel(1, 1, 0), FramePixel(0, 2, 0), kBg},
        {FramePixel(0, 0, 1), FramePixel(1, 1, 1), FramePixel(0, 2, 1), kBg},
        {kBg, FramePixel(1, 1, 2), kBg, kBg},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(FilePixel(file, x, y), expected[y][x]) << "x " << x << " y " << y;
        }
    }
}

TEST_F(InterlacerTest, TwoSourcesHorizontalBands) {
    CTavelinDoc doc;
    doc.m_settings.lensDirection = kLensHorizontal;
    AddFrames(doc, {{4, 2}, {2, 3}});
    const std::vector<std::uint8_t> file = WriteComposite(doc);
    ASSERT_EQ(file.size(), 56u + 12u * 3u);
    const Bgr expected[3][4] = {
        {FramePixel(0, 0, 0), FramePixel(0, 1, 0), FramePixel(0, 2, 0), FramePixel(0, 3, 0)},
        {FramePixel(1, 0, 1), FramePixel(1, 1, 1), kBg, kBg},  // B is narrow: no bytes past it
        {kBg, kBg, kBg, kBg},                                  // A's band, but A has two rows
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(FilePixel(file, x, y), expected[y][x]) << "x " << x << " y " << y;
        }
    }
}

TEST_F(InterlacerTest, ThreeSourcesTwoPixelsPerLens) {
    CTavelinDoc doc;
    doc.m_settings.pixelsPerLens = 2;
    AddFrames(doc, {{10, 2}, {10, 2}, {10, 2}});
    const std::vector<std::uint8_t> file = WriteComposite(doc);
    const int owner[10] = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(FilePixel(file, x, y), FramePixel(owner[x], x, y)) << "x " << x;
        }
    }
}

// Bands as wide as the widest (or tallest) source, or wider, show source 0 alone. The largest
// band width checks that band starts k * p and steps n * p cannot wrap around.
TEST_F(InterlacerTest, BandsWiderThanTheSourcesShowSourceZeroAlone) {
    const Sizes sizes = {{5, 4}, {6, 3}, {4, 6}};
    for (const int direction : {kLensVertical, kLensHorizontal}) {
        for (const int p : {6, 7, 1000, 2147483647}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " p " << p);
            CTavelinDoc doc;
            doc.m_settings.lensDirection = direction;
            doc.m_settings.pixelsPerLens = p;
            AddFrames(doc, sizes);
            const std::vector<std::uint8_t> file = WriteComposite(doc);
            ASSERT_EQ(file.size(), 56u + 20u * 6u);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const Bgr expected = x < 5 && y < 4 ? FramePixel(0, x, y) : kBg;
                    EXPECT_EQ(FilePixel(file, x, y), expected) << "x " << x << " y " << y;
                }
            }
        }
    }
}

// Every combination of a few awkward source sets, band widths (the fixed-size copies 1 to 4 and
// the general one) and directions, against the mapping's definition. The routines the
// command-line tool uses (CopySourceBands with FillBandsBeyondSource for each source) and their
// older order (FillBackground, then CopySourceBands) must give the same bytes, row padding
// included.
TEST_F(InterlacerTest, EveryPixelFollowsTheBandMapping) {
    const std::vector<Sizes> sets = {
        {{7, 5}},
        {{7, 5}, {3, 9}, {12, 2}},
        {{1, 1}, {5, 5}},
        {{13, 4}, {13, 4}, {13, 4}, {2, 13}},
        {{9, 9}, {1, 9}, {9, 1}, {4, 4}, {8, 8}},
        // Wide enough that the composite is built in several tiles of rows, the sources ending
        // inside different tiles.
        {{3000, 70}, {2999, 100}, {17, 95}},
    };
    for (const Sizes& sizes : sets) {
        for (const int p : {1, 2, 3, 4, 5, 6, 13}) {
            for (const int direction : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << sizes.size() << " sources, p " << p << ", direction " << direction);
                CTavelinDoc doc;
                doc.m_settings.pixelsPerLens = p;
                doc.m_settings.lensDirection = direction;
                AddFrames(doc, sizes);
                const auto [width, height] = doc.GetMaxSourceSize();
                const std::vector<std::uint8_t> file = WriteComposite(doc);
                ASSERT_EQ(file.size(), dib::BlockSize(width, height));
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        ASSERT_EQ(FilePixel(file, x, y), ExpectedPixel(sizes, p, direction, x, y))
                            << "x " << x << " y " << y;
                    }
                }

                std::vector<std::uint8_t> buffer(file.size() - 56, 0);
                CompositeRaster raster;
                raster.pixels = buffer.data();
                raster.width = width;
                raster.height = height;
                raster.stride = static_cast<std::uint32_t>(dib::Stride24(width));
                FillBackground(raster, kBackground);
                for (std::size_t k = 0; k < sizes.size(); ++k) {
                    CopySourceBands(raster, *doc.m_sources[k].image, static_cast<int>(k),
                                    static_cast<int>(sizes.size()), p, direction);
                }
                EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), file.begin() + 56));

                // Each source's bands on their own, the background only where the source does
                // not reach, in a zeroed buffer: every pixel must still be written.
                if (direction > 1) {
                    continue;
                }
                std::fill(buffer.begin(), buffer.end(), 0);
                for (std::size_t k = 0; k < sizes.size(); ++k) {
                    const int n = static_cast<int>(sizes.size());
                    const DibImage& source = *doc.m_sources[k].image;
                    FillBandsBeyondSource(raster, source.Width(), source.Height(),
                                          static_cast<int>(k), n, p, direction, kBackground);
                    CopySourceBands(raster, source, static_cast<int>(k), n, p, direction);
                }
                EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), file.begin() + 56))
                    << "band by band";
            }
        }
    }
}

// The file is a DibImage block: every header field, the zero gap, zero row padding (the source's
// padding is 0xEE and must not travel), strides 4, 8, 12, 12 for widths 1 to 4.
TEST_F(InterlacerTest, CompositeFileLayoutByteForByte) {
    const std::uint32_t strides[] = {4, 8, 12, 12};
    for (int width = 1; width <= 4; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const int height = 3;
        CTavelinDoc doc;
        AddFrame(doc, MakeFrame(0, width, height));
        std::uint32_t result = 0;
        const std::vector<std::uint8_t> file = WriteComposite(doc, &result);
        const std::uint32_t stride = strides[width - 1];
        ASSERT_EQ(file.size(), 56u + stride * height);
        EXPECT_EQ(result, file.size());

        const std::uint8_t* f = file.data();
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(ReadLE32(f + 2), 56u + stride * height);
        EXPECT_EQ(ReadLE32(f + 6), 0u);  // both reserved fields
        EXPECT_EQ(ReadLE32(f + 10), 56u);
        EXPECT_EQ(ReadLE32(f + 14), 40u);
        EXPECT_EQ(ReadLE32s(f + 18), width);
        EXPECT_EQ(ReadLE32s(f + 22), height);
        EXPECT_EQ(ReadLE16(f + 26), 1);
        EXPECT_EQ(ReadLE16(f + 28), 24);
        for (int i = 30; i < 56; ++i) {  // compression, size, resolutions, colours, gap
            EXPECT_EQ(f[i], 0) << "offset " << i;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(FilePixel(file, x, y), FramePixel(0, x, y));
            }
            const std::size_t row = 56 + static_cast<std::size_t>(height - 1 - y) * stride;
            for (std::size_t i = 3 * width; i < stride; ++i) {
                EXPECT_EQ(file[row + i], 0) << "padding of row " << y;
            }
        }
    }
}

TEST_F(InterlacerTest, SingleSourceComesThroughUnchanged) {
    for (const int direction : {kLensVertical, kLensHorizontal}) {
        for (const int p : {1, 2, 3, 5, 50}) {
            CTavelinDoc doc;
            doc.m_settings.lensDirection = direction;
            doc.m_settings.pixelsPerLens = p;
            AddFrame(doc, MakeFrame(0, 11, 7));
            const std::vector<std::uint8_t> file = WriteComposite(doc);
            ASSERT_EQ(file.size(), dib::BlockSize(11, 7));
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 11; ++x) {
                    ASSERT_EQ(FilePixel(file, x, y), FramePixel(0, x, y))
                        << "direction " << direction << " p " << p;
                }
            }
        }
    }
}

TEST_F(InterlacerTest, InterlaceBandsRefusesAnEmptyOrInconsistentRaster) {
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 2, 2));
    BackgroundOnlyDC dc(kBackground);
    std::vector<std::uint8_t> file(56 + 8 * 2, 0);
    std::uint8_t fileHeader[14] = {'B', 'M'};
    std::uint8_t info[40] = {};
    WriteLE32(fileHeader + 2, static_cast<std::uint32_t>(file.size()));
    WriteLE32(fileHeader + 10, 56);
    WriteLE32(info, 40);
    EXPECT_FALSE(InterlaceBands(doc, dc, fileHeader, info, file.data()));  // 0 x 0
    WriteLE32(info + 4, 2);
    WriteLE32(info + 8, 2);
    WriteLE32(fileHeader + 10, 54);  // pixels not on a 4-byte boundary
    EXPECT_FALSE(InterlaceBands(doc, dc, fileHeader, info, file.data()));
    WriteLE32(fileHeader + 10, 60);  // pixels would run past the end of the file
    EXPECT_FALSE(InterlaceBands(doc, dc, fileHeader, info, file.data()));
    WriteLE32(fileHeader + 10, 56);
    EXPECT_TRUE(InterlaceBands(doc, dc, fileHeader, info, file.data()));
    std::memcpy(file.data(), fileHeader, sizeof fileHeader);  // for FilePixel
    std::memcpy(file.data() + 14, info, sizeof info);
    EXPECT_EQ(FilePixel(file, 1, 1), FramePixel(0, 1, 1));
}

TEST_F(InterlacerTest, WriteCompositeFileReplacesAPlantedLinkInsteadOfWritingThroughIt) {
    const std::string victim = tmp_.path() + "/victim";
    std::ofstream(victim) << "keep";
    const std::string link = tmp_.path() + "/TMPplanted";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 3, 3));
    BackgroundOnlyDC dc(kBackground);
    EXPECT_EQ(WriteCompositeFile(link, doc, dc), dib::BlockSize(3, 3));
    EXPECT_EQ(ReadFile(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    struct stat status;
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(InterlacerTest, MakeTempFileNameCreatesAPrivateFileInTmpdir) {
    const std::string first = MakeTempFileName();
    const std::string second = MakeTempFileName();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    const std::filesystem::path path(first);
    EXPECT_EQ(path.parent_path().string(), tmp_.path());
    EXPECT_EQ(path.filename().string().rfind("TMP", 0), 0u);
    struct stat status;
    ASSERT_EQ(::lstat(first.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(tmp_.CountTmpFiles(), 2);

    ::setenv("TMPDIR", (tmp_.path() + "/").c_str(), 1);  // a trailing slash is not doubled
    const std::string third = MakeTempFileName();
    EXPECT_EQ(std::filesystem::path(third).parent_path().string(), tmp_.path());
    EXPECT_EQ(third.find("//"), std::string::npos);
}

TEST_F(InterlacerTest, MakeTempFileNameFallsBackToSlashTmp) {
    for (const bool unset : {true, false}) {
        if (unset) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", "", 1);
        }
        const std::string name = MakeTempFileName();
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.rfind("/tmp/TMP", 0), 0u) << name;
        ::unlink(name.c_str());
    }
}

TEST_F(InterlacerTest, MakeTempFileNameFailsWithoutAUsableDirectory) {
    ::setenv("TMPDIR", (tmp_.path() + "/missing").c_str(), 1);
    EXPECT_EQ(MakeTempFileName(), "");
    const std::string file = tmp_.path() + "/plain-file";
    std::ofstream(file) << "x";
    ::setenv("TMPDIR", file.c_str(), 1);
    EXPECT_EQ(MakeTempFileName(), "");
}

// ---- ComposeFinishedImage: the whole road, through the BMP reader. ----

class ComposeTest : public InterlacerTest {
  protected:
    // A document with a composed finished image of two sources, one TMP file in the directory.
    void Compose(CTavelinDoc& doc) {
        AddFrames(doc, {{4, 2}, {2, 3}});
        BackgroundOnlyDC dc(kBackground);
        ASSERT_TRUE(doc.ComposeFinishedImage(dc));
        ASSERT_NE(doc.m_finished.image, nullptr);
        ASSERT_EQ(tmp_.CountTmpFiles(), 1);
    }

    // The finished image and its file, as they were before a composition that must fail.
    void ExpectFinishedKept(const CTavelinDoc& doc, const DibImage* image,
                            const std::string& path) {
        EXPECT_EQ(doc.m_finished.image, image);
        EXPECT_TRUE(doc.m_finished.ownsImage);
        EXPECT_EQ(doc.m_finished.path, path);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(tmp_.CountTmpFiles(), 1) << "only the previous composite";
    }
};

TEST_F(ComposeTest, ComposesIntoAPrivateTmpFileAndLoadsItBack) {
    CTavelinDoc doc;
    Compose(doc);
    const std::string path = doc.m_finished.path;
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), tmp_.path());
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("TMP", 0), 0u);
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const DibImage& finished = *doc.m_finished.image;
    ASSERT_EQ(finished.Width(), 4);
    ASSERT_EQ(finished.Height(), 3);
    const std::vector<std::uint8_t> file = ReadFile(path);
    ASSERT_EQ(file.size(), finished.FileSize());
    for (int y = 0; y < 3; ++y) {
        const std::uint8_t* row = finished.StoredRow(2 - y);
        for (int x = 0; x < 4; ++x) {
            const Bgr loaded{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            EXPECT_EQ(loaded, FilePixel(file, x, y));
            EXPECT_EQ(loaded, ExpectedPixel({{4, 2}, {2, 3}}, 1, kLensVertical, x, y));
        }
    }

    // Composing again replaces the file: still exactly one composite.
    BackgroundOnlyDC dc(kBackground);
    ASSERT_TRUE(doc.ComposeFinishedImage(dc));
    EXPECT_NE(doc.m_finished.path, path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(tmp_.CountTmpFiles(), 1);
}

TEST_F(ComposeTest, EveryWayOfDroppingTheFinishedImageDeletesItsFile) {
    {
        CTavelinDoc doc;
        Compose(doc);
    }
    EXPECT_EQ(tmp_.CountTmpFiles(), 0) << "destruction";
    CTavelinDoc doc;
    Compose(doc);
    doc.DeleteContents();
    EXPECT_EQ(doc.m_finished.image, nullptr);
    EXPECT_EQ(tmp_.CountTmpFiles(), 0) << "DeleteContents";
    Compose(doc);
    const std::string path = doc.m_finished.path;
    EXPECT_TRUE(doc.RemoveSourceImage(-1));
    EXPECT_EQ(doc.m_finished.image, nullptr);
    EXPECT_EQ(doc.m_finished.path, path) << "the path still names the deleted file";
    EXPECT_EQ(tmp_.CountTmpFiles(), 0) << "RemoveSourceImage(-1)";
    EXPECT_TRUE(doc.RemoveSourceImage(-1)) << "again, with nothing to delete";
}

// Composing with the slow steps on another thread gives the same composite, and the document
// changes only between the steps: the finished image is the old one while the composite is
// written, none while it is read back.
TEST_F(ComposeTest, StepsOnAnotherThreadGiveTheSameCompositeAndTouchNothingMeanwhile) {
    std::vector<std::uint8_t> expected;
    {
        CTavelinDoc plain;
        Compose(plain);
        expected = ReadFile(plain.m_finished.path);
    }

    CTavelinDoc doc;
    Compose(doc);
    const DibImage* previous = doc.m_finished.image;
    std::vector<const DibImage*> seen;
    std::vector<std::thread::id> threads;
    const CTavelinDoc::StepRunner elsewhere = [&](const std::function<void()>& step) {
        seen.push_back(doc.m_finished.image);
        std::thread worker([&] {
            threads.push_back(std::this_thread::get_id());
            step();
        });
        worker.join();
    };
    BackgroundOnlyDC dc(kBackground);
    ASSERT_TRUE(doc.ComposeFinishedImage(dc, elsewhere));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], previous) << "writing: the old finished image still shows";
    EXPECT_EQ(seen[1], nullptr) << "reading back: the old image is gone, the new not yet in";
    EXPECT_NE(threads[0], std::this_thread::get_id());
    ASSERT_NE(doc.m_finished.image, nullptr);
    EXPECT_EQ(ReadFile(doc.m_finished.path), expected);
    EXPECT_EQ(tmp_.CountTmpFiles(), 1);
}

// A step that did not run (its worker failed) is a failed composition: before the composite is
// written the old finished image stays; after it, nothing is left behind.
TEST_F(ComposeTest, AStepThatDoesNotRunFailsTheComposition) {
    for (const int skipped : {0, 1}) {
        SCOPED_TRACE(skipped);
        CTavelinDoc doc;
        Compose(doc);
        const DibImage* previous = doc.m_finished.image;
        const std::string path = doc.m_finished.path;
        int step = 0;
        const CTavelinDoc::StepRunner failing = [&](const std::function<void()>& run) {
            if (step++ != skipped) {
                run();
            }
        };
        BackgroundOnlyDC dc(kBackground);
        EXPECT_FALSE(doc.ComposeFinishedImage(dc, failing));
        if (skipped == 0) {
            ExpectFinishedKept(doc, previous, path);
        } else {
            EXPECT_EQ(doc.m_finished.image, nullptr);
            EXPECT_EQ(tmp_.CountTmpFiles(), 0);
        }
    }
}

TEST_F(ComposeTest, NoSourcesFailsAndLeavesNothing) {
    CTavelinDoc doc;
    BackgroundOnlyDC dc(kBackground);
    EXPECT_FALSE(doc.ComposeFinishedImage(dc));
    EXPECT_EQ(doc.m_finished.image, nullptr);
    EXPECT_EQ(tmp_.CountTmpFiles(), 0);
}

TEST_F(ComposeTest, NoUsableTemporaryDirectoryKeepsTheFinishedImage) {
    CTavelinDoc doc;
    Compose(doc);
    const DibImage* image = doc.m_finished.image;
    const std::string path = doc.m_finished.path;
    BackgroundOnlyDC dc(kBackground);

    const std::string plainFile = tmp_.path() + "/plain-file";
    std::ofstream(plainFile) << "x";
    for (const std::string& dir : {tmp_.path() + "/missing", plainFile}) {
        ::setenv("TMPDIR", dir.c_str(), 1);
        EXPECT_FALSE(doc.ComposeFinishedImage(dc)) << dir;
        ExpectFinishedKept(doc, image, path);
    }
}

TEST_F(ComposeTest, UnwritableTemporaryDirectoryKeepsTheFinishedImage) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: directory permissions do not stop writes";
    }
    CTavelinDoc doc;
    Compose(doc);
    const DibImage* image = doc.m_finished.image;
    const std::string path = doc.m_finished.path;
    ASSERT_EQ(::chmod(tmp_.path().c_str(), 0500), 0);
    BackgroundOnlyDC dc(kBackground);
    EXPECT_FALSE(doc.ComposeFinishedImage(dc));
    ::chmod(tmp_.path().c_str(), 0700);
    ExpectFinishedKept(doc, image, path);
}

// 40000 x 1 and 1 x 40000 make a 40000 x 40000 composite of 4.8 GB: its size does not fit the
// 32-bit field, so it is refused before any file is extended or mapped.
TEST_F(ComposeTest, CompositeTooLargeForThirtyTwoBitsIsRefused) {
    CTavelinDoc doc;
    Compose(doc);
    const DibImage* image = doc.m_finished.image;
    const std::string path = doc.m_finished.path;
    doc.m_sources.clear();
    AddFrame(doc, DibImage::Create(40000, 1));
    AddFrame(doc, DibImage::Create(1, 40000));
    BackgroundOnlyDC dc(kBackground);
    EXPECT_FALSE(doc.ComposeFinishedImage(dc));
    ExpectFinishedKept(doc, image, path);
}

// A file size limit below the new composite makes extending the file fail: the half-made file
// goes, the previous finished image stays.
TEST_F(ComposeTest, FileThatCannotBeExtendedKeepsTheFinishedImage) {
    CTavelinDoc doc;
    Compose(doc);
    const DibImage* image = doc.m_finished.image;
    const std::string path = doc.m_finished.path;
    AddFrame(doc, MakeFrame(2, 100, 100));

    struct rlimit previous;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    BackgroundOnlyDC dc(kBackground);
    const bool composed = doc.ComposeFinishedImage(dc);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, handler);

    EXPECT_FALSE(composed);
    ExpectFinishedKept(doc, image, path);
    EXPECT_TRUE(doc.ComposeFinishedImage(dc)) << "and composes once the limit is lifted";
}

// A composite that cannot be loaded back: the previous finished image is gone by then, so the
// document ends without one, and neither file is left.
TEST_F(ComposeTest, CompositeThatCannotBeLoadedBackLeavesNoFinishedImageAndNoFile) {
    CTavelinDoc doc;
    Compose(doc);
    interlacer_testing::SetAfterWriteHook([](const std::string& path) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.write("XX", 2);  // no longer a BMP, JPEG or PNG file
    });
    BackgroundOnlyDC dc(kBackground);
    EXPECT_FALSE(doc.ComposeFinishedImage(dc));
    EXPECT_EQ(doc.m_finished.image, nullptr);
    EXPECT_FALSE(doc.m_finished.ownsImage);
    EXPECT_EQ(tmp_.CountTmpFiles(), 0);
}

// After the finished image is dropped its path still names the deleted composite. If the system
// hands out that very name for the next composite, composing must not delete it as "the old
// file".
std::string g_reusedName;
std::string ReuseName() {
    const int fd = ::open(g_reusedName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    return g_reusedName;
}

TEST_F(ComposeTest, NewCompositeUnderTheOldDeletedNameSurvives) {
    CTavelinDoc doc;
    Compose(doc);
    g_reusedName = doc.m_finished.path;
    ASSERT_TRUE(doc.RemoveSourceImage(-1));
    ASSERT_FALSE(std::filesystem::exists(g_reusedName));

    interlacer_testing::SetTempNameSource(&ReuseName);
    BackgroundOnlyDC dc(kBackground);
    ASSERT_TRUE(doc.ComposeFinishedImage(dc));
    EXPECT_EQ(doc.m_finished.path, g_reusedName);
    ASSERT_NE(doc.m_finished.image, nullptr);
    EXPECT_EQ(doc.m_finished.image->Width(), 4);
    EXPECT_TRUE(std::filesystem::exists(g_reusedName));
    EXPECT_EQ(tmp_.CountTmpFiles(), 1);
}

TEST_F(ComposeTest, BackgroundComesFromTheDeviceContext) {
    CTavelinDoc doc;
    AddFrames(doc, {{1, 1}, {2, 2}});
    BackgroundOnlyDC white;  // the panel's window: the system default, white
    ASSERT_TRUE(doc.ComposeFinishedImage(white));
    const std::vector<std::uint8_t> file = ReadFile(doc.m_finished.path);
    EXPECT_EQ(FilePixel(file, 0, 1), (Bgr{255, 255, 255}));
    EXPECT_EQ(FilePixel(file, 1, 1), FramePixel(1, 1, 1));
    BackgroundOnlyDC coloured(0x00AABBCC);
    ASSERT_TRUE(doc.ComposeFinishedImage(coloured));
    const std::uint8_t* row = doc.m_finished.image->StoredRow(0);  // bottom row, y = 1
    EXPECT_EQ(row[0], 0xAA);                                       // blue
    EXPECT_EQ(row[1], 0xBB);                                       // green
    EXPECT_EQ(row[2], 0xCC);                                       // red
}

}  // namespace
