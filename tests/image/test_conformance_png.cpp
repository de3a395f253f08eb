// The PNG reader over the whole PngSuite (tests/data/pngsuite): every file that should
// load loads and equals an independent decode (Qt's PNG reader) with alpha dropped and no gamma
// applied; interlaced files equal their non-interlaced twins; damaged files are refused.
#include <dirent.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "image/dib_image.h"
#include "image/image_slot.h"
#include "image/png_codec.h"

#ifdef TAVELIN_HAVE_QT
#include <QImage>
#include <QImageReader>
#include <QString>
#endif

using fixtures::Rgb;

namespace {

std::string SuiteDir() {
    return std::string(TAVELIN_TEST_DATA_DIR) + "/pngsuite";
}

std::vector<std::string> SuiteFiles() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(SuiteDir().c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Damaged files carry the feature code x* in the suite's naming.
bool IsDamaged(const std::string& name) {
    return name[0] == 'x';
}

// Loads through the same road as the application: probes, then the reader.
bool Load(const std::string& name, Rgb* out) {
    return fixtures::LoadRgb(SuiteDir() + "/" + name, out);
}

// A second decoder that shares nothing with libpng but zlib: chunks, inflate, row filters,
// Adam7 and sample unpacking written out plainly, keeping stored values (16-bit samples keep
// their high byte, sub-byte grey is widened by replication, palette indices are looked up,
// alpha and tRNS are ignored). Returns false for anything it does not understand.
bool ReferenceDecode(const std::string& path, Rgb* out) {
    const fixtures::Bytes file = fixtures::ReadFile(path);
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 |
               file[at + 3];
    };
    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1, interlace = 0;
    std::vector<std::uint8_t> palette, compressed;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = be32(at);
        if (at + 12 + length > file.size()) {
            return false;
        }
        const std::string type(file.begin() + static_cast<long>(at + 4),
                               file.begin() + static_cast<long>(at + 8));
        const std::uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            width = be32(at + 8);
            height = be32(at + 12);
            depth = data[8];
            colourType = data[9];
            interlace = data[12];
        } else if (type == "PLTE") {
            palette.assign(data, data + length);
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    const std::map<int, int> channelsOf = {{0, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 4}};
    if (width == 0 || height == 0 || channelsOf.count(colourType) == 0) {
        return false;
    }
    const int channels = channelsOf.at(colourType);
    const int bitsPerPixel = channels * depth;
    const std::size_t filterStep = static_cast<std::size_t>(std::max(1, bitsPerPixel / 8));

    // Inflate everything: Adam7 passes follow each other in the one stream.
    std::vector<std::uint8_t> raw;
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = compressed.data();
    zs.avail_in = static_cast<uInt>(compressed.size());
    std::uint8_t chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        status = inflate(&zs, Z_NO_FLUSH);
        raw.insert(raw.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END) {
        return false;
    }

    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->samples.assign(static_cast<std::size_t>(width) * height * 3, 0);
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlace != 0 ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                       : std::vector<Pass>{{0, 0, 1, 1}};
    std::size_t at = 0;
    for (const Pass& pass : passes) {
        const std::uint32_t passWidth =
            width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint32_t passHeight =
            height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (passWidth == 0 || passHeight == 0) {
            continue;
        }
        const std::size_t stride = (static_cast<std::size_t>(passWidth) * bitsPerPixel + 7) / 8;
        std::vector<std::uint8_t> previous(stride, 0), line(stride);
        for (std::uint32_t row = 0; row < passHeight; ++row) {
            if (at + 1 + stride > raw.size()) {
                return false;
            }
            const int filter = raw[at];
            std::copy(raw.begin() + static_cast<long>(at + 1),
                      raw.begin() + static_cast<long>(at + 1 + stride), line.begin());
            at += 1 + stride;
            for (std::size_t i = 0; i < stride; ++i) {
                const int a = i >= filterStep ? line[i - filterStep] : 0;
                const int b = previous[i];
                const int c = i >= filterStep ? previous[i - filterStep] : 0;
                int predictor = 0;
                switch (filter) {
                    case 0:
                        predictor = 0;
                        break;
                    case 1:
                        predictor = a;
                        break;
                    case 2:
                        predictor = b;
                        break;
                    case 3:
                        predictor = (a + b) / 2;
                        break;
                    case 4: {
                        const int pa = std::abs(b - c), pb = std::abs(a - c),
                                  pc = std::abs(a + b - 2 * c);
                        predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                        break;
                    }
                    default:
                        return false;
                }
                line[i] = static_cast<std::uint8_t>(line[i] + predictor);
            }
            previous = line;
            // Sample s of pixel x, scaled to 8 bits.
            auto sample = [&](std::uint32_t x, int s) -> int {
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + s) * depth;
                if (depth == 16) {
                    return line[bit / 8];
                }
                if (depth == 8) {
                    return line[bit / 8];
                }
                return (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            };
            const std::uint32_t y = pass.y0 + row * pass.dy;
            for (std::uint32_t i = 0; i < passWidth; ++i) {
                const std::uint32_t x = pass.x0 + i * pass.dx;
                std::uint8_t* rgb = &out->samples[(static_cast<std::size_t>(y) * width + x) * 3];
                if (colourType == 3) {
                    const std::size_t index = static_cast<std::size_t>(sample(i, 0)) * 3;
                    if (index + 3 > palette.size()) {
                        return false;
                    }
                    std::copy(palette.begin() + static_cast<long>(index),
                              palette.begin() + static_cast<long>(index + 3), rgb);
                } else if (colourType == 0 || colourType == 4) {
                    const int v =
                        depth < 8 ? sample(i, 0) * 255 / ((1 << depth) - 1) : sample(i, 0);
                    rgb[0] = rgb[1] = rgb[2] = static_cast<std::uint8_t>(v);
                } else {
                    for (int s = 0; s < 3; ++s) {
                        rgb[s] = static_cast<std::uint8_t>(sample(i, s));
                    }
                }
            }
        }
    }
    return true;
}

// The 175 images of PngSuite-2017jul19 and the suite's logo. A missing file fails every test:
// the loops below only see the files that are there.
constexpr std::size_t kSuiteSize = 176;

#define ASSERT_WHOLE_SUITE() \
    ASSERT_EQ(SuiteFiles().size(), kSuiteSize) << "PngSuite incomplete at " << SuiteDir()

std::string FirstDifference(const Rgb& ours, const Rgb& theirs,
                            const std::vector<bool>* compare = nullptr) {
    if (ours.width != theirs.width || ours.height != theirs.height) {
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + " vs " +
               std::to_string(theirs.width) + "x" + std::to_string(theirs.height);
    }
    for (std::size_t i = 0; i < ours.samples.size(); ++i) {
        if ((compare == nullptr || (*compare)[i / 3]) && ours.samples[i] != theirs.samples[i]) {
            const std::size_t pixel = i / 3;
            return "pixel " + std::to_string(pixel % ours.width) + "," +
                   std::to_string(pixel / ours.width) + " channel " + std::to_string(i % 3) + ": " +
                   std::to_string(ours.samples[i]) + " vs " + std::to_string(theirs.samples[i]);
        }
    }
    return "";
}

TEST(PngSuite, EveryGoodFileLoadsAndEqualsTheReferenceDecode) {
    ASSERT_WHOLE_SUITE();
    int compared = 0;
    for (const std::string& name : SuiteFiles()) {
        if (IsDamaged(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        Rgb ours, reference;
        ASSERT_TRUE(Load(name, &ours));
        ASSERT_TRUE(ReferenceDecode(SuiteDir() + "/" + name, &reference));
        EXPECT_EQ(FirstDifference(ours, reference), "");
        ++compared;
    }
    EXPECT_GE(compared, 160);
}

#ifdef TAVELIN_HAVE_QT
// Qt's decode of the stored sample values: Qt applies no gamma unless asked to and keeps 16-bit
// samples, of which the high byte is what the reader keeps. `visible` tells the pixels whose
// alpha Qt reports non-zero. Returns false with a reason when Qt gives a form whose stored values
// can't be recovered.
bool QtDecode(const std::string& path, Rgb* out, std::vector<bool>* visible, std::string* why) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        *why = "Qt can't read it: " + reader.errorString().toStdString();
        return false;
    }
    switch (image.format()) {
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_A2RGB30_Premultiplied:
        case QImage::Format_A2BGR30_Premultiplied:
            *why = "Qt gave premultiplied pixels (format " + std::to_string(image.format()) + ")";
            return false;
        default:
            break;
    }
    out->width = image.width();
    out->height = image.height();
    out->samples.clear();
    visible->clear();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int r, g, b;
            bool opaqueEnough;
            if (image.format() == QImage::Format_RGBA64 ||
                image.format() == QImage::Format_RGBX64) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
                r = p.red() >> 8;
                g = p.green() >> 8;
                b = p.blue() >> 8;
                opaqueEnough = p.alpha() != 0;
            } else if (image.format() == QImage::Format_Grayscale16) {
                r = g = b = reinterpret_cast<const quint16*>(image.constScanLine(y))[x] >> 8;
                opaqueEnough = true;
            } else {
                const QRgb p =
                    image.pixel(x, y);  // colour-table entries and 8-bit formats as stored
                r = qRed(p);
                g = qGreen(p);
                b = qBlue(p);
                opaqueEnough = qAlpha(p) != 0;
            }
            out->samples.insert(out->samples.end(),
                                {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b)});
            visible->push_back(opaqueEnough);
        }
    }
    return true;
}
#endif

// Qt's PNG reader as a decoder independent of libpng's transformations. Where Qt reports a pixel
// fully transparent it does not always keep the stored colour (it blanks the transparent grey
// of a grey tRNS chunk, and in 16-bit RGB files with tRNS its transparent pixels come out as
// zero), so those pixels are left to the reference decode above; every other pixel must match,
// gamma files included. Two files are left out whole: Qt 6.4 misplaces the pixels of 16-bit RGB
// files with a tRNS chunk (in tbbn2c16 the first row, entirely the transparent colour, comes
// out three quarters opaque white and a quarter zero), where libpng and the reference decode
// agree with each other.
TEST(PngSuite, EveryGoodFileEqualsQtWhereQtShowsThePixel) {
    ASSERT_WHOLE_SUITE();
#ifndef TAVELIN_HAVE_QT
    GTEST_SKIP() << "built without Qt: no second decoder";
#else
    const std::vector<std::string> qtMisreads = {"tbbn2c16.png", "tbgn2c16.png"};
    int compared = 0;
    std::string partly;
    for (const std::string& name : SuiteFiles()) {
        if (IsDamaged(name) ||
            std::find(qtMisreads.begin(), qtMisreads.end(), name) != qtMisreads.end()) {
            continue;
        }
        SCOPED_TRACE(name);
        Rgb ours, theirs;
        ASSERT_TRUE(Load(name, &ours));
        std::vector<bool> visible;
        std::string why;
        ASSERT_TRUE(QtDecode(SuiteDir() + "/" + name, &theirs, &visible, &why)) << why;
        EXPECT_EQ(FirstDifference(ours, theirs, &visible), "");
        if (std::find(visible.begin(), visible.end(), false) != visible.end()) {
            partly += " " + name;
        }
        ++compared;
    }
    EXPECT_GE(compared, 160);
    std::printf("files with pixels Qt shows fully transparent:%s\n", partly.c_str());
#endif
}

// basi0g01 and basn0g01, s05i3p02 and s05n3p02 and so on: the fourth letter tells interlaced
// from not; the pixels must be the same.
TEST(PngSuite, InterlacedFilesEqualTheirNonInterlacedTwins) {
    ASSERT_WHOLE_SUITE();
    const std::vector<std::string> files = SuiteFiles();
    int pairs = 0;
    for (const std::string& name : files) {
        if (IsDamaged(name) || name.size() < 8 || name[3] != 'i') {
            continue;
        }
        std::string twin = name;
        twin[3] = 'n';
        if (!std::binary_search(files.begin(), files.end(), twin)) {
            continue;
        }
        SCOPED_TRACE(name + " / " + twin);
        Rgb interlaced, plain;
        ASSERT_TRUE(Load(name, &interlaced));
        ASSERT_TRUE(Load(twin, &plain));
        EXPECT_TRUE(interlaced == plain);
        ++pairs;
    }
    EXPECT_GE(pairs, 20);
}

TEST(PngSuite, DamagedFilesAreRefusedAndClosed) {
    ASSERT_WHOLE_SUITE();
    // A damaged signature: no probe takes them. The rest pass the probe and the reader refuses
    // them (xcsn0g01, a bad IDAT CRC, is found while the last row is read by libpng 1.6).
    const std::map<std::string, bool> passesProbe = {
        {"xs1n0g01.png", false}, {"xs2n0g01.png", false}, {"xs4n0g01.png", false},
        {"xs7n0g01.png", false}, {"xcrn0g04.png", false}, {"xlfn0g04.png", false},
        {"xc1n0g08.png", true},  {"xc9n2c08.png", true},  {"xd0n2c08.png", true},
        {"xd3n2c08.png", true},  {"xd9n2c08.png", true},  {"xhdn0g08.png", true},
        {"xdtn0g01.png", true},  {"xcsn0g01.png", true},
    };
    int refused = 0;
    const int fds = fixtures::CountOpenFds();
    for (const std::string& name : SuiteFiles()) {
        if (!IsDamaged(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::string path = SuiteDir() + "/" + name;
        const auto expected = passesProbe.find(name);
        ASSERT_NE(expected, passesProbe.end()) << "a damaged file this test does not know";
        EXPECT_EQ(IsPngFile(path), expected->second);
        EXPECT_EQ(ReadPngFile(path), nullptr);
        Rgb ignored;
        EXPECT_FALSE(Load(name, &ignored));
        EXPECT_EQ(fixtures::CountOpenFds(), fds);
        ++refused;
    }
    EXPECT_EQ(refused, static_cast<int>(passesProbe.size()));
}

}  // namespace
