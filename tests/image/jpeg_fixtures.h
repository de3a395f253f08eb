// Plain libjpeg for the JPEG tests: error handlers that turn the library's fatal errors into an
// exception, and the library's own decode with default settings, which the reader must equal.
// Kept apart from fixtures.h so that the other image tests do not pull in libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "fixtures.h"

namespace fixtures {

struct LibraryError {};

[[noreturn]] inline void ThrowLibraryError(j_common_ptr) {
    throw LibraryError();
}

inline void Silent(j_common_ptr, int) {}

// A plain decode: the picture, and whether the library failed after the last row.
struct PlainJpeg : Rgb {
    bool finishFailed = false;
};

// The library's plain decode to R, G, B with default settings, as `djpeg -ppm` gives it. Throws
// LibraryError when the library fails before the last row; a failure in
// jpeg_finish_decompress only sets finishFailed, the picture being complete by then.
inline PlainJpeg DecodeJpeg(const Bytes& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowLibraryError;
    errors.emit_message = Silent;
    PlainJpeg out;
    jpeg_create_decompress(&cinfo);
    try {
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        out.width = static_cast<int>(cinfo.output_width);
        out.height = static_cast<int>(cinfo.output_height);
        out.samples.resize(static_cast<std::size_t>(out.width) * out.height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.samples.data() +
                           static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    } catch (const LibraryError&) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    try {
        jpeg_finish_decompress(&cinfo);
    } catch (const LibraryError&) {
        out.finishFailed = true;
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// An 8 x 8 grey progressive JFIF file of 1 + 63 x (bits + 1) scans: the DC scan, then every AC
// coefficient on its own, first its bits from `bits` up, then one refinement scan for each lower
// bit. Each scan is valid; there are only very many of them (568 for bits = 8).
inline Bytes ProgressiveGreyJpeg(int bits) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        scans.push_back({1, {0}, k, k, 0, bits});
        for (int al = bits; al > 0; --al) {
            scans.push_back({1, {0}, k, k, al, al - 1});
        }
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowLibraryError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPLE row[8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            row[x] = static_cast<JSAMPLE>(16 * x + 8 * y);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Encodes top-down interleaved samples to memory. `configure` runs after jpeg_set_defaults.
inline Bytes EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                        const Bytes& samples,
                        const std::function<void(jpeg_compress_struct*)>& configure = {}) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowLibraryError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    if (configure) {
        configure(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(samples.data()) +
                       static_cast<std::size_t>(cinfo.next_scanline) * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace fixtures
