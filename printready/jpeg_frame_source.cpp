// JPEG frames through libjpeg-turbo's scanline interface (interface 62). The decompress object
// lives as long as the source and hands out one row at a time; a progressive file is buffered by
// the library itself, as it must be. Errors leave the library as jpeg_exception, as in the
// application's codec (image/jpeg_codec.cpp says why that is sound); afterwards the object is
// only destroyed.
#include "printready/jpeg_frame_source.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it (image/jpeg_support.h includes both).
#include "image/jpeg_support.h"
// jerror.h after jpeglib.h: the message codes, to tell lost data and lack of memory apart.
#include <jerror.h>

#include "image/image_report.h"
#include "printready/frame_file.h"

namespace printready {

namespace {

// What the warning hook needs to know of the decoding, through the decompress object's
// client_data.
struct LossWatch {
    bool streaming = false;  // a one-scan file, its data decoded as the rows are read
    bool endOfFile = false;  // the file ended where the library wanted more
};

// The library's warnings that mean part of the picture is missing and would be filled in grey:
// a print made from it would be wrong, so they end the decoding like errors. Other warnings (junk
// bytes between segments, an odd JFIF version) leave the picture whole and are dropped.
//
// The end of the file is one of them, except in the scan data of a one-scan file: there the
// library goes on with an end marker of its own, and says so again (JWRN_HIT_MARKER) only when a
// row needs data that is not there; a file that lacks nothing but its end marker stays whole.
// In the headers and in files of several scans (progressive ones) a missing part can go unseen,
// so the end of the file always fails there.
void FailOnLostData(j_common_ptr cinfo, int level) {
    if (level >= 0) {
        return;  // trace messages
    }
    auto* watch = static_cast<LossWatch*>(cinfo->client_data);
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
            watch->endOfFile = true;
            if (watch->streaming) {
                return;
            }
            throw jpeg_exception();
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
            throw jpeg_exception();
        default:
            break;
    }
}

class JpegFrameSource final : public FrameSource {
  public:
    JpegFrameSource() = default;
    ~JpegFrameSource() override {
        if (created_) {
            jpeg_destroy_decompress(&cinfo_);
        }
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    JpegFrameSource(const JpegFrameSource&) = delete;
    JpegFrameSource& operator=(const JpegFrameSource&) = delete;

    // Reads the header and starts decoding; false with Error() set when that fails.
    bool Open(const std::string& path, const SourceLimits& limits);

    int Orientation() const { return orientation_; }

    std::int32_t Width() const override { return static_cast<std::int32_t>(cinfo_.output_width); }
    std::int32_t Height() const override { return static_cast<std::int32_t>(cinfo_.output_height); }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override;
    bool SkipRows(std::int32_t count) override;
    std::string Error() const override { return error_; }

  private:
    bool CheckCount(std::int32_t count);
    void ReadHeader(const SourceLimits& limits);
    void FindOrientation();
    void ToRgb(std::uint8_t* rgb) const;
    // Why the library stopped, from what its error manager kept.
    void LibraryFailed();

    std::FILE* file_ = nullptr;
    jpeg_decompress_struct cinfo_{};
    jpeg_error_mgr errors_{};
    jpeg_support::ScanLimit scans_;
    LossWatch watch_;
    bool created_ = false;
    bool failed_ = false;
    bool cmyk_ = false;      // rows come as C, M, Y, K
    bool inverted_ = false;  // ... stored inverted (0 full ink), as Adobe's applications write
    int orientation_ = 1;
    std::vector<std::uint8_t> row_;  // one row as the library delivers it (CMYK only)
    std::string error_;
};

bool JpegFrameSource::Open(const std::string& path, const SourceLimits& limits) {
    ImageReport report;
    file_ = OpenRegularStream(path, report);
    if (file_ == nullptr) {
        error_ = report.reason;
        return false;
    }
    cinfo_.err = jpeg_support::InitErrorManager(&errors_);
    errors_.emit_message = FailOnLostData;
    cinfo_.client_data = &watch_;  // kept by jpeg_create_decompress
    try {
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        jpeg_support::AttachScanLimit(&cinfo_, scans_, limits.maxProgressiveScans);
        jpeg_stdio_src(&cinfo_, file_);
        ReadHeader(limits);
        if (!error_.empty()) {
            return false;
        }
        // A progressive file is read whole here, into the library's coefficient buffer.
        jpeg_start_decompress(&cinfo_);
        watch_.streaming = !jpeg_has_multiple_scans(&cinfo_);
        if (cmyk_) {
            row_.resize(4 * static_cast<std::size_t>(cinfo_.output_width));
        }
    } catch (const jpeg_exception&) {
        LibraryFailed();
        return false;
    } catch (const std::bad_alloc&) {
        error_ = "out of memory";
        return false;
    }
    return true;
}

void JpegFrameSource::ReadHeader(const SourceLimits& limits) {
    // The Exif segment is kept for its orientation (at most 64 KiB a segment, as the format says).
    jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo_, TRUE);
    FindOrientation();
    const J_COLOR_SPACE space = cinfo_.jpeg_color_space;
    const int components = cinfo_.num_components;
    if ((space == JCS_GRAYSCALE && components == 1) ||
        ((space == JCS_YCbCr || space == JCS_RGB) && components == 3)) {
        cinfo_.out_color_space = JCS_RGB;
    } else if ((space == JCS_CMYK || space == JCS_YCCK) && components == 4) {
        // The library turns YCCK into CMYK; the inks become RGB below.
        cinfo_.out_color_space = JCS_CMYK;
        cmyk_ = true;
        inverted_ = cinfo_.saw_Adobe_marker != 0;
    } else {
        error_ = "a JPEG colour space that cannot be shown as RGB";
        return;
    }
    if (const char* problem = jpeg_support::SamplingProblem(&cinfo_)) {
        error_ = problem;
        return;
    }
    // The size without any buffer: a header of a few bytes can claim 65500 x 65500.
    jpeg_calc_output_dimensions(&cinfo_);
    const std::uint64_t pixels =
        std::uint64_t{cinfo_.output_width} * std::uint64_t{cinfo_.output_height};
    if (pixels == 0) {
        error_ = "a JPEG picture of no pixels";
    } else if (pixels > limits.maxPixels) {
        error_ = PixelLimitText(pixels, limits.maxPixels);
    }
}

void JpegFrameSource::FindOrientation() {
    for (jpeg_saved_marker_ptr marker = cinfo_.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            if (const int found = ExifOrientation(marker->data, marker->data_length)) {
                orientation_ = found;
                return;
            }
        }
    }
}

void JpegFrameSource::LibraryFailed() {
    failed_ = true;
    if (scans_.exceeded) {
        error_ = "a progressive JPEG of more than " + std::to_string(scans_.maxScans) + " scans";
    } else if (errors_.msg_code == JERR_OUT_OF_MEMORY) {
        error_ = "out of memory";
    } else if (errors_.msg_code == JWRN_JPEG_EOF || watch_.endOfFile) {
        error_ = "truncated JPEG data";
    } else {
        char text[JMSG_LENGTH_MAX];
        (*errors_.format_message)(reinterpret_cast<j_common_ptr>(&cinfo_), text);
        error_ = text;
    }
}

bool JpegFrameSource::CheckCount(std::int32_t count) {
    if (failed_) {
        return false;  // the decompress object is spent; error_ says why
    }
    if (count < 0 ||
        static_cast<JDIMENSION>(count) > cinfo_.output_height - cinfo_.output_scanline) {
        error_ = "read past the last row";
        return false;
    }
    return true;
}

bool JpegFrameSource::ReadRows(std::uint8_t* rgb, std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(cinfo_.output_width);
    try {
        for (std::int32_t r = 0; r < count; ++r, rgb += rowBytes) {
            JSAMPROW row = cmyk_ ? row_.data() : rgb;
            // A stdio source never suspends; a call that delivers nothing would loop for ever.
            if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) {
                failed_ = true;
                error_ = "the JPEG decoder delivered no row";
                return false;
            }
            if (cmyk_) {
                ToRgb(rgb);
            }
        }
    } catch (const jpeg_exception&) {
        LibraryFailed();
        return false;
    }
    return true;
}

bool JpegFrameSource::SkipRows(std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    try {
        // The library passes over whole blocks of rows without their inverse DCT, colour
        // conversion or upsampling (it decodes the rows it needs for the next one itself).
        if (jpeg_skip_scanlines(&cinfo_, static_cast<JDIMENSION>(count)) !=
            static_cast<JDIMENSION>(count)) {
            failed_ = true;
            error_ = "the JPEG decoder skipped too few rows";
            return false;
        }
    } catch (const jpeg_exception&) {
        LibraryFailed();
        return false;
    }
    return true;
}

// Inks to light as image viewers without colour management show them: each of C, M, Y takes
// its share of what the black leaves, R = (1 - C)(1 - K). Inverted files store 1 - ink.
void JpegFrameSource::ToRgb(std::uint8_t* rgb) const {
    const std::uint8_t* ink = row_.data();
    const std::size_t width = cinfo_.output_width;
    for (std::size_t x = 0; x < width; ++x, ink += 4, rgb += 3) {
        for (int c = 0; c < 3; ++c) {
            const unsigned colour = inverted_ ? ink[c] : 255u - ink[c];
            const unsigned black = inverted_ ? ink[3] : 255u - ink[3];
            rgb[c] = static_cast<std::uint8_t>((colour * black + 127) / 255);
        }
    }
}

std::uint32_t ReadUnsigned(const std::uint8_t* at, int bytes, bool littleEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const std::uint32_t byte = at[littleEndian ? bytes - 1 - i : i];
        value = (value << 8) | byte;
    }
    return value;
}

}  // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (data == nullptr || size < sizeof kExif + 8 || std::memcmp(data, kExif, sizeof kExif) != 0) {
        return 0;
    }
    // The TIFF structure: byte order, 42, the offset of the first directory (from its start).
    const std::uint8_t* tiff = data + sizeof kExif;
    const std::size_t length = size - sizeof kExif;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (!(tiff[0] == 'M' && tiff[1] == 'M')) {
        return 0;
    }
    if (ReadUnsigned(tiff + 2, 2, little) != 42) {
        return 0;
    }
    const std::uint64_t directory = ReadUnsigned(tiff + 4, 4, little);
    if (directory + 2 > length) {
        return 0;
    }
    const std::uint32_t entries = ReadUnsigned(tiff + directory, 2, little);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = directory + 2 + 12 * std::uint64_t{i};
        if (entry + 12 > length) {
            return 0;
        }
        const std::uint8_t* field = tiff + entry;
        if (ReadUnsigned(field, 2, little) != 0x0112) {  // Orientation
            continue;
        }
        // One SHORT, held in the first two bytes of the value field.
        if (ReadUnsigned(field + 2, 2, little) != 3 || ReadUnsigned(field + 4, 4, little) < 1) {
            return 0;
        }
        const std::uint32_t value = ReadUnsigned(field + 8, 2, little);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
    return 0;
}

bool HasJpegSignature(const std::string& path) {
    std::uint8_t head[3] = {};
    return ReadFileHead(path, head, sizeof head) && head[0] == 0xFF && head[1] == 0xD8 &&
           head[2] == 0xFF;
}

std::unique_ptr<FrameSource> OpenJpegFrameSource(const std::string& path,
                                                 const SourceLimits& limits, std::string& error) {
    return OpenUpright<JpegFrameSource>(path, limits, error);
}

}  // namespace printready
