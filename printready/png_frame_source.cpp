/*
 * Serves a PNG's rows to the engine in order, through a PngRowReader opened with the loader's
 * header checks. nextRow_ is the shared position. CheckCount guards each read or skip against the
 * rows left, and once a decode fails, failed_ makes every later call return false with the first
 * error kept. A non-interlaced file decodes each row asked for or skipped straight from the
 * reader. An interlaced one is decoded whole into whole_ on the first read or skip, and later
 * calls copy from it or only advance nextRow_.
 */
#include "printready/png_frame_source.h"

#include <cstring>
#include <new>

namespace printready {

std::unique_ptr<PngFrameSource> PngFrameSource::Open(const std::string& path,
                                                     const ReadLimits& limits,
                                                     ImageReport& report) {
    std::unique_ptr<PngFrameSource> source(new PngFrameSource());
    if (!source->reader_.Open(path, limits, PngChannelOrder::kRgb, report)) {
        return nullptr;
    }
    source->width_ = report.width;
    source->height_ = report.height;
    // Three bytes a pixel, as the reader was opened for RGB: a width of 1000 gives 3000 bytes a
    // row.
    source->rowBytes_ = 3 * static_cast<std::size_t>(report.width);
    source->interlaced_ = source->reader_.Passes() > 1;
    return source;
}

bool PngFrameSource::CheckCount(std::int32_t count) {
    if (failed_) {
        return false;  // the error stays that of the failure
    }
    // A count of zero passes; with height 10 and nextRow_ at 8, a count of 3 is refused and 2 is
    // taken.
    if (count < 0 || count > height_ - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    return true;
}

bool PngFrameSource::DecodeRow(std::uint8_t* rgb) {
    ImageReport report;
    if (!reader_.ReadRow(rgb, report)) {
        failed_ = true;
        error_ = report.reason;
        return false;
    }
    return true;
}

bool PngFrameSource::DecodeWhole() {
    try {
        whole_.resize(static_cast<std::size_t>(height_) * rowBytes_);
    } catch (const std::bad_alloc&) {
        failed_ = true;
        error_ = "out of memory";
        return false;
    }
    // Each pass writes its own pixels of the rows and leaves the others as the earlier passes
    // made them.
    for (int pass = 0; pass < reader_.Passes(); ++pass) {
        for (std::int32_t row = 0; row < height_; ++row) {
            if (!DecodeRow(whole_.data() + static_cast<std::size_t>(row) * rowBytes_)) {
                // The partial picture is freed. failed_ is already set, so CheckCount stops later
                // calls before DecodeWhole could run again on the empty buffer.
                whole_ = {};
                return false;
            }
        }
    }
    return true;
}

bool PngFrameSource::ReadRows(std::uint8_t* rgb, std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    if (interlaced_) {
        if (whole_.empty() && !DecodeWhole()) {
            return false;
        }
        // Rows come from the fully decoded picture, so a read after skips starts at the right row.
        std::memcpy(rgb, whole_.data() + static_cast<std::size_t>(nextRow_) * rowBytes_,
                    static_cast<std::size_t>(count) * rowBytes_);
        nextRow_ += count;
        return true;
    }
    for (std::int32_t i = 0; i < count; ++i, ++nextRow_) {
        if (!DecodeRow(rgb + static_cast<std::size_t>(i) * rowBytes_)) {
            return false;
        }
    }
    return true;
}

bool PngFrameSource::SkipRows(std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    if (interlaced_) {
        if (whole_.empty() && !DecodeWhole()) {
            return false;
        }
        nextRow_ += count;
        return true;
    }
    // The compressed rows follow one another: a row passed over is still decoded, but not
    // copied out.
    for (std::int32_t i = 0; i < count; ++i, ++nextRow_) {
        if (!DecodeRow(nullptr)) {
            return false;
        }
    }
    return true;
}

}  // namespace printready
