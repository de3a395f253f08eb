// What the export knows of its file before writing it: the size each format's writer will make,
// to its headers where the format is uncompressed, and the free space of the output's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "printready/export_plan.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace printready;

TEST(ExportPlan, UncompressedFilesAreTheSizeForetoldAndCompressedOnesAreCounted) {
    struct Case {
        OutputFormat format;
        TiffCompression compression;
        bool compressed;
    };
    const Case cases[] = {
        {OutputFormat::kBmp, TiffCompression::kNone, false},
        {OutputFormat::kTiff, TiffCompression::kNone, false},
        {OutputFormat::kTiff, TiffCompression::kDeflate, true},
        {OutputFormat::kTiff, TiffCompression::kLzw, true},
        {OutputFormat::kPng, TiffCompression::kNone, true},
        {OutputFormat::kJpeg, TiffCompression::kNone, true},
    };
    fixtures::TempDir dir;
    for (const Case& c : cases) {
        // An odd width, so that BMP rows are padded.
        OutputSpec spec;
        spec.format = c.format;
        spec.compression = c.compression;
        spec.width = 301;
        spec.height = 250;
        spec.dpiX = spec.dpiY = 300;
        const OutputFileSize size = EstimateOutputFile(spec);
        EXPECT_EQ(size.compressed, c.compressed);
        const std::string path = dir.File("out.") + std::to_string(static_cast<int>(c.format)) +
                                 std::to_string(static_cast<int>(c.compression));
        std::string error;
        std::unique_ptr<RowWriter> writer = OpenRowWriter(path, spec, error);
        ASSERT_NE(writer, nullptr) << error;
        std::vector<std::uint8_t> row(3 * spec.width);
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<std::uint8_t>(i * 7);
        }
        for (int y = 0; y < spec.height; ++y) {
            ASSERT_TRUE(writer->WriteRows(row.data(), 1)) << writer->Error();
        }
        ASSERT_TRUE(writer->Finish()) << writer->Error();
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        const auto actual = static_cast<std::uint64_t>(info.st_size);
        if (c.compressed) {
            // The dots before compression.
            EXPECT_EQ(size.bytes, 3u * 301 * 250);
        } else {
            // Foretold to the headers: never less than the file, at most a few KiB more.
            EXPECT_GE(size.bytes, actual) << path;
            EXPECT_LE(size.bytes, actual + 8192) << path;
        }
    }
    // A BMP's size is exact: 54 bytes of headers, rows of 904 bytes.
    OutputSpec bmp;
    bmp.format = OutputFormat::kBmp;
    bmp.width = 301;
    bmp.height = 250;
    EXPECT_EQ(EstimateOutputFile(bmp).bytes, 54u + 904 * 250);
}

TEST(ExportPlan, FreeSpaceOfTheOutputsFolder) {
    fixtures::TempDir dir;
    const std::optional<std::uint64_t> free = FreeBytesFor(dir.File("print.tif"));
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(FreeBytesFor(dir.File("missing/print.tif")).has_value());
}

}  // namespace
