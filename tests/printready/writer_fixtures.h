// Helpers for the row writer tests: pictures whose pixels say where they are, and readers for what
// the writers wrote (libtiff, libpng and libjpeg, and a plain parse of BMP), each returning the
// pixels and the recorded resolution.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "interlaced_content.h"
#include "printready/row_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace writer_fixtures {

using Bytes = std::vector<std::uint8_t>;
using interlaced_content::InterlacedRows;
using printready::OutputFormat;
using printready::OutputSpec;

// Pixel (x, y) is R = x, G = y, B = x + 7y (each mod 256): a wrong row, column, byte order or
// padding byte shows at once.
inline Bytes PatternRows(std::int64_t width, std::int64_t height) {
    Bytes rgb(static_cast<std::size_t>(width * height * 3));
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + 7 * y);
        }
    }
    return rgb;
}

// What a reader found in a written file.
struct Decoded {
    bool ok = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    Bytes rgb;        // top row first
    double dpiX = 0;  // TIFF and JPEG: dots per inch as recorded
    double dpiY = 0;
    std::uint32_t perMetreX = 0;  // PNG and BMP: dots per metre as recorded
    std::uint32_t perMetreY = 0;
    int unit = -1;  // the format's unit code (TIFF 2 inch, PNG 1 metre, JPEG 1 inch)
    // TIFF
    bool bigTiff = false;
    int compression = 0;
    std::uint32_t rowsPerStrip = 0;
    // JPEG: h and v sampling factors of each component, and the first luminance quantiser
    std::vector<std::pair<int, int>> sampling;
    int lumaDcQuantizer = 0;
};

inline Decoded ReadTiff(const std::string& path) {
    Decoded d;
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return d;
    }
    std::uint32_t w = 0, h = 0;
    std::uint16_t bits = 0, samples = 0, photometric = 0, unit = 0, compression = 0;
    float xres = 0, yres = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &d.rowsPerStrip);
    d.width = w;
    d.height = h;
    d.dpiX = xres;
    d.dpiY = yres;
    d.unit = unit;
    d.compression = compression;
    d.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    d.ok = bits == 8 && samples == 3 && photometric == PHOTOMETRIC_RGB;
    d.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::uint32_t y = 0; d.ok && y < h; ++y) {
        d.ok = TIFFReadScanline(tiff, &d.rgb[static_cast<std::size_t>(y) * w * 3], y, 0) == 1;
    }
    TIFFClose(tiff);
    return d;
}

inline Decoded ReadPng(const std::string& path) {
    Decoded d;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return d;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        d.width = png_get_image_width(png, info);
        d.height = png_get_image_height(png, info);
        png_uint_32 rx = 0, ry = 0;
        int unit = -1;
        if (png_get_pHYs(png, info, &rx, &ry, &unit) != 0) {
            d.perMetreX = rx;
            d.perMetreY = ry;
            d.unit = unit;
        }
        const bool rgb8 = png_get_bit_depth(png, info) == 8 &&
                          png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                          png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
        if (rgb8) {
            d.rgb.resize(static_cast<std::size_t>(d.width * d.height * 3));
            for (std::int64_t y = 0; y < d.height; ++y) {
                png_read_row(png, &d.rgb[static_cast<std::size_t>(y * d.width * 3)], nullptr);
            }
            png_read_end(png, nullptr);  // checks the stream's end and every CRC up to IEND
            d.ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return d;
}

struct JpegJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline Decoded ReadJpeg(const std::string& path) {
    Decoded d;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return d;
    }
    jpeg_decompress_struct cinfo{};
    JpegJump errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegJump*>(c->err)->jump, 1);
    };
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        d.unit = cinfo.saw_JFIF_marker ? cinfo.density_unit : -1;
        d.dpiX = cinfo.X_density;
        d.dpiY = cinfo.Y_density;
        for (int c = 0; c < cinfo.num_components; ++c) {
            d.sampling.emplace_back(cinfo.comp_info[c].h_samp_factor,
                                    cinfo.comp_info[c].v_samp_factor);
        }
        d.lumaDcQuantizer = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        d.width = cinfo.output_width;
        d.height = cinfo.output_height;
        d.rgb.resize(static_cast<std::size_t>(d.width * d.height * 3));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &d.rgb[static_cast<std::size_t>(cinfo.output_scanline * d.width * 3)];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        d.ok = true;
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return d;
}

inline std::uint32_t LE32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A plain parse of the one layout the writer makes: 54-byte headers, 24 bits, bottom-up rows
// padded to 4 bytes with zeros. Anything else (a wrong size field, non-zero padding) fails.
inline Decoded ReadBmp(const std::string& path) {
    Decoded d;
    const Bytes b = fixtures::ReadFile(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || LE32(b, 2) != b.size() ||
        LE32(b, 10) != 54 || LE32(b, 14) != 40 || (b[26] | b[27] << 8) != 1 ||
        (b[28] | b[29] << 8) != 24 || LE32(b, 30) != 0) {
        return d;
    }
    d.width = static_cast<std::int32_t>(LE32(b, 18));
    d.height = static_cast<std::int32_t>(LE32(b, 22));
    d.perMetreX = LE32(b, 38);
    d.perMetreY = LE32(b, 42);
    const std::size_t stride = static_cast<std::size_t>(d.width * 3 + 3) / 4 * 4;
    if (d.width < 1 || d.height < 1 || LE32(b, 34) != stride * d.height ||
        b.size() != 54 + stride * d.height) {
        return d;
    }
    d.rgb.resize(static_cast<std::size_t>(d.width * d.height * 3));
    for (std::int64_t y = 0; y < d.height; ++y) {
        const std::uint8_t* row = &b[54 + stride * static_cast<std::size_t>(d.height - 1 - y)];
        for (std::int64_t x = 0; x < d.width; ++x) {
            std::uint8_t* p = &d.rgb[static_cast<std::size_t>((y * d.width + x) * 3)];
            p[0] = row[x * 3 + 2];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3];
        }
        for (std::size_t pad = static_cast<std::size_t>(d.width) * 3; pad < stride; ++pad) {
            if (row[pad] != 0) {
                return d;
            }
        }
    }
    d.ok = true;
    return d;
}

inline Decoded Read(OutputFormat format, const std::string& path) {
    switch (format) {
        case OutputFormat::kTiff:
            return ReadTiff(path);
        case OutputFormat::kPng:
            return ReadPng(path);
        case OutputFormat::kJpeg:
            return ReadJpeg(path);
        case OutputFormat::kBmp:
            return ReadBmp(path);
    }
    return {};
}

// Opens a writer for `spec` at `path`, feeds `rgb` in pieces of the given row counts (the last
// repeated until every row is in) and finishes. Returns the error, empty on success.
inline std::string WriteAll(const std::string& path, const OutputSpec& spec, const Bytes& rgb,
                            const std::vector<std::int64_t>& pieces = {1 << 30}) {
    std::string error;
    auto writer = printready::OpenRowWriter(path, spec, error);
    if (writer == nullptr) {
        return error.empty() ? "no writer and no reason" : error;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * 3;
    std::int64_t row = 0;
    for (std::size_t i = 0; row < spec.height; ++i) {
        const std::int64_t n = std::min(pieces[std::min(i, pieces.size() - 1)], spec.height - row);
        if (!writer->WriteRows(&rgb[static_cast<std::size_t>(row) * rowBytes], n)) {
            return writer->Error().empty() ? "failed without a reason" : writer->Error();
        }
        row += n;
    }
    if (!writer->Finish()) {
        return writer->Error().empty() ? "failed without a reason" : writer->Error();
    }
    return {};
}

}  // namespace writer_fixtures
