// The JPEG and TIFF frame readers, reached through OpenFrameSource as `interlace` reaches them:
// files made here with libjpeg and libtiff in every layout a camera or renderer writes, the
// libjpeg-turbo test images, orientations, passing over rows, limits, and damaged files.
#include <gtest/gtest.h>
#include <malloc.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "printready/jpeg_frame_source.h"
#include "printready/open_frame_source.h"
#include "printready_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using printready::FrameSource;
using printready::OpenFrameSource;
using printready::SourceLimits;
using printready_test::Rgb;
using Bytes = std::vector<std::uint8_t>;

// An upright picture, rows top first, R G B.
struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgb;
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
};

Picture MakePicture(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    Picture p{width, height, Bytes(3 * static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            std::uint8_t* out = &p.rgb[3 * (static_cast<std::size_t>(y) * width + x)];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    }
    return p;
}

// Blocks of 8 x 8 pixels (whole JPEG blocks, so that JPEG keeps them nearly exact), each block a
// colour of its own: no turn or mirror maps the picture onto itself.
Rgb BlockColour(int x, int y) {
    const int bx = x / 8;
    const int by = y / 8;
    return {static_cast<std::uint8_t>(30 + 60 * bx), static_cast<std::uint8_t>(40 + 80 * by),
            static_cast<std::uint8_t>(200 - 40 * bx - 20 * by)};
}

// Detail in every pixel, for comparing decodes of the same file.
Rgb Texture(int x, int y) {
    return {static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>((x * y) % 251),
            static_cast<std::uint8_t>(255 - 3 * y)};
}

// Where the stored pixel (sx, sy) of a stored picture sw x sh shows in the upright picture, for
// each orientation as the Exif and TIFF tags describe it: the side the stored row 0 and column 0
// show on (1 top/left, 2 top/right, 3 bottom/right, 4 bottom/left, 5 left/top, 6 right/top,
// 7 right/bottom, 8 left/bottom).
std::pair<int, int> Shows(int orientation, int sx, int sy, int sw, int sh) {
    switch (orientation) {
        case 2:
            return {sw - 1 - sx, sy};
        case 3:
            return {sw - 1 - sx, sh - 1 - sy};
        case 4:
            return {sx, sh - 1 - sy};
        case 5:
            return {sy, sx};
        case 6:
            return {sh - 1 - sy, sx};
        case 7:
            return {sh - 1 - sy, sw - 1 - sx};
        case 8:
            return {sy, sw - 1 - sx};
        default:
            return {sx, sy};
    }
}

// What a file of `orientation` stores so that `upright` is shown.
Picture Stored(const Picture& upright, int orientation) {
    const bool turned = orientation >= 5;
    const int sw = turned ? upright.height : upright.width;
    const int sh = turned ? upright.width : upright.height;
    return MakePicture(sw, sh, [&](int sx, int sy) {
        const auto [ux, uy] = Shows(orientation, sx, sy, sw, sh);
        return upright.At(ux, uy);
    });
}

// The APP1 data of an Exif segment that records `orientation`, in either byte order.
Bytes ExifSegment(int orientation, bool littleEndian) {
    Bytes d = {'E', 'x', 'i', 'f', 0, 0};
    const auto put16 = [&](unsigned v) {
        if (littleEndian) {
            d.insert(d.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
        } else {
            d.insert(d.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        }
    };
    const auto put32 = [&](unsigned v) {
        if (littleEndian) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        } else {
            put16(v >> 16);
            put16(v & 0xFFFF);
        }
    };
    d.insert(d.end(), littleEndian ? std::initializer_list<std::uint8_t>{'I', 'I'}
                                   : std::initializer_list<std::uint8_t>{'M', 'M'});
    put16(42);
    put32(8);
    put16(2);  // two entries: a resolution unit first, then the orientation
    put16(0x0128);
    put16(3);
    put32(1);
    put16(2);
    put16(0);
    put16(0x0112);
    put16(3);
    put32(1);
    put16(static_cast<unsigned>(orientation));
    put16(0);
    put32(0);
    return d;
}

struct JpegLayout {
    J_COLOR_SPACE stored = JCS_YCbCr;  // the file's colour space
    int lumaH = 1, lumaV = 1;          // luma sampling factors (chroma 1 x 1)
    bool progressive = false;
    bool jfif = true;     // a JFIF segment first (the library writes one only for grey and YCbCr)
    int orientation = 0;  // an Exif segment when not 0
    bool littleEndianExif = false;
    int quality = 100;
    bool adobe = true;  // the Adobe segment the library writes for RGB, CMYK and YCCK
};

// A JPEG file of `samples` (rows top first, 1, 3 or 4 components a pixel as `input` says).
Bytes EncodeJpeg(int width, int height, const Bytes& samples, J_COLOR_SPACE input,
                 const JpegLayout& layout) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = input;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, layout.stored);
    jpeg_set_quality(&cinfo, layout.quality, TRUE);
    cinfo.comp_info[0].h_samp_factor = layout.lumaH;
    cinfo.comp_info[0].v_samp_factor = layout.lumaV;
    if (layout.stored == JCS_YCCK) {  // black sampled as luma
        cinfo.comp_info[3].h_samp_factor = layout.lumaH;
        cinfo.comp_info[3].v_samp_factor = layout.lumaV;
    }
    cinfo.write_JFIF_header = layout.jfif ? TRUE : FALSE;
    cinfo.write_Adobe_marker = cinfo.write_Adobe_marker && layout.adobe ? TRUE : FALSE;
    if (layout.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (layout.orientation != 0) {
        const Bytes exif = ExifSegment(layout.orientation, layout.littleEndianExif);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    const std::size_t stride = static_cast<std::size_t>(width) * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

Bytes EncodeJpeg(const Picture& p, const JpegLayout& layout) {
    return EncodeJpeg(p.width, p.height, p.rgb, JCS_RGB, layout);
}

struct TiffLayout {
    std::uint16_t bits = 8;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t samples = 3;
    int extra = -1;  // the kind of the one extra sample, when there is one
    bool separate = false;
    std::uint32_t tile = 0;  // tile side, or 0 for strips
    std::uint32_t rowsPerStrip = 4;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = 1;
    int orientation = 0;  // the tag when not 0
    const char* mode = "w";
    std::vector<std::uint16_t> colormap = {};  // 3 x (1 << bits) values for a palette
    std::uint16_t chromaStep = 1;              // JPEG-compressed YCbCr: chroma every n dots
};

// Packs `count` samples of `bits` bits into bytes, MSB first; 16-bit samples in machine order.
Bytes Pack(const std::uint16_t* values, std::size_t count, std::size_t step, int bits) {
    Bytes out((count * bits + 7) / 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t v = values[i * step];
        if (bits == 16) {
            std::memcpy(&out[2 * i], &v, 2);
        } else if (bits == 8) {
            out[i] = static_cast<std::uint8_t>(v);
        } else {
            const std::size_t bit = i * bits;
            out[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
        }
    }
    return out;
}

// A TIFF file of `values` (width x height x layout.samples, rows top first).
bool WriteTiff(const std::string& path, int width, int height, const TiffLayout& layout,
               const std::vector<std::uint16_t>& values) {
    TIFF* tiff = TIFFOpen(path.c_str(), layout.mode);
    if (tiff == nullptr) {
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 layout.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.predictor != 1) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    }
    if (layout.extra >= 0) {
        const std::uint16_t kind = static_cast<std::uint16_t>(layout.extra);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (layout.orientation != 0) {
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(layout.orientation));
    }
    if (!layout.colormap.empty()) {
        const std::size_t n = layout.colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, layout.colormap.data(), layout.colormap.data() + n,
                     layout.colormap.data() + 2 * n);
    }
    if (layout.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, layout.chromaStep, layout.chromaStep);
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    const std::size_t spp = layout.samples;
    const std::size_t planes = layout.separate ? spp : 1;
    const std::size_t perPixel = layout.separate ? 1 : spp;
    bool ok = true;
    if (layout.tile == 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        for (std::size_t p = 0; p < planes && ok; ++p) {
            for (int y = 0; y < height && ok; ++y) {
                const std::uint16_t* row = &values[static_cast<std::size_t>(y) * width * spp + p];
                Bytes packed = layout.separate ? Pack(row, width, spp, layout.bits)
                                               : Pack(row, width * spp, 1, layout.bits);
                ok = TIFFWriteScanline(tiff, packed.data(), static_cast<std::uint32_t>(y),
                                       static_cast<std::uint16_t>(p)) == 1;
            }
        }
    } else {
        const std::uint32_t t = layout.tile;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, t);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, t);
        for (std::size_t p = 0; p < planes && ok; ++p) {
            for (std::uint32_t ty = 0; ty < static_cast<std::uint32_t>(height) && ok; ty += t) {
                for (std::uint32_t tx = 0; tx < static_cast<std::uint32_t>(width) && ok; tx += t) {
                    std::vector<std::uint16_t> tileValues(t * t * perPixel);
                    for (std::uint32_t y = 0; y < t && ty + y < static_cast<std::uint32_t>(height);
                         ++y) {
                        for (std::uint32_t x = 0;
                             x < t && tx + x < static_cast<std::uint32_t>(width); ++x) {
                            for (std::size_t s = 0; s < perPixel; ++s) {
                                tileValues[(y * t + x) * perPixel + s] =
                                    values[((ty + y) * width + tx + x) * spp + p + s];
                            }
                        }
                    }
                    Bytes packed = Pack(tileValues.data(), tileValues.size(), 1, layout.bits);
                    ok = TIFFWriteTile(tiff, packed.data(), tx, ty, 0,
                                       static_cast<std::uint16_t>(p)) >= 0;
                }
            }
        }
    }
    TIFFClose(tiff);
    return ok;
}

// The RGB samples of a picture as 8 or 16-bit TIFF values (16-bit: v * 257).
std::vector<std::uint16_t> RgbValues(const Picture& p, int bits) {
    std::vector<std::uint16_t> v(p.rgb.begin(), p.rgb.end());
    if (bits == 16) {
        for (auto& s : v) {
            s = static_cast<std::uint16_t>(s * 257);
        }
    }
    return v;
}

// Every row of a source, read one at a time; empty (with a failure noted) when a read fails.
Bytes ReadAllRows(FrameSource& source) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.Width());
    Bytes all(rowBytes * source.Height());
    for (int y = 0; y < source.Height(); ++y) {
        if (!source.ReadRows(&all[y * rowBytes], 1)) {
            ADD_FAILURE() << "row " << y << ": " << source.Error();
            return {};
        }
    }
    return all;
}

int MaxDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) {
        return 256;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    return worst;
}

// The same away from the edges of 8 x 8 blocks, where subsampled chroma blends two colours.
int MaxDifferenceInsideBlocks(const Bytes& a, const Bytes& b, int width) {
    if (a.size() != b.size()) {
        return 256;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t pixel = i / 3;
        const int x = static_cast<int>(pixel % width);
        const int y = static_cast<int>(pixel / width);
        if (x % 8 != 0 && x % 8 != 7 && y % 8 != 0 && y % 8 != 7) {
            worst = std::max(worst, std::abs(a[i] - b[i]));
        }
    }
    return worst;
}

class FrameReadersTest : public ::testing::Test {
  protected:
    std::string Save(const std::string& name, const Bytes& data) {
        const std::string path = (dir_ / name).string();
        fixtures::WriteFile(path, data);
        return path;
    }

    // Opens the file as `interlace` does; fails the test when it cannot.
    std::unique_ptr<FrameSource> Open(const std::string& path, const SourceLimits& limits = {}) {
        std::string error;
        auto source = OpenFrameSource(path, limits, error);
        EXPECT_NE(source, nullptr) << path << ": " << error;
        return source;
    }

    // The upright picture the file shows, checked against its expected size.
    Bytes Decode(const std::string& path, int width, int height) {
        auto source = Open(path);
        if (source == nullptr) {
            return {};
        }
        EXPECT_EQ(source->Width(), width) << path;
        EXPECT_EQ(source->Height(), height) << path;
        return ReadAllRows(*source);
    }

    // Reads the file passing over rows in runs of several lengths, and checks each row read
    // against the same row read in full.
    void ExpectSkipsMatch(const std::string& path) {
        auto whole = Open(path);
        ASSERT_NE(whole, nullptr);
        const Bytes all = ReadAllRows(*whole);
        const int height = whole->Height();
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(whole->Width());
        for (const std::vector<int>& pattern : std::vector<std::vector<int>>{
                 {1, 1}, {3, 2}, {7, 1}, {16, 3}, {17, 1}, {0, 5, 29, 2}, {40, 1}}) {
            auto source = Open(path);
            ASSERT_NE(source, nullptr);
            Bytes row(rowBytes);
            int y = 0;
            for (std::size_t k = 0; y < height; ++k) {
                const int skip = std::min(pattern[k % pattern.size()], height - y);
                ASSERT_TRUE(source->SkipRows(skip)) << source->Error();
                y += skip;
                if (y == height) {
                    break;
                }
                ASSERT_TRUE(source->ReadRows(row.data(), 1)) << source->Error();
                ASSERT_TRUE(std::equal(row.begin(), row.end(), all.begin() + y * rowBytes))
                    << path << ": row " << y << " after skipping " << skip;
                ++y;
            }
        }
    }

    fixtures::TempDir tempDir_;
    fs::path dir_ = tempDir_.path();
};

// --- JPEG ---------------------------------------------------------------------------------------

TEST_F(FrameReadersTest, JpegInEveryColourSpaceAndLayoutGivesThePicture) {
    const Picture picture = MakePicture(40, 32, BlockColour);
    // Grey: the green channel. CMYK and YCCK: inverted inks as Adobe's applications write them,
    // C = R, M = G, Y = B with black in the lower half, shown as R * K / 255. Without the Adobe
    // segment the same picture is stored as plain inks, 255 - each.
    Bytes grey;
    Bytes inks;
    Bytes plainInks;
    Bytes greyExpected;
    Bytes inksExpected;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, y);
            grey.push_back(c.g);
            greyExpected.insert(greyExpected.end(), {c.g, c.g, c.g});
            const int k = y < 16 ? 255 : 160;
            inks.insert(inks.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(k)});
            for (std::size_t i = inks.size() - 4; i < inks.size(); ++i) {
                plainInks.push_back(static_cast<std::uint8_t>(255 - inks[i]));
            }
            for (const std::uint8_t v : {c.r, c.g, c.b}) {
                inksExpected.push_back(static_cast<std::uint8_t>((v * k + 127) / 255));
            }
        }
    }
    struct Case {
        const char* name;
        J_COLOR_SPACE input;
        JpegLayout layout;
        int tolerance;
    };
    const Case cases[] = {
        {"4:4:4 JFIF", JCS_RGB, {}, 3},
        {"4:2:0 JFIF", JCS_RGB, {JCS_YCbCr, 2, 2}, 12},
        {"4:2:2 no APPn", JCS_RGB, {JCS_YCbCr, 2, 1, false, false}, 12},
        {"progressive 4:2:0", JCS_RGB, {JCS_YCbCr, 2, 2, true}, 12},
        {"RGB with an Adobe segment", JCS_RGB, {JCS_RGB, 1, 1, false, false}, 3},
        {"grey", JCS_GRAYSCALE, {JCS_GRAYSCALE}, 2},
        {"CMYK with an Adobe segment", JCS_CMYK, {JCS_CMYK, 1, 1, false, false}, 3},
        {"YCCK with an Adobe segment", JCS_CMYK, {JCS_YCCK, 1, 1, false, false}, 4},
        {"YCCK progressive", JCS_CMYK, {JCS_YCCK, 2, 2, true, false}, 14},
        {"CMYK without an Adobe segment",
         JCS_CMYK,
         {JCS_CMYK, 1, 1, false, false, 0, false, 100, false},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes& samples = c.input == JCS_GRAYSCALE ? grey
                               : c.input == JCS_CMYK    ? (c.layout.adobe ? inks : plainInks)
                                                        : picture.rgb;
        const Bytes& expected = c.input == JCS_GRAYSCALE ? greyExpected
                                : c.input == JCS_CMYK    ? inksExpected
                                                         : picture.rgb;
        const std::string path = Save(
            "frame.jpg", EncodeJpeg(picture.width, picture.height, samples, c.input, c.layout));
        EXPECT_LE(MaxDifferenceInsideBlocks(Decode(path, picture.width, picture.height), expected,
                                            picture.width),
                  c.tolerance);
    }
}

TEST_F(FrameReadersTest, JpegExifOrientationShowsThePictureUpright) {
    const Picture upright = MakePicture(32, 24, BlockColour);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const bool jfif : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) +
                         (jfif ? " after JFIF" : ""));
            JpegLayout layout;
            layout.jfif = jfif;
            layout.orientation = orientation;
            layout.littleEndianExif = orientation % 2 == 0;
            const std::string path =
                Save("turned.jpg", EncodeJpeg(Stored(upright, orientation), layout));
            EXPECT_LE(MaxDifference(Decode(path, 32, 24), upright.rgb), 3);
        }
    }
}

TEST_F(FrameReadersTest, ExifOrientationIsReadOnlyFromAWellFormedSegment) {
    const Bytes good = ExifSegment(6, false);
    EXPECT_EQ(printready::ExifOrientation(good.data(), good.size()), 6);
    EXPECT_EQ(printready::ExifOrientation(good.data(), good.size() - 4), 6);  // no next-IFD link
    // Every shorter cut ends inside the entry or before it, and finds nothing.
    for (std::size_t size = 0; size + 4 < good.size() - 4; ++size) {
        EXPECT_EQ(printready::ExifOrientation(good.data(), size), 0) << size;
    }
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    const Case broken[] = {
        {"not Exif", 0, 'X'},
        {"unknown byte order", 6, 'X'},
        {"not 42", 9, 43},
        {"directory far away", 12, 0x7F},
        {"orientation beyond the entry count", 15, 1},
        {"orientation not a SHORT", 30, 4},  // the type of the second entry
        {"orientation 9", 37, 9},
    };
    for (const Case& c : broken) {
        Bytes d = good;
        d[c.at] = c.value;
        EXPECT_EQ(printready::ExifOrientation(d.data(), d.size()), 0) << c.name;
    }
}

TEST_F(FrameReadersTest, JpegTestImagesDecodeLikeTheOriginal) {
    const fs::path data = fs::path(TAVELIN_TEST_DATA_DIR) / "jpeg";
    // The original the test images were made from, 227 x 149.
    std::ifstream ppm(data / "testorig.ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    ppm >> magic >> width >> height >> maxValue;
    ppm.get();
    ASSERT_EQ(magic, "P6");
    Bytes original(3 * static_cast<std::size_t>(width) * height);
    ppm.read(reinterpret_cast<char*>(original.data()),
             static_cast<std::streamsize>(original.size()));
    ASSERT_TRUE(ppm);
    for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg", "testimgp.jpg"}) {
        SCOPED_TRACE(name);
        const Bytes decoded = Decode((data / name).string(), width, height);
        ASSERT_EQ(decoded.size(), original.size());
        double total = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            total += std::abs(decoded[i] - original[i]);
        }
        EXPECT_LT(total / decoded.size(), 4.0);  // quality 75 of a photograph
    }
    // A grey file, an Exif + Adobe CMYK file: read to the end. 12-bit samples: refused.
    EXPECT_FALSE(Decode((data / "testimggray.jpg").string(), width, height).empty());
    auto cmyk = Open((data / "pil_sample_cmyk.jpg").string());
    ASSERT_NE(cmyk, nullptr);
    EXPECT_FALSE(ReadAllRows(*cmyk).empty());
    std::string error;
    EXPECT_EQ(OpenFrameSource((data / "testorig12.jpg").string(), {}, error), nullptr);
    EXPECT_NE(error, "");
}

TEST_F(FrameReadersTest, JpegRowsPassedOverLeaveTheRestAsReadInFull) {
    const Picture picture = MakePicture(72, 88, Texture);
    struct Case {
        const char* name;
        JpegLayout layout;
    };
    const Case cases[] = {
        {"4:2:0", {JCS_YCbCr, 2, 2, false, true, 0, false, 90}},
        {"4:4:4", {JCS_YCbCr, 1, 1, false, true, 0, false, 90}},
        {"4:2:2", {JCS_YCbCr, 2, 1, false, true, 0, false, 90}},
        {"1 x 2", {JCS_YCbCr, 1, 2, false, true, 0, false, 90}},
        {"4:1:1", {JCS_YCbCr, 4, 1, false, true, 0, false, 90}},
        {"3 x 1", {JCS_YCbCr, 3, 1, false, true, 0, false, 90}},
        {"progressive", {JCS_YCbCr, 2, 2, true, true, 0, false, 90}},
        {"mirrored", {JCS_YCbCr, 2, 2, false, false, 2, false, 90}},
        {"turned", {JCS_YCbCr, 2, 2, false, false, 6, false, 90}},
        {"YCCK", {JCS_YCCK, 2, 2, false, false, 0, false, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes samples = picture.rgb;
        J_COLOR_SPACE input = JCS_RGB;
        if (c.layout.stored == JCS_YCCK) {
            samples.clear();
            for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
                samples.insert(samples.end(), {picture.rgb[i], picture.rgb[i + 1],
                                               picture.rgb[i + 2], picture.rgb[i + 1]});
            }
            input = JCS_CMYK;
        }
        ExpectSkipsMatch(Save("skip.jpg", EncodeJpeg(72, 88, samples, input, c.layout)));
    }
}

TEST_F(FrameReadersTest, JpegLimitsRefuseBeforeDecoding) {
    const Picture picture = MakePicture(40, 30, Texture);
    JpegLayout progressive;
    progressive.progressive = true;
    const std::string path = Save("p.jpg", EncodeJpeg(picture, progressive));
    SourceLimits limits;
    limits.maxPixels = 40 * 30;
    EXPECT_NE(Open(path, limits), nullptr);
    limits.maxPixels = 40 * 30 - 1;
    std::string error;
    EXPECT_EQ(OpenFrameSource(path, limits, error), nullptr);
    EXPECT_EQ(error, "1200 pixels, more than the limit of 1199");
    // jpeg_simple_progression writes 10 scans for YCbCr.
    limits = {};
    limits.maxProgressiveScans = 9;
    EXPECT_EQ(OpenFrameSource(path, limits, error), nullptr);
    EXPECT_EQ(error, "a progressive JPEG of more than 9 scans");
    limits.maxProgressiveScans = 10;
    EXPECT_NE(Open(path, limits), nullptr);
}

// A file cut short fails rather than being filled in grey, wherever the cut falls in the scan
// data; a one-scan file that lacks only its end marker holds every row and reads as the whole.
// A progressive file without its end marker fails too: there the library cannot tell a missing
// end marker from missing scans.
TEST_F(FrameReadersTest, JpegCutShortFailsUnlessOnlyTheEndMarkerIsMissing) {
    const Picture picture = MakePicture(64, 64, Texture);
    for (const bool progressive : {false, true}) {
        JpegLayout layout;
        layout.progressive = progressive;
        const Bytes whole = EncodeJpeg(picture, layout);
        for (const std::size_t cut :
             {whole.size() / 2, whole.size() * 2 / 3, whole.size() - 30, whole.size() - 2}) {
            SCOPED_TRACE((progressive ? "progressive, " : "baseline, ") + std::to_string(cut) +
                         " of " + std::to_string(whole.size()) + " bytes");
            const std::string path = Save("cut.jpg", Bytes(whole.begin(), whole.begin() + cut));
            if (!progressive && cut == whole.size() - 2) {
                EXPECT_EQ(Decode(path, 64, 64), Decode(Save("whole.jpg", whole), 64, 64));
                continue;
            }
            std::string error;
            auto source = OpenFrameSource(path, {}, error);
            if (source != nullptr) {
                Bytes row(3 * 64);
                bool failed = false;
                for (int y = 0; y < 64 && !failed; ++y) {
                    failed = !source->ReadRows(row.data(), 1);
                }
                ASSERT_TRUE(failed);
                error = source->Error();
            }
            EXPECT_EQ(error, "truncated JPEG data");
        }
    }
}

// --- TIFF ---------------------------------------------------------------------------------------

TEST_F(FrameReadersTest, TiffInEveryLayoutGivesThePictureOnWhite) {
    const int width = 37;
    const int height = 29;
    const Picture picture = MakePicture(width, height, Texture);
    // Alpha in four steps across the picture, 0 (bare paper) to full.
    const auto alphaAt = [](int x) {
        return static_cast<std::uint8_t>(std::min(255, x / 10 * 85));
    };
    struct Case {
        const char* name;
        TiffLayout layout;
        // The samples of pixel (x, y), and what it shows.
        std::function<std::vector<std::uint16_t>(Rgb, int x)> samples;
        std::function<Rgb(Rgb, int x)> shows;
        int tolerance;
    };
    const auto same = [](Rgb c, int) { return c; };
    const auto rgb8 = [](Rgb c, int) { return std::vector<std::uint16_t>{c.r, c.g, c.b}; };
    // 16-bit values off the 8-bit grid by up to 127 round to the nearest 8-bit value.
    const auto rgb16 = [](Rgb c, int x) {
        const int d = (x % 3 - 1) * 127;
        std::vector<std::uint16_t> v;
        for (const int s : {c.r, c.g, c.b}) {
            v.push_back(static_cast<std::uint16_t>(std::clamp(s * 257 + d, 0, 65535)));
        }
        return v;
    };
    const auto onWhite = [alphaAt](Rgb c, int x) {
        const int a = alphaAt(x);
        const auto lay = [a](int v) {
            return static_cast<std::uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
        };
        return Rgb{lay(c.r), lay(c.g), lay(c.b)};
    };
    const auto greyOf = [](Rgb c, int) { return Rgb{c.g, c.g, c.g}; };
    std::vector<std::uint16_t> palette(3 * 256);
    for (int i = 0; i < 256; ++i) {
        palette[i] = static_cast<std::uint16_t>(i * 257);                // red
        palette[256 + i] = static_cast<std::uint16_t>((255 - i) * 257);  // green
        palette[512 + i] = static_cast<std::uint16_t>(((i * 7) % 256) * 257);
    }
    const std::uint16_t deflate = COMPRESSION_ADOBE_DEFLATE;
    std::vector<Case> cases = {
        {"RGB 8 striped", {}, rgb8, same, 0},
        {"RGB 16 deflate, predictor",
         {16, PHOTOMETRIC_RGB, 3, -1, false, 0, 5, deflate, 2},
         rgb16,
         same,
         0},
        {"RGB 16 big-endian LZW",
         {16, PHOTOMETRIC_RGB, 3, -1, false, 0, 3, COMPRESSION_LZW, 1, 0, "wb"},
         rgb16,
         same,
         0},
        {"RGB 8 tiled LZW",
         {8, PHOTOMETRIC_RGB, 3, -1, false, 16, 0, COMPRESSION_LZW},
         rgb8,
         same,
         0},
        {"RGB 8 separate planes", {8, PHOTOMETRIC_RGB, 3, -1, true, 0, 4, deflate}, rgb8, same, 0},
        {"RGB 8 BigTIFF",
         {8, PHOTOMETRIC_RGB, 3, -1, false, 0, 7, deflate, 1, 0, "w8"},
         rgb8,
         same,
         0},
        {"RGBA 8 unassociated",
         {8, PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA},
         [alphaAt](Rgb c, int x) {
             return std::vector<std::uint16_t>{c.r, c.g, c.b, alphaAt(x)};
         },
         onWhite,
         1},
        {"RGBA 16 unassociated, tiled separate planes",
         {16, PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNASSALPHA, true, 16, 0, deflate},
         [alphaAt](Rgb c, int x) {
             return std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.r * 257),
                                               static_cast<std::uint16_t>(c.g * 257),
                                               static_cast<std::uint16_t>(c.b * 257),
                                               static_cast<std::uint16_t>(alphaAt(x) * 257)};
         },
         onWhite,
         1},
        {"RGBA 8 associated",
         {8, PHOTOMETRIC_RGB, 4, EXTRASAMPLE_ASSOCALPHA},
         [alphaAt](Rgb c, int x) {
             const int a = alphaAt(x);
             std::vector<std::uint16_t> v;
             for (const int s : {c.r, c.g, c.b}) {
                 v.push_back(static_cast<std::uint16_t>((s * a + 127) / 255));
             }
             v.push_back(static_cast<std::uint16_t>(a));
             return v;
         },
         [alphaAt](Rgb c, int x) {
             const int a = alphaAt(x);
             const auto lay = [a](int s) {
                 return static_cast<std::uint8_t>(std::min(255, (s * a + 127) / 255 + 255 - a));
             };
             return Rgb{lay(c.r), lay(c.g), lay(c.b)};
         },
         0},
        {"RGB and an unspecified extra sample",
         {8, PHOTOMETRIC_RGB, 4, EXTRASAMPLE_UNSPECIFIED},
         [](Rgb c, int) {
             return std::vector<std::uint16_t>{c.r, c.g, c.b, 0};
         },
         same,
         0},
        {"grey 8",
         {8, PHOTOMETRIC_MINISBLACK, 1},
         [](Rgb c, int) { return std::vector<std::uint16_t>{c.g}; },
         greyOf,
         0},
        {"grey 16 tiled",
         {16, PHOTOMETRIC_MINISBLACK, 1, -1, false, 16},
         [](Rgb c, int) {
             return std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.g * 257)};
         },
         greyOf,
         0},
        {"grey 8, white is zero",
         {8, PHOTOMETRIC_MINISWHITE, 1},
         [](Rgb c, int) {
             return std::vector<std::uint16_t>{static_cast<std::uint16_t>(255 - c.g)};
         },
         greyOf,
         0},
        {"grey and alpha",
         {8, PHOTOMETRIC_MINISBLACK, 2, EXTRASAMPLE_UNASSALPHA},
         [alphaAt](Rgb c, int x) {
             return std::vector<std::uint16_t>{c.g, alphaAt(x)};
         },
         [onWhite](Rgb c, int x) {
             return onWhite(Rgb{c.g, c.g, c.g}, x);
         },
         1},
        {"grey 1 bit",
         {1, PHOTOMETRIC_MINISBLACK, 1},
         [](Rgb c, int) {
             return std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.g >= 128)};
         },
         [](Rgb c, int) {
             const std::uint8_t v = c.g >= 128 ? 255 : 0;
             return Rgb{v, v, v};
         },
         0},
        {"palette 8",
         {8, PHOTOMETRIC_PALETTE, 1, -1, false, 0, 4, deflate, 1, 0, "w", palette},
         [](Rgb c, int) { return std::vector<std::uint16_t>{c.r}; },
         [](Rgb c, int) {
             return Rgb{c.r, static_cast<std::uint8_t>(255 - c.r),
                        static_cast<std::uint8_t>((c.r * 7) % 256)};
         },
         0},
        {"CMYK 8",
         {8, PHOTOMETRIC_SEPARATED, 4},
         [](Rgb c, int x) {
             const int k = x < 20 ? 0 : 95;
             return std::vector<std::uint16_t>{
                 static_cast<std::uint16_t>(255 - c.r), static_cast<std::uint16_t>(255 - c.g),
                 static_cast<std::uint16_t>(255 - c.b), static_cast<std::uint16_t>(k)};
         },
         [](Rgb c, int x) {
             const int paper = x < 20 ? 255 : 160;
             const auto ink = [paper](int v) {
                 return static_cast<std::uint8_t>((v * paper + 127) / 255);
             };
             return Rgb{ink(c.r), ink(c.g), ink(c.b)};
         },
         1},
        {"YCbCr in JPEG",
         {8, PHOTOMETRIC_YCBCR, 3, -1, false, 0, 16, COMPRESSION_JPEG},
         rgb8,
         same,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> values;
        Bytes expected;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto v = c.samples(picture.At(x, y), x);
                values.insert(values.end(), v.begin(), v.end());
                const Rgb e = c.shows(picture.At(x, y), x);
                expected.insert(expected.end(), {e.r, e.g, e.b});
            }
        }
        const std::string path = (dir_ / "frame.tif").string();
        ASSERT_TRUE(WriteTiff(path, width, height, c.layout, values));
        EXPECT_LE(MaxDifference(Decode(path, width, height), expected), c.tolerance);
    }
}

// Scanners and cameras write JPEG-compressed YCbCr TIFF with chroma subsampled; libtiff's JPEG
// codec upsamples it to RGB rows.
TEST_F(FrameReadersTest, TiffJpegWithSubsampledChromaGivesThePicture) {
    const Picture picture = MakePicture(48, 40, BlockColour);
    TiffLayout layout;
    layout.photometric = PHOTOMETRIC_YCBCR;
    layout.compression = COMPRESSION_JPEG;
    layout.rowsPerStrip = 16;
    layout.chromaStep = 2;
    const std::string path = (dir_ / "ycbcr.tif").string();
    ASSERT_TRUE(WriteTiff(path, 48, 40, layout, RgbValues(picture, 8)));
    EXPECT_LE(MaxDifferenceInsideBlocks(Decode(path, 48, 40), picture.rgb, 48), 12);
    ExpectSkipsMatch(path);
}

TEST_F(FrameReadersTest, TiffOrientationShowsThePictureUpright) {
    const Picture upright = MakePicture(21, 13, Texture);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const Picture stored = Stored(upright, orientation);
        TiffLayout layout;
        layout.orientation = orientation;
        layout.tile = orientation % 2 == 0 ? 16 : 0;
        const std::string path = (dir_ / "turned.tif").string();
        ASSERT_TRUE(WriteTiff(path, stored.width, stored.height, layout, RgbValues(stored, 8)));
        EXPECT_EQ(Decode(path, 21, 13), upright.rgb);
    }
}

TEST_F(FrameReadersTest, TiffRowsPassedOverLeaveTheRestAsReadInFull) {
    const Picture picture = MakePicture(50, 90, Texture);
    TiffLayout striped;
    striped.compression = COMPRESSION_ADOBE_DEFLATE;
    striped.rowsPerStrip = 6;
    TiffLayout separate = striped;
    separate.separate = true;
    separate.bits = 16;
    TiffLayout tiled;
    tiled.tile = 16;
    tiled.compression = COMPRESSION_LZW;
    TiffLayout mirrored = striped;
    mirrored.orientation = 2;
    for (const TiffLayout& layout : {striped, separate, tiled, mirrored}) {
        const std::string path = (dir_ / "skip.tif").string();
        ASSERT_TRUE(WriteTiff(path, 50, 90, layout, RgbValues(picture, layout.bits)));
        ExpectSkipsMatch(path);
    }
}

TEST_F(FrameReadersTest, TiffRefusesWhatItCannotShowWithAReason) {
    const Picture picture = MakePicture(8, 8, Texture);
    TiffLayout small;
    const std::string path = (dir_ / "f.tif").string();
    ASSERT_TRUE(WriteTiff(path, 8, 8, small, RgbValues(picture, 8)));
    SourceLimits limits;
    limits.maxPixels = 63;
    std::string error;
    EXPECT_EQ(OpenFrameSource(path, limits, error), nullptr);
    EXPECT_EQ(error, "64 pixels, more than the limit of 63");
    limits.maxPixels = 64;
    EXPECT_NE(Open(path, limits), nullptr);

    struct Case {
        const char* name;
        std::function<void(TIFF*)> tags;
        const char* reason;
    };
    const Case cases[] = {
        {"floating point",
         [](TIFF* t) {
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
             TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
         },
         "a TIFF of floating-point samples"},
        {"RGB of 4 bits", [](TIFF* t) { TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 4); },
         "a TIFF of 4 bits a sample in this colour"},
        {"Lab", [](TIFF* t) { TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CIELAB); },
         "a TIFF colour interpretation (Photometric 8) it cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8u);
        c.tags(t);
        Bytes zero(static_cast<std::size_t>(TIFFScanlineSize(t)));
        for (std::uint32_t y = 0; y < 8; ++y) {
            TIFFWriteScanline(t, zero.data(), y, 0);
        }
        TIFFClose(t);
        EXPECT_EQ(OpenFrameSource(path, {}, error), nullptr);
        EXPECT_EQ(error, c.reason);
    }
}

// --- Memory -------------------------------------------------------------------------------------

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// Frames read row by row hold a few rows (or a row of tiles) at a time: reading a frame of 36 MB
// whole raises the process's peak resident memory by far less. A progressive JPEG, which the
// library must hold whole, shows that the measure sees a frame held whole.
TEST_F(FrameReadersTest, FramesReadRowByRowHoldLittleOfThem) {
    const int width = 4000;
    const int height = 3000;
    std::vector<std::string> paths;
    {
        const Picture picture = MakePicture(width, height, Texture);
        TiffLayout striped;
        striped.compression = COMPRESSION_LZW;
        striped.rowsPerStrip = 8;
        TiffLayout tiled;
        tiled.compression = COMPRESSION_LZW;
        tiled.tile = 256;
        for (const TiffLayout& layout : {striped, tiled}) {
            paths.push_back((dir_ / ("big" + std::to_string(paths.size()) + ".tif")).string());
            ASSERT_TRUE(WriteTiff(paths.back(), width, height, layout, RgbValues(picture, 8)));
        }
        JpegLayout baseline;
        baseline.lumaH = baseline.lumaV = 2;
        baseline.quality = 90;
        paths.push_back(Save("big.jpg", EncodeJpeg(picture, baseline)));
        baseline.progressive = true;
        paths.push_back(Save("bigp.jpg", EncodeJpeg(picture, baseline)));
    }
    const long wholeKb = 3L * width * height / 1024;
    std::vector<long> growthKb;
    for (const std::string& path : paths) {
        // Free memory the heap still holds resident would hide what the reading takes.
        ::malloc_trim(0);
        const long before = StatusKb("VmRSS");
        // Resets the peak to the present resident size (Linux 4.0 and later).
        if (before < 0 || !(std::ofstream("/proc/self/clear_refs") << "5")) {
            GTEST_SKIP() << "no way to reset the peak resident size here";
        }
        if (StatusKb("VmHWM") > before + 1024) {
            GTEST_SKIP() << "the peak resident size was not reset";
        }
        auto source = Open(path);
        ASSERT_NE(source, nullptr);
        Bytes row(3 * static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            ASSERT_TRUE(source->ReadRows(row.data(), 1)) << path << ": " << source->Error();
        }
        source.reset();
        growthKb.push_back(StatusKb("VmHWM") - before);
    }
    EXPECT_LT(growthKb[0], wholeKb / 8) << "striped TIFF";
    EXPECT_LT(growthKb[1], wholeKb / 4) << "tiled TIFF (a row of 256-row tiles)";
    EXPECT_LT(growthKb[2], wholeKb / 8) << "baseline JPEG";
    EXPECT_GT(growthKb[3], wholeKb / 2) << "progressive JPEG";
}

// --- Damaged files ------------------------------------------------------------------------------

// Hundreds of damaged copies of small good files: cut short, bytes overwritten, a run zeroed.
// Each one either reads to the end or fails with a reason; none crashes, and libtiff prints
// nothing to stderr.
TEST_F(FrameReadersTest, DamagedFilesFailWithAReasonAndNothingOnStderr) {
    const Picture picture = MakePicture(48, 40, Texture);
    std::vector<std::pair<std::string, Bytes>> originals;
    JpegLayout baseline;
    baseline.quality = 80;
    baseline.lumaH = baseline.lumaV = 2;
    originals.emplace_back("a.jpg", EncodeJpeg(picture, baseline));
    JpegLayout progressive = baseline;
    progressive.progressive = true;
    progressive.orientation = 6;
    progressive.jfif = false;
    originals.emplace_back("b.jpg", EncodeJpeg(picture, progressive));
    TiffLayout striped;
    striped.compression = COMPRESSION_ADOBE_DEFLATE;
    striped.rowsPerStrip = 5;
    TiffLayout tiled;
    tiled.tile = 16;
    tiled.compression = COMPRESSION_LZW;
    tiled.bits = 16;
    for (const auto& [name, layout] : {std::pair{"c.tif", striped}, std::pair{"d.tif", tiled}}) {
        const std::string path = (dir_ / name).string();
        ASSERT_TRUE(WriteTiff(path, 48, 40, layout, RgbValues(picture, layout.bits)));
        std::ifstream in(path, std::ios::binary);
        originals.emplace_back(name, Bytes(std::istreambuf_iterator<char>(in), {}));
    }

    std::mt19937 random(20261215);
    int failures = 0;
    int variants = 0;
    testing::internal::CaptureStderr();
    for (const auto& [name, original] : originals) {
        for (int k = 0; k < 100; ++k, ++variants) {
            Bytes file = original;
            const auto at = [&](std::size_t n) {
                return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
            };
            switch (k % 3) {
                case 0:
                    file.resize(at(file.size()));
                    break;
                case 1:
                    for (int n = 0; n < 1 + k % 8; ++n) {
                        file[at(file.size())] = static_cast<std::uint8_t>(random());
                    }
                    break;
                default: {
                    const std::size_t from = at(file.size());
                    std::fill(file.begin() + from,
                              file.begin() + std::min(file.size(), from + 1 + at(64)), 0);
                }
            }
            const std::string path = Save(name, file);
            std::string error;
            auto source = OpenFrameSource(path, {}, error);
            if (source == nullptr) {
                EXPECT_NE(error, "") << name << " variant " << k;
                ++failures;
                continue;
            }
            Bytes row(3 * static_cast<std::size_t>(source->Width()));
            for (int y = 0; y < source->Height(); ++y) {
                const bool ok = y % 4 == 1 ? source->SkipRows(1) : source->ReadRows(row.data(), 1);
                if (!ok) {
                    EXPECT_NE(source->Error(), "") << name << " variant " << k;
                    ++failures;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Cut files alone make a third of the variants; most of them cannot be read to the end.
    EXPECT_GT(failures, variants / 4);
}

}  // namespace
