// Every file of the public BMP suite (tests/data/bmpsuite) through ReadBmpFile and
// LoadImageFile. Files that load are compared pixel for pixel with Qt's BMP decoder, an
// independent implementation; files with an undecoded bit count must come out all black; the
// compressed, bit-field, malformed and foreign files must be refused without a crash.
//
// Choices where the format leaves room:
// - g/pal8topdown.bmp (negative height) loads upright.
// - OS/2 files with the 12-byte core header, and q/pal8os2v2-16.bmp with a 16-byte header, are
//   refused: their headers do not hold the 40-byte fields the reader needs.
// - b/badheadersize.bmp (biSize 66, inside the header region) loads; its colour table is found
//   66 bytes after offset 14, where this file keeps it.
// - b/pal8badindex.bmp loads; indices beyond the colour table the file holds read as black.
// - b/badwidth.bmp (negative width) and b/reallybig.bmp (a block over 4 GiB) are refused.
// - b/shortfile.bmp loads; its complete rows match g/pal1.bmp, of which it is a truncated copy,
//   and the rows it does not supply are black.
//
// Qt refuses a few files whose only fault is a header field this reader ignores (planes, the
// colour count, the header size, an oversized table). Each of them is compared with Qt's decode of
// the good file it was made from, after checking that both hold the same pixel bytes and colours.
// Qt widens 5-bit channels by shifting (31 gives 248); this reader spans the full range (31 gives
// 255), so for 16-bit files Qt's 5-bit value is taken and widened the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "fixtures.h"
#include "image/bmp_codec.h"
#include "image/image_slot.h"

#ifdef TAVELIN_HAVE_QT
#include <QImage>
#include <QImageReader>
#include <QString>
#endif

using fixtures::Bgr;
using fixtures::ImagePtr;
using fixtures::PixelAt;

namespace {

namespace fs = std::filesystem;

enum class Outcome {
    kMatchesQt,  // loads and equals Qt's decode; rows a short file lacks are black
    kAllBlack,   // loads as an all-black picture of the stated size
    kRefused,
};

struct Expectation {
    Outcome outcome;
    const char* sameAs = nullptr;  // the good file whose Qt decode serves as the reference
};

const std::map<std::string, Expectation>& Expectations() {
    static const std::map<std::string, Expectation> table = {
        // Good files.
        {"g/pal1.bmp", {Outcome::kMatchesQt}},
        {"g/pal1bg.bmp", {Outcome::kMatchesQt}},
        {"g/pal1wb.bmp", {Outcome::kMatchesQt}},
        {"g/pal4.bmp", {Outcome::kMatchesQt}},
        {"g/pal4gs.bmp", {Outcome::kMatchesQt}},
        {"g/pal8-0.bmp", {Outcome::kMatchesQt}},
        {"g/pal8.bmp", {Outcome::kMatchesQt}},
        {"g/pal8gs.bmp", {Outcome::kMatchesQt}},
        {"g/pal8nonsquare.bmp", {Outcome::kMatchesQt}},
        {"g/pal8topdown.bmp", {Outcome::kMatchesQt}},
        {"g/pal8v4.bmp", {Outcome::kMatchesQt}},
        {"g/pal8v5.bmp", {Outcome::kMatchesQt}},
        {"g/pal8w124.bmp", {Outcome::kMatchesQt}},
        {"g/pal8w125.bmp", {Outcome::kMatchesQt}},
        {"g/pal8w126.bmp", {Outcome::kMatchesQt}},
        {"g/rgb16.bmp", {Outcome::kMatchesQt}},
        {"g/rgb24.bmp", {Outcome::kMatchesQt}},
        {"g/rgb24pal.bmp", {Outcome::kMatchesQt}},
        {"g/rgb32.bmp", {Outcome::kMatchesQt}},
        {"g/pal4rle.bmp", {Outcome::kRefused}},
        {"g/pal8rle.bmp", {Outcome::kRefused}},
        {"g/pal8os2.bmp", {Outcome::kRefused}},
        {"g/rgb16-565.bmp", {Outcome::kRefused}},
        {"g/rgb16-565pal.bmp", {Outcome::kRefused}},
        {"g/rgb16bfdef.bmp", {Outcome::kRefused}},
        {"g/rgb32bf.bmp", {Outcome::kRefused}},
        {"g/rgb32bfdef.bmp", {Outcome::kRefused}},
        // Questionable files.
        {"q/pal1p1.bmp", {Outcome::kMatchesQt}},
        {"q/pal8offs.bmp", {Outcome::kMatchesQt}},
        {"q/pal8os2v2-40sz.bmp", {Outcome::kMatchesQt}},
        {"q/pal8os2v2-sz.bmp", {Outcome::kMatchesQt}},
        {"q/pal8os2v2.bmp", {Outcome::kMatchesQt}},
        {"q/pal8oversizepal.bmp", {Outcome::kMatchesQt, "g/pal8.bmp"}},
        {"q/rgb16faketrns.bmp", {Outcome::kMatchesQt}},
        {"q/rgb24largepal.bmp", {Outcome::kMatchesQt}},
        {"q/rgb24lprof.bmp", {Outcome::kMatchesQt}},
        {"q/rgb24prof.bmp", {Outcome::kMatchesQt}},
        {"q/rgb24prof2.bmp", {Outcome::kMatchesQt}},
        {"q/rgb32fakealpha.bmp", {Outcome::kMatchesQt}},
        {"q/pal2.bmp", {Outcome::kAllBlack}},
        {"q/pal2color.bmp", {Outcome::kAllBlack}},
        {"q/rgba64.bmp", {Outcome::kAllBlack}},
        {"q/pal1huffmsb.bmp", {Outcome::kRefused}},
        {"q/pal4rlecut.bmp", {Outcome::kRefused}},
        {"q/pal4rletrns.bmp", {Outcome::kRefused}},
        {"q/pal8os2-hs.bmp", {Outcome::kRefused}},
        {"q/pal8os2-sz.bmp", {Outcome::kRefused}},
        {"q/pal8os2sp.bmp", {Outcome::kRefused}},
        {"q/pal8os2v2-16.bmp", {Outcome::kRefused}},
        {"q/pal8rlecut.bmp", {Outcome::kRefused}},
        {"q/pal8rletrns.bmp", {Outcome::kRefused}},
        {"q/rgb16-231.bmp", {Outcome::kRefused}},
        {"q/rgb16-3103.bmp", {Outcome::kRefused}},
        {"q/rgb24jpeg.bmp", {Outcome::kRefused}},
        {"q/rgb24png.bmp", {Outcome::kRefused}},
        {"q/rgb24rle24.bmp", {Outcome::kRefused}},
        {"q/rgb32-111110.bmp", {Outcome::kRefused}},
        {"q/rgb32-7187.bmp", {Outcome::kRefused}},
        {"q/rgb32-xbgr.bmp", {Outcome::kRefused}},
        {"q/rgb32h52.bmp", {Outcome::kRefused}},
        {"q/rgba16-1924.bmp", {Outcome::kRefused}},
        {"q/rgba16-4444.bmp", {Outcome::kRefused}},
        {"q/rgba16-5551.bmp", {Outcome::kRefused}},
        {"q/rgba32-1.bmp", {Outcome::kRefused}},
        {"q/rgba32-1010102.bmp", {Outcome::kRefused}},
        {"q/rgba32-2.bmp", {Outcome::kRefused}},
        {"q/rgba32-61754.bmp", {Outcome::kRefused}},
        {"q/rgba32-81284.bmp", {Outcome::kRefused}},
        {"q/rgba32abf.bmp", {Outcome::kRefused}},
        {"q/rgba32h56.bmp", {Outcome::kRefused}},
        // Bad files: fields the reader ignores, and files that must fail cleanly.
        {"b/baddens1.bmp", {Outcome::kMatchesQt}},
        {"b/baddens2.bmp", {Outcome::kMatchesQt}},
        {"b/badfilesize.bmp", {Outcome::kMatchesQt}},
        {"b/badbitssize.bmp", {Outcome::kMatchesQt}},
        {"b/badplanes.bmp", {Outcome::kMatchesQt, "g/pal1.bmp"}},
        {"b/badpalettesize.bmp", {Outcome::kMatchesQt, "g/pal8.bmp"}},
        {"b/badheadersize.bmp", {Outcome::kMatchesQt, "g/pal1.bmp"}},
        {"b/pal8badindex.bmp", {Outcome::kMatchesQt}},
        {"b/badbitcount.bmp", {Outcome::kAllBlack}},
        {"b/shortfile.bmp", {Outcome::kMatchesQt, "g/pal1.bmp"}},
        {"b/badrle.bmp", {Outcome::kRefused}},
        {"b/badrle4.bmp", {Outcome::kRefused}},
        {"b/badrle4bis.bmp", {Outcome::kRefused}},
        {"b/badrle4ter.bmp", {Outcome::kRefused}},
        {"b/badrlebis.bmp", {Outcome::kRefused}},
        {"b/badrleter.bmp", {Outcome::kRefused}},
        {"b/badwidth.bmp", {Outcome::kRefused}},
        {"b/reallybig.bmp", {Outcome::kRefused}},
        {"b/rgb16-880.bmp", {Outcome::kRefused}},
        {"b/rletopdown.bmp", {Outcome::kRefused}},
        // Another container: the probe already says no.
        {"x/ba-bm.bmp", {Outcome::kRefused}},
    };
    return table;
}

std::string SuiteDir() {
    return std::string(TAVELIN_TEST_DATA_DIR) + "/bmpsuite";
}

// A missing file is caught by the comparison of the folder with the table below and by the test
// of that file; a missing folder stops every test here.
#define ASSERT_SUITE_PRESENT() \
    ASSERT_TRUE(fs::is_directory(SuiteDir())) << "BMP suite not found at " << SuiteDir()

TEST(BmpSuite, EveryFileOfTheSuiteHasAnExpectation) {
    ASSERT_SUITE_PRESENT();
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(SuiteDir())) {
        if (entry.path().extension() == ".bmp") {
            found.insert(fs::relative(entry.path(), SuiteDir()).generic_string());
        }
    }
    std::set<std::string> listed;
    for (const auto& [name, outcome] : Expectations()) {
        listed.insert(name);
    }
    EXPECT_EQ(found, listed);
}

#ifdef TAVELIN_HAVE_QT
// Qt's decode of the file as blue, green, red at picture row y (0 the top). Indices that Qt's
// colour table does not hold are read as black, as this reader reads them.
class QtReference {
  public:
    explicit QtReference(const std::string& path) {
        QImageReader reader(QString::fromStdString(path));
        image_ = reader.read();
        error_ = reader.errorString().toStdString();
    }
    bool ok() const { return !image_.isNull(); }
    const std::string& error() const { return error_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Bgr At(int x, int y) const {
        if (image_.format() == QImage::Format_Indexed8 || image_.format() == QImage::Format_Mono ||
            image_.format() == QImage::Format_MonoLSB) {
            if (image_.pixelIndex(x, y) >= image_.colorCount()) {
                return {0, 0, 0};
            }
        }
        const QRgb rgb = image_.pixel(x, y);
        return {static_cast<std::uint8_t>(qBlue(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                static_cast<std::uint8_t>(qRed(rgb))};
    }

  private:
    QImage image_;
    std::string error_;
};
#endif

// The parts of a BMP file that decide its pixels.
struct FileParts {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: top-down
    unsigned bitCount = 0;
    fixtures::Bytes table;   // from 14 + biSize to the pixels
    fixtures::Bytes pixels;  // from bfOffBits to the end
};

FileParts Parse(const fixtures::Bytes& file) {
    FileParts parts;
    const std::uint32_t offset = fixtures::GetLE32(file, 10);
    const std::uint32_t infoSize = fixtures::GetLE32(file, 14);
    parts.width = static_cast<std::int32_t>(fixtures::GetLE32(file, 18));
    parts.height = static_cast<std::int32_t>(fixtures::GetLE32(file, 22));
    parts.bitCount = file.at(28) | (file.at(29) << 8);
    parts.table.assign(file.begin() + 14 + infoSize, file.begin() + offset);
    parts.pixels.assign(file.begin() + offset, file.end());
    return parts;
}

std::uint8_t Widen5(std::uint8_t shifted) {
    const unsigned v = shifted >> 3;
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

class BmpSuiteFile : public ::testing::TestWithParam<std::string> {};

TEST_P(BmpSuiteFile, HasTheExpectedOutcome) {
    ASSERT_SUITE_PRESENT();
    const std::string name = GetParam();
    const std::string path = SuiteDir() + "/" + name;
    ASSERT_TRUE(fs::exists(path)) << path;
    const Expectation expectation = Expectations().at(name);

    // The load dispatch agrees with the reader: a file the BMP probe claims goes nowhere else.
    ImageSlot slot;
    const bool loaded = slot.LoadImageFile(path);
    ImagePtr image(ReadBmpFile(path));
    EXPECT_EQ(loaded, image != nullptr);
    EXPECT_EQ(loaded, expectation.outcome != Outcome::kRefused);
    if (expectation.outcome == Outcome::kRefused || image == nullptr) {
        return;
    }

    const FileParts parts = Parse(fixtures::ReadFile(path));
    const std::int32_t height = parts.height < 0 ? -parts.height : parts.height;
    ASSERT_EQ(image->Width(), parts.width);
    ASSERT_EQ(image->Height(), height);
    ASSERT_EQ(slot.image->FileSize(), image->FileSize());
    EXPECT_EQ(0, std::memcmp(slot.image->Pixels(), image->Pixels(),
                             std::size_t{image->Stride()} * height));

    if (expectation.outcome == Outcome::kAllBlack) {
        int coloured = 0;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < parts.width; ++x) {
                coloured += PixelAt(image.get(), x, y) != Bgr{0, 0, 0};
            }
        }
        EXPECT_EQ(coloured, 0);
        return;
    }

    // Rows wholly present in the file, counted in file order.
    const std::size_t stride = fixtures::BmpStride(parts.width, static_cast<int>(parts.bitCount));
    const std::int32_t wholeRows =
        static_cast<std::int32_t>(std::min<std::size_t>(parts.pixels.size() / stride, height));
    ASSERT_GT(wholeRows, 0);

    std::string referencePath = path;
    if (expectation.sameAs != nullptr) {
        // Only a file with the same pixel bytes and colours can stand in.
        referencePath = SuiteDir() + "/" + expectation.sameAs;
        const FileParts good = Parse(fixtures::ReadFile(referencePath));
        ASSERT_EQ(good.width, parts.width);
        ASSERT_EQ(good.height, parts.height);
        ASSERT_EQ(good.bitCount, parts.bitCount);
        ASSERT_LE(parts.pixels.size(), good.pixels.size());
        ASSERT_TRUE(std::equal(parts.pixels.begin(), parts.pixels.end(), good.pixels.begin()));
        const std::size_t used = std::min<std::size_t>(4u << parts.bitCount, good.table.size());
        ASSERT_GE(parts.table.size(), used);
        ASSERT_TRUE(std::equal(good.table.begin(), good.table.begin() + used, parts.table.begin()));
    }

#ifdef TAVELIN_HAVE_QT
    const QtReference reference(referencePath);
    ASSERT_TRUE(reference.ok()) << "Qt cannot read " << referencePath << ": " << reference.error();
    ASSERT_EQ(reference.width(), parts.width);
    ASSERT_EQ(reference.height(), height);
    int mismatches = 0;
    for (std::int32_t y = 0; y < height; ++y) {  // y counts picture rows from the top
        const std::int32_t stored = height - 1 - y;
        const std::int32_t fileRow = parts.height < 0 ? y : stored;
        for (std::int32_t x = 0; x < parts.width; ++x) {
            Bgr expected = fileRow < wholeRows ? reference.At(x, y) : Bgr{0, 0, 0};
            if (parts.bitCount == 16) {
                expected = {Widen5(expected.b), Widen5(expected.g), Widen5(expected.r)};
            }
            const Bgr actual = PixelAt(image.get(), x, stored);
            if (actual != expected && ++mismatches <= 5) {
                ADD_FAILURE() << name << " at x " << x << ", y " << y << ": " << actual
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << name;
#else
    GTEST_SKIP() << "built without Qt: " << name << " loads, pixels not compared";
#endif
}

std::vector<std::string> SuiteNames() {
    std::vector<std::string> names;
    for (const auto& [name, outcome] : Expectations()) {
        names.push_back(name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpSuiteFile, ::testing::ValuesIn(SuiteNames()), [](const auto& info) {
        std::string id = info.param;
        std::replace_if(
            id.begin(), id.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return id;
    });

}  // namespace
