// The table of image formats: names and extensions to formats, the Save As dialog's entries, and
// WriteImageFile choosing the codec's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/resources.h"
#include "fixtures.h"
#include "image/bmp_codec.h"
#include "image/image_file.h"
#include "image/image_formats.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

using fixtures::Bytes;
using fixtures::ImagePtr;
using fixtures::TempDir;

namespace {

// The cases show the format is read from the text after the last dot of the last path component,
// in any case: "dir.png/out" names nothing because its dot sits in a directory, "out." and "out"
// name nothing, and ".png" on its own still counts as PNG.
TEST(ImageFormats, ExtensionsNameTheirFormatInAnyCase) {
    const struct {
        const char* path;
        ImageFormat expected;
    } cases[] = {
        {"out.bmp", ImageFormat::kBmp},   {"out.BMP", ImageFormat::kBmp},
        {"out.png", ImageFormat::kPng},   {"out.jpg", ImageFormat::kJpeg},
        {"out.JPeg", ImageFormat::kJpeg}, {"out.tif", ImageFormat::kTiff},
        {"out.TIFF", ImageFormat::kTiff}, {"dir/prints.v2/out.png", ImageFormat::kPng},
        {".png", ImageFormat::kPng},      {"out.gif", ImageFormat::kNone},
        {"out.jpgx", ImageFormat::kNone}, {"out.", ImageFormat::kNone},
        {"out", ImageFormat::kNone},      {"dir.png/out", ImageFormat::kNone},
        {"", ImageFormat::kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageFormatOfPath(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(ImageFormatNamed("JPEG"), ImageFormat::kJpeg);
    EXPECT_EQ(ImageFormatNamed("tiff"), ImageFormat::kTiff);
    // The name is five characters with a NUL after "png", so expecting kNone shows the lookup
    // compares the whole string, not just the text up to the NUL.
    EXPECT_EQ(ImageFormatNamed(std::string("png\0x", 5)), ImageFormat::kNone);
    EXPECT_STREQ(ImageFormatName(ImageFormat::kJpeg), "JPEG");
    EXPECT_STREQ(ImageFormatName(ImageFormat::kNone), "");
}

// The entries of the dialog's filter text, in order, are the table's save entries: the filter
// index the dialog returns is the format written, and its patterns are the format's extensions.
TEST(ImageFormats, SaveFilterEntriesMatchTheDialogText) {
    std::vector<std::string> fields;
    const std::string filter = txt::kSaveFilter;
    // The filter text is fields split by '|', each entry a description followed by its patterns;
    // the loop stops at an empty field (the closing "||") or when no further bar is found, so text
    // after the last bar is never collected.
    for (std::size_t start = 0; start < filter.size();) {
        const std::size_t bar = filter.find('|', start);
        if (bar == start || bar == std::string::npos) {
            break;  // "||" ends the list
        }
        fields.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // Fields must come in description and pattern pairs, so three entries mean six fields.
    ASSERT_EQ(fields.size() % 2, 0u) << filter;
    const int entries = static_cast<int>(fields.size() / 2);
    ASSERT_EQ(entries, 3);
    // Dialog filter indexes start at 1, so entry 1's patterns are fields[1] and entry 3's are
    // fields[5], which is where 2 * index - 1 comes from.
    for (int index = 1; index <= entries; ++index) {
        const ImageFormatInfo* info = FindImageFormat(ImageFormatOfSaveFilter(index));
        ASSERT_NE(info, nullptr) << "entry " << index;
        EXPECT_EQ(info->saveFilterIndex, index);
        EXPECT_NE(info->write, nullptr) << info->name;
        EXPECT_EQ(fields[2 * index - 1], info->saveFilterPatterns) << info->name;
        // The expected patterns are rebuilt from the first one or two extensions: extensions "a"
        // and "b" give "*.a; *.b", and a null second slot leaves just "*.a".
        std::string patterns = std::string("*.") + info->extensions[0];
        if (info->extensions[1] != nullptr) {
            patterns += std::string("; *.") + info->extensions[1];
        }
        EXPECT_EQ(patterns, info->saveFilterPatterns) << info->name;
    }
    EXPECT_EQ(ImageFormatOfSaveFilter(kImageFormats[0].saveFilterIndex), ImageFormat::kBmp);
    // Index 0, a negative index and one past the last entry all lie outside the dialog's range and
    // must map to no format.
    for (const int index : {0, -1, entries + 1}) {
        EXPECT_EQ(ImageFormatOfSaveFilter(index), ImageFormat::kNone) << index;
    }
}

// The open dialog's image entry lists exactly the extensions of the formats this layer reads.
TEST(ImageFormats, OpenFilterListsTheReadableExtensions) {
    const std::string filter = txt::kOpenFilter;
    const std::size_t first = filter.find('|');
    ASSERT_NE(first, std::string::npos) << filter;
    std::set<std::string> listed;
    // Takes the text between the first and second '|', which is the pattern field of the open
    // dialog's first entry.
    const std::string patterns = filter.substr(first + 1, filter.find('|', first + 1) - first - 1);
    for (std::size_t start = 0; start < patterns.size();) {
        // Patterns are split on "; "; std::min turns npos into the string's size so the last
        // pattern runs to the end, and start then passes the size, which ends the loop.
        const std::size_t end = std::min(patterns.find("; ", start), patterns.size());
        listed.insert(patterns.substr(start, end - start));
        start = end + 2;
    }
    std::set<std::string> readable;
    for (const ImageFormatInfo& info : kImageFormats) {
        for (const char* extension : info.extensions) {
            // Only formats with a reader contribute, and unused extension slots are null, so they
            // are skipped.
            if (info.read != nullptr && extension != nullptr) {
                readable.insert(std::string("*.") + extension);
            }
        }
    }
    EXPECT_EQ(listed, readable) << patterns;
    EXPECT_EQ(readable.size(), 4u);
}

// Each format written through WriteImageFile is the file its codec's writer makes from the same
// raster and size, and reads back as that format at the raster's size.
TEST(ImageFormats, WriteImageFileUsesTheFormatsWriter) {
    using Writer = bool (*)(const std::uint8_t*, const std::uint8_t*, const std::string&,
                            PhysicalSize, std::string&);
    const struct {
        ImageFormat format;
        Writer writer;
        bool lossless;
    } cases[] = {
        {ImageFormat::kBmp, WriteBmpFile, true},
        {ImageFormat::kPng, WritePngFile, true},
        {ImageFormat::kJpeg, WriteJpegFile, false},
    };
    TempDir dir;
    ImagePtr image(fixtures::MakePatternImage(21, 13));
    const PhysicalSize size{2100, 1300};
    for (const auto& c : cases) {
        SCOPED_TRACE(ImageFormatName(c.format));
        const std::string path = dir.File("through-table");
        const std::string direct = dir.File("direct");
        std::string error;
        ASSERT_TRUE(
            WriteImageFile(c.format, image->InfoHeader(), image->Pixels(), path, size, error))
            << error;
        ASSERT_TRUE(c.writer(image->InfoHeader(), image->Pixels(), direct, size, error)) << error;
        // Equal bytes show the table dispatch adds nothing to what the codec's own writer makes
        // from the same raster and physical size.
        EXPECT_EQ(fixtures::ReadFile(path), fixtures::ReadFile(direct));

        EXPECT_EQ(ImageFileFormat(path), c.format);
        ImageReport report;
        ImagePtr back(ReadImageFile(path, {}, report));
        ASSERT_NE(back, nullptr) << report.reason;
        EXPECT_EQ(back->Width(), 21);
        EXPECT_EQ(back->Height(), 13);
        // JPEG is lossy, so only BMP and PNG compare pixels; 13 rows of Stride bytes each are
        // compared, padding at row ends included.
        if (c.lossless) {
            EXPECT_EQ(Bytes(back->Pixels(), back->Pixels() + 13 * back->Stride()),
                      Bytes(image->Pixels(), image->Pixels() + 13 * image->Stride()));
        }
    }
}

TEST(ImageFormats, WriteImageFileRefusesFormatsWithoutAnImageWriter) {
    TempDir dir;
    ImagePtr image(fixtures::MakePatternImage(4, 4));
    // TIFF is named in the table but has no image writer; both it and kNone must fail, give a
    // message, and leave no file behind at the path.
    for (const ImageFormat format : {ImageFormat::kTiff, ImageFormat::kNone}) {
        const std::string path = dir.File("refused");
        std::string error;
        EXPECT_FALSE(WriteImageFile(format, image->InfoHeader(), image->Pixels(), path, {}, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fixtures::Exists(path));
    }
}

}  // namespace
