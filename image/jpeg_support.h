// libjpeg set-up shared by the application's JPEG codec and the print-ready engine's JPEG frame
// reader: the error manager that turns the library's fatal errors into jpeg_exception, the scan
// limit for progressive files, and the sampling check done before decoding.
#pragma once

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>

#include "image/jpeg_codec.h"

namespace jpeg_support {

[[noreturn]] inline void ThrowJpegError(j_common_ptr) {
    throw jpeg_exception();
}

// Warnings and trace messages are dropped: a file the library can still decode (for example one
// that ends early and is padded) decodes without a report.
inline void DropMessage(j_common_ptr, int) {}
inline void DropOutput(j_common_ptr) {}

inline jpeg_error_mgr* InitErrorManager(jpeg_error_mgr* manager) {
    jpeg_std_error(manager);
    manager->error_exit = ThrowJpegError;
    manager->emit_message = DropMessage;
    manager->output_message = DropOutput;
    return manager;
}

// Ends the decoding of a progressive file at its scan limit: the library's own tools stop there
// too, since every scan is a pass over the whole picture and a small file can hold thousands.
struct ScanLimit {
    jpeg_progress_mgr base{};  // first, so that the library's pointer to it points to the whole
    int maxScans = 0;
    bool exceeded = false;
};

inline void CheckScanCount(j_common_ptr cinfo) {
    auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && decompress->progressive_mode &&
        decompress->input_scan_number > limit->maxScans) {
        limit->exceeded = true;
        throw jpeg_exception();
    }
}

// Watches `cinfo` with `limit` when `maxScans` sets one (above 0). Call before decoding starts.
inline void AttachScanLimit(jpeg_decompress_struct* cinfo, ScanLimit& limit, int maxScans) {
    limit.base.progress_monitor = CheckScanCount;
    limit.maxScans = maxScans;
    if (maxScans > 0) {
        cinfo->progress = &limit.base;
    }
}

// libjpeg upsamples only by whole factors; null when the header's factors are fine.
inline const char* SamplingProblem(j_decompress_ptr cinfo) {
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& component = cinfo->comp_info[c];
        if (cinfo->max_h_samp_factor % component.h_samp_factor != 0 ||
            cinfo->max_v_samp_factor % component.v_samp_factor != 0) {
            return "JPEG sampling factors that are not whole multiples of each other";
        }
    }
    return nullptr;
}

}  // namespace jpeg_support
