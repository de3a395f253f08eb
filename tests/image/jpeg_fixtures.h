// Plain libjpeg for the JPEG tests: error handlers that turn the library's fatal errors into an
// exception, and the library's own decode with default settings, which the reader must equal.
// Kept apart from fixtures.h so that the other image tests do not pull in libjpeg.
#pragma once

#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE without including it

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

}  // namespace fixtures
