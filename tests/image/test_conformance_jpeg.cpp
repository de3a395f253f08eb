// The JPEG reader over the JPEG samples in tests/data/jpeg: the files that should load
// equal the library's plain decode exactly and Qt's JPEG reader within a small tolerance, and the
// integer-DCT file stays close to its uncompressed source; the 12-bit file and the Exif-first
// CMYK file are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_slot.h"
#include "image/jpeg_codec.h"
#include "jpeg_fixtures.h"

#ifdef TAVELIN_HAVE_QT
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#endif

using fixtures::Rgb;

namespace {

std::string SuiteDir() {
    return std::string(TAVELIN_TEST_DATA_DIR) + "/jpeg";
}

std::string SuiteFile(const std::string& name) {
    return SuiteDir() + "/" + name;
}

// Every file the tests read. A refused file that is missing would pass as refused, so each test
// first checks that all of them are there.
const char* const kSuite[] = {"testorig.jpg",    "testimgint.jpg",      "testimgp.jpg",
                              "testimggray.jpg", "testimgcrop.jpg",     "testimgari.jpg",
                              "testorig12.jpg",  "pil_sample_cmyk.jpg", "testorig.ppm"};

std::string MissingFiles() {
    std::string missing;
    for (const char* name : kSuite) {
        if (!std::ifstream(SuiteFile(name), std::ios::binary).good()) {
            missing += std::string(" ") + name;
        }
    }
    return missing;
}

#define ASSERT_SUITE_PRESENT() \
    ASSERT_EQ(MissingFiles(), "") << "JPEG samples missing from " << SuiteDir()

// Loads through the same road as the application: probes, then the reader.
bool Load(const std::string& name, Rgb* out) {
    return fixtures::LoadRgb(SuiteFile(name), out);
}

// What `djpeg -ppm` gives: the library's decode to R, G, B with its default settings.
bool PlainDecode(const std::string& path, Rgb* out) {
    try {
        const fixtures::PlainJpeg decoded = fixtures::DecodeJpeg(fixtures::ReadFile(path));
        *out = decoded;
        return !decoded.finishFailed;
    } catch (const fixtures::LibraryError&) {
        return false;
    }
}

// The P6 file with 8-bit samples that the integer-DCT sample was encoded from.
bool ReadPpm(const std::string& path, Rgb* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> out->width >> out->height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || !in) {
        return false;
    }
    out->samples.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    in.read(reinterpret_cast<char*>(out->samples.data()),
            static_cast<std::streamsize>(out->samples.size()));
    return static_cast<bool>(in);
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference Compare(const Rgb& a, const Rgb& b) {
    Difference d;
    long total = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const int delta = std::abs(a.samples[i] - b.samples[i]);
        d.largest = std::max(d.largest, delta);
        total += delta;
    }
    d.mean = a.samples.empty() ? 0 : static_cast<double>(total) / a.samples.size();
    return d;
}

const char* const kLoadable[] = {"testorig.jpg",    "testimgint.jpg",  "testimgp.jpg",
                                 "testimggray.jpg", "testimgcrop.jpg", "testimgari.jpg"};

// Every loadable sample gives exactly the library's own R, G, B decode: upright, channels in
// place, and (with libjpeg-turbo) the B, G, R output the reader asks for carries the same values.
TEST(JpegSamples, LoadableFilesEqualThePlainDecode) {
    ASSERT_SUITE_PRESENT();
    for (const char* name : kLoadable) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsJpegFile(SuiteFile(name)));
        Rgb ours, plain;
        ASSERT_TRUE(Load(name, &ours));
        ASSERT_TRUE(PlainDecode(SuiteFile(name), &plain));
        ASSERT_EQ(ours.width, plain.width);
        ASSERT_EQ(ours.height, plain.height);
        EXPECT_EQ(Compare(ours, plain).largest, 0);
    }
}

TEST(JpegSamples, SizesGreyAndProgressive) {
    ASSERT_SUITE_PRESENT();
    Rgb orig, crop, grey, integer, progressive, arithmetic;
    ASSERT_TRUE(Load("testorig.jpg", &orig));
    ASSERT_TRUE(Load("testimgcrop.jpg", &crop));
    ASSERT_TRUE(Load("testimggray.jpg", &grey));
    ASSERT_TRUE(Load("testimgint.jpg", &integer));
    ASSERT_TRUE(Load("testimgp.jpg", &progressive));
    ASSERT_TRUE(Load("testimgari.jpg", &arithmetic));  // libjpeg-turbo decodes arithmetic coding
    EXPECT_EQ(orig.width, 227);
    EXPECT_EQ(orig.height, 149);
    EXPECT_EQ(crop.width, 124);
    EXPECT_EQ(crop.height, 92);
    ASSERT_EQ(grey.width, 227);
    for (std::size_t i = 0; i < grey.samples.size(); i += 3) {
        ASSERT_EQ(grey.samples[i], grey.samples[i + 1]) << "pixel " << i / 3;
        ASSERT_EQ(grey.samples[i + 1], grey.samples[i + 2]) << "pixel " << i / 3;
    }
    // The progressive and the arithmetic-coded samples hold the coefficients of the baseline
    // integer-DCT one in another coding: they load as exactly the same picture.
    for (const Rgb* other : {&progressive, &arithmetic}) {
        ASSERT_EQ(other->width, integer.width);
        ASSERT_EQ(other->height, integer.height);
        EXPECT_EQ(Compare(*other, integer).largest, 0);
    }
}

// An independent check of the picture itself: the integer-DCT sample against the uncompressed
// picture it was made from (quality 75: within a level or two on average).
TEST(JpegSamples, IntegerDctSampleIsCloseToItsSource) {
    ASSERT_SUITE_PRESENT();
    Rgb decoded, source;
    ASSERT_TRUE(Load("testimgint.jpg", &decoded));
    ASSERT_TRUE(ReadPpm(SuiteFile("testorig.ppm"), &source));
    ASSERT_EQ(decoded.width, source.width);
    ASSERT_EQ(decoded.height, source.height);
    const Difference d = Compare(decoded, source);
    EXPECT_LE(d.mean, 2.0);
    std::printf("testimgint.jpg against testorig.ppm: mean %.2f, largest %d\n", d.mean, d.largest);
}

TEST(JpegSamples, MatchesQtsJpegReader) {
    ASSERT_SUITE_PRESENT();
#ifndef TAVELIN_HAVE_QT
    GTEST_SKIP() << "built without Qt: no second decoder";
#else
    if (!QImageReader::supportedImageFormats().contains(QByteArray("jpeg"))) {
        GTEST_SKIP() << "Qt's JPEG plugin is not installed";
    }
    for (const char* name : kLoadable) {
        SCOPED_TRACE(name);
        QImageReader reader(QString::fromStdString(SuiteFile(name)));
        reader.setAutoTransform(false);
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        Rgb ours, theirs;
        ASSERT_TRUE(Load(name, &ours));
        theirs.width = image.width();
        theirs.height = image.height();
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            theirs.samples.insert(theirs.samples.end(), line, line + 3 * image.width());
        }
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        const Difference d = Compare(ours, theirs);
        EXPECT_LE(d.largest, 4);
        EXPECT_LE(d.mean, 0.5);
    }
#endif
}

TEST(JpegSamples, TwelveBitAndExifFirstCmykAreRefused) {
    ASSERT_SUITE_PRESENT();
    const int fds = fixtures::CountOpenFds();
    Rgb ignored;
    // JFIF-first, so the probe takes it; an 8-bit library refuses 12-bit samples.
    EXPECT_TRUE(IsJpegFile(SuiteFile("testorig12.jpg")));
    EXPECT_EQ(ReadJpegFile(SuiteFile("testorig12.jpg")), nullptr);
    EXPECT_FALSE(Load("testorig12.jpg", &ignored));
    // Exif first: no probe takes it.
    EXPECT_FALSE(IsJpegFile(SuiteFile("pil_sample_cmyk.jpg")));
    EXPECT_FALSE(Load("pil_sample_cmyk.jpg", &ignored));
    EXPECT_EQ(fixtures::CountOpenFds(), fds);
}

}  // namespace
