// What every row writer must do, one parameterised suite over the formats (TIFF with each
// compression, PNG, JPEG, BMP): rows read back as written (lossless formats exactly, JPEG closely),
// the resolution recorded on both axes, nothing left behind by a writer that does not finish, and
// clean failures on an unwritable place and a full disk. Then what is particular to each format.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "writer_fixtures.h"

namespace {

using printready::OpenRowWriter;
using printready::OutputFormat;
using printready::OutputSpec;
using printready::TiffCompression;
using writer_fixtures::Bytes;
using writer_fixtures::Decoded;

struct Format {
    const char* name;
    OutputFormat format;
    TiffCompression compression;
    bool lossless;
    bool streams;  // written front to back, so it can go into a FIFO or a pipe
};

const Format kFormats[] = {
    {"Tiff", OutputFormat::kTiff, TiffCompression::kNone, true, false},
    {"TiffDeflate", OutputFormat::kTiff, TiffCompression::kDeflate, true, false},
    {"TiffLzw", OutputFormat::kTiff, TiffCompression::kLzw, true, false},
    {"Png", OutputFormat::kPng, TiffCompression::kNone, true, true},
    {"Jpeg", OutputFormat::kJpeg, TiffCompression::kNone, false, true},
    {"Bmp", OutputFormat::kBmp, TiffCompression::kNone, true, false},
};

// Names the case in test lists (else GoogleTest prints the struct's bytes, pointers included).
void PrintTo(const Format& format, std::ostream* out) {
    *out << format.name;
}

class RowWriterTest : public ::testing::TestWithParam<Format> {
  protected:
    OutputSpec Spec(std::int64_t width, std::int64_t height, int dpiX = 720, int dpiY = 720) const {
        OutputSpec spec;
        spec.format = GetParam().format;
        spec.compression = GetParam().compression;
        spec.width = width;
        spec.height = height;
        spec.dpiX = dpiX;
        spec.dpiY = dpiY;
        return spec;
    }
    std::string Path() const { return dir_.File("out.img"); }

    fixtures::TempDir dir_;
};

// Sizes that cross the writers' internal boundaries: BMP row padding (widths 1, 2, 3, 5), TIFF
// strips and PNG bands of many rows (1000 wide), and rows wider than a PNG band or a TIFF strip
// (300,000 wide: 900 KB a row, one row a band; JPEG's widest, 65,500, for JPEG), each fed in
// uneven pieces.
struct Shape {
    std::int64_t width;
    std::int64_t height;
    std::vector<std::int64_t> pieces;
};

TEST_P(RowWriterTest, RowsReadBackAsWritten) {
    const std::int64_t wide = GetParam().format == OutputFormat::kJpeg ? 65500 : 300000;
    const Shape shapes[] = {
        {1, 1, {1}},       {2, 3, {1}},       {3, 2, {2}},
        {5, 7, {3, 1}},    {1000, 1000, {1}}, {1000, 1000, {7, 350, 1}},
        {wide, 5, {2, 1}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        const OutputSpec spec = Spec(shape.width, shape.height);
        // JPEG is checked on smooth content, where its error is small; the pattern is all edges.
        const Bytes rgb = GetParam().lossless
                              ? writer_fixtures::PatternRows(shape.width, shape.height)
                              : writer_fixtures::InterlacedRows(shape.width, shape.height);
        ASSERT_EQ(writer_fixtures::WriteAll(Path(), spec, rgb, shape.pieces), "");
        const Decoded d = writer_fixtures::Read(spec.format, Path());
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, shape.width);
        EXPECT_EQ(d.height, shape.height);
        ASSERT_EQ(d.rgb.size(), rgb.size());
        if (GetParam().lossless) {
            EXPECT_TRUE(d.rgb == rgb) << "pixels differ";
        } else {
            double sum = 0;
            int worst = 0;
            for (std::size_t i = 0; i < rgb.size(); ++i) {
                const int diff = std::abs(d.rgb[i] - rgb[i]);
                sum += diff;
                worst = std::max(worst, diff);
            }
            // Strips one or two dots wide are JPEG's hardest case; at quality 95 they stay close.
            EXPECT_LT(sum / static_cast<double>(rgb.size()), 3.5);
            EXPECT_LE(worst, 40);
        }
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"out.img"});
    }
}

// Each axis on its own, including printers whose axes differ. PNG and BMP store dots per metre,
// round(D / 0.0254): 720 -> 28346, 1440 -> 56693, 300 -> 11811, 1200 -> 47244, 1 -> 39,
// 9600 -> 377953.
TEST_P(RowWriterTest, ResolutionIsRecordedOnBothAxes) {
    struct Case {
        int dpiX, dpiY;
        std::uint32_t perMetreX, perMetreY;
    };
    const Case cases[] = {
        {720, 720, 28346, 28346},
        {1440, 720, 56693, 28346},
        {300, 1200, 11811, 47244},
        {1, 9600, 39, 377953},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpiX) + " x " + std::to_string(c.dpiY));
        const OutputSpec spec = Spec(4, 3, c.dpiX, c.dpiY);
        ASSERT_EQ(writer_fixtures::WriteAll(Path(), spec, writer_fixtures::PatternRows(4, 3)), "");
        const Decoded d = writer_fixtures::Read(spec.format, Path());
        ASSERT_TRUE(d.ok);
        switch (spec.format) {
            case OutputFormat::kTiff:
                EXPECT_EQ(d.unit, RESUNIT_INCH);
                EXPECT_EQ(d.dpiX, c.dpiX);
                EXPECT_EQ(d.dpiY, c.dpiY);
                break;
            case OutputFormat::kJpeg:
                EXPECT_EQ(d.unit, 1);  // dots per inch
                EXPECT_EQ(d.dpiX, c.dpiX);
                EXPECT_EQ(d.dpiY, c.dpiY);
                break;
            case OutputFormat::kPng:
                EXPECT_EQ(d.unit, PNG_RESOLUTION_METER);
                [[fallthrough]];
            case OutputFormat::kBmp:
                EXPECT_EQ(d.perMetreX, c.perMetreX);
                EXPECT_EQ(d.perMetreY, c.perMetreY);
                break;
        }
    }
}

// A writer dropped before Finish (the job failed or was cancelled), or one asked to finish early:
// no new file, an old file at the target untouched, nothing beside it.
TEST_P(RowWriterTest, UnfinishedWriterLeavesNothingAndKeepsTheOldFile) {
    const Bytes rgb = writer_fixtures::PatternRows(1000, 1000);
    const Bytes old = {'o', 'l', 'd'};
    for (const bool oldFile : {false, true}) {
        for (const bool finishEarly : {false, true}) {
            SCOPED_TRACE(std::string(oldFile ? "old file" : "no file") +
                         (finishEarly ? ", finished early" : ", dropped"));
            if (oldFile) {
                fixtures::WriteFile(Path(), old);
            }
            {
                std::string error;
                auto writer = OpenRowWriter(Path(), Spec(1000, 1000), error);
                ASSERT_NE(writer, nullptr) << error;
                ASSERT_TRUE(writer->WriteRows(rgb.data(), 600));
                if (finishEarly) {
                    EXPECT_FALSE(writer->Finish());
                    EXPECT_NE(writer->Error().find("600 of 1000 rows"), std::string::npos)
                        << writer->Error();
                }
            }
            if (oldFile) {
                EXPECT_EQ(fixtures::ReadFile(Path()), old);
                EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"out.img"});
                ::unlink(Path().c_str());
            } else {
                EXPECT_TRUE(dir_.Entries().empty());
            }
        }
    }
}

TEST_P(RowWriterTest, MoreRowsThanTheImageHasAreRefused) {
    const Bytes rgb = writer_fixtures::PatternRows(4, 4);
    std::string error;
    auto writer = OpenRowWriter(Path(), Spec(4, 3), error);
    ASSERT_NE(writer, nullptr) << error;
    EXPECT_FALSE(writer->WriteRows(rgb.data(), 4));
    EXPECT_NE(writer->Error().find("more rows"), std::string::npos) << writer->Error();
    EXPECT_FALSE(writer->Finish());
}

// An unwritable place fails when the writer is opened, saying where and why.
TEST_P(RowWriterTest, UnwritablePlaceFailsWithTheReason) {
    struct Case {
        std::string path;
        const char* reason;
    };
    ASSERT_EQ(::mkdir(dir_.File("folder").c_str(), 0755), 0);
    const Case cases[] = {
        {dir_.File("missing/out.img"), "No such file or directory"},
        {dir_.File("folder"), "folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(OpenRowWriter(c.path, Spec(4, 3), error), nullptr);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"folder"});
}

// The disk fills up while the rows go in: the writer fails (when opened, on a row, or at Finish),
// says why, keeps the old file and leaves nothing else. Two ways to fill it, each in a child
// process: a 64 KiB tmpfs mounted in a mount namespace of the child's own (needs the right to
// mount; skipped without it), and a file-size limit (every write past 64 KiB fails with EFBIG).
enum class Fill { kTmpfs, kFileSizeLimit };

int WriteOnFullDisk(const std::string& dir, const OutputSpec& spec, Fill fill) {
    if (fill == Fill::kTmpfs) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return 77;
        }
    } else {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string path = dir + "/out.img";
    const Bytes old = {'o', 'l', 'd'};
    fixtures::WriteFile(path, old);
    const Bytes rgb = writer_fixtures::InterlacedRows(spec.width, spec.height);
    const std::string error = writer_fixtures::WriteAll(path, spec, rgb, {16});
    const char* reason = fill == Fill::kTmpfs ? std::strerror(ENOSPC) : std::strerror(EFBIG);
    if (error.empty()) {
        return 1;  // it claims to have written the file
    }
    if (error.find(reason) == std::string::npos || error.find(path) == std::string::npos) {
        std::fprintf(stderr, "error without the reason: %s\n", error.c_str());
        return 2;
    }
    if (fixtures::ReadFile(path) != old) {
        return 3;
    }
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    return entries == 1 ? 0 : 4;
}

TEST_P(RowWriterTest, FullDiskFailsCleanly) {
    // 600 x 400 dots: 720 KB raw, far more than fits even compressed.
    for (const Fill fill : {Fill::kTmpfs, Fill::kFileSizeLimit}) {
        SCOPED_TRACE(fill == Fill::kTmpfs ? "tmpfs" : "file-size limit");
        const std::string dir = dir_.File(fill == Fill::kTmpfs ? "tmpfs" : "limited");
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        const int result =
            fixtures::RunInChild([&] { return WriteOnFullDisk(dir, Spec(600, 400), fill); });
        if (result == 77) {
            std::printf("no tmpfs can be mounted here: the file-size limit case stands alone\n");
            continue;
        }
        EXPECT_EQ(result, 0) << "1: no failure, 2: no reason, 3: old file changed, 4: files left";
    }
}

// A FIFO as the output (what `-o /dev/stdout` into a pipe is): the formats written front to back
// stream into it the very bytes they write to a file; TIFF and BMP, which go back to earlier
// offsets, are refused at once with the reason. The test holds the FIFO's read end open from the
// start, so that no open waits, and drains it until the writer is done.
TEST_P(RowWriterTest, FifoIsStreamedIntoOrRefusedWithTheReason) {
    const OutputSpec spec = Spec(40, 30);
    const Bytes rgb = writer_fixtures::InterlacedRows(spec.width, spec.height);
    ASSERT_EQ(writer_fixtures::WriteAll(Path(), spec, rgb, {7}), "");
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    std::atomic<bool> written{false};
    Bytes streamed;
    std::thread reader([&] {
        std::uint8_t buffer[4096];
        for (;;) {
            const bool last = written.load();
            const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
            if (got > 0) {
                streamed.insert(streamed.end(), buffer, buffer + got);
            } else if (last) {
                return;
            } else {
                pollfd wait = {readEnd, POLLIN, 0};
                ::poll(&wait, 1, 10);
            }
        }
    });
    const std::string error = writer_fixtures::WriteAll(fifo, spec, rgb, {7});
    written = true;
    reader.join();
    ::close(readEnd);
    if (GetParam().streams) {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(streamed == fixtures::ReadFile(Path()));
    } else {
        EXPECT_NE(error.find("only to a regular file"), std::string::npos) << error;
        EXPECT_TRUE(streamed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RowWriterTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
