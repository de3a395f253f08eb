// JPEG reading and writing over libjpeg (interface 62, as built by libjpeg-turbo).
//
// Errors: libjpeg reports a fatal error through the error manager's error_exit hook, which must
// not return. Ours throws jpeg_exception. The exception unwinds through the library's C frames,
// which is sound here because libjpeg-turbo is built with unwind tables (as every x86-64 and
// AArch64 Linux build is), and because libjpeg is designed to be left at any error by a longjmp:
// everything it allocates is owned by the decompress or compress object, so jpeg_destroy_*
// releases it afterwards whatever state the object was left in. The codec tests read damaged
// files under AddressSanitizer to check exactly that: no leak, no crash, every file closed.
#include "image/jpeg_codec.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// jerror.h after jpeglib.h: the message codes, to tell running out of memory from a bad file.
#include <jerror.h>

#include "base/byte_order.h"
#include "base/units.h"
#include "image/image_report.h"
#include "image/jpeg_support.h"
#include "image/safe_file.h"

namespace {

// libjpeg-turbo takes and delivers B, G, R rows itself (the JCS_EXT_BGR extension of its
// interface 62): the pixels decoded and the file written are the same as with R, G, B rows
// swapped by SwapRedBlue, without the extra pass over every row (and, writing, without copying
// each row). Any other libjpeg works in R, G, B and the codec swaps.
#ifdef JCS_EXTENSIONS
constexpr J_COLOR_SPACE kReadColorSpace = JCS_EXT_BGR;
constexpr J_COLOR_SPACE kWriteColorSpace = JCS_EXT_BGR;
constexpr bool kReadSwapsRedBlue = false;
constexpr bool kWriteSwapsRedBlue = false;
#else
constexpr J_COLOR_SPACE kReadColorSpace = JCS_RGB;
constexpr J_COLOR_SPACE kWriteColorSpace = JCS_RGB;
constexpr bool kReadSwapsRedBlue = true;
constexpr bool kWriteSwapsRedBlue = true;
#endif

using jpeg_support::InitErrorManager;

// JFIF densities are 16-bit fields. A density too large for them (or a MulDiv overflow, -1) is
// stored as the largest value the field holds rather than wrapped around to a small, wrong one.
UINT16 ClampDensity(std::int32_t density) {
    if (density < 0 || density > kMaxJfifDensity) {
        return static_cast<UINT16>(kMaxJfifDensity);
    }
    return static_cast<UINT16>(density);
}

void SetDensity(jpeg_compress_struct* cinfo, std::int32_t width, std::int32_t height,
                PhysicalSize physicalSize) {
    // Densities are recorded only when both sides have a size. A negative size has no meaning
    // (the document never passes one) and counts as no size, like 0.
    if (physicalSize.width > 0 && physicalSize.height > 0) {
        cinfo->density_unit = 2;  // dots per centimetre
        cinfo->X_density = ClampDensity(PixelsPerCentimetre(width, physicalSize.width));
        cinfo->Y_density = ClampDensity(PixelsPerCentimetre(height, physicalSize.height));
    } else {
        cinfo->density_unit = 0;
        cinfo->X_density = 0;
        cinfo->Y_density = 0;
    }
}

// libjpeg turns only grey-scale, YCbCr and RGB files into RGB rows (its colour deconverter refuses
// the others in jpeg_start_decompress), and upsamples only by whole factors.
const char* UndecodableReason(j_decompress_ptr cinfo) {
    const bool converts =
        (cinfo->jpeg_color_space == JCS_GRAYSCALE && cinfo->num_components == 1) ||
        ((cinfo->jpeg_color_space == JCS_YCbCr || cinfo->jpeg_color_space == JCS_RGB) &&
         cinfo->num_components == 3);
    if (!converts || cinfo->output_components != 3) {
        return "a JPEG colour space that cannot be shown as RGB";
    }
    return jpeg_support::SamplingProblem(cinfo);
}

// The reader's checks once the library has read the header: the same for the probe and the
// reader, so that a header one accepts the other accepts too, at the same size.
bool CheckHeader(j_decompress_ptr cinfo, const ReadLimits& limits, ImageReport& report) {
    cinfo->out_color_space = kReadColorSpace;
    // The output size without any buffer: a header of a few bytes can claim 65500 x 65500.
    jpeg_calc_output_dimensions(cinfo);
    if (const char* reason = UndecodableReason(cinfo)) {
        report.Refuse(reason);
        return false;
    }
    return AcceptPictureSize(cinfo->output_width, cinfo->output_height, limits, report);
}

// Decodes the picture after the header has been checked into a new raster left in `image`, which
// stays null when the picture can't be held; library errors leave as jpeg_exception. `image` owns
// the block as soon as it exists, so that it is freed whatever happens afterwards.
void DecodeRows(jpeg_decompress_struct* cinfo, DibImagePtr& image, ImageReport& report) {
    jpeg_start_decompress(cinfo);
    const auto width = static_cast<std::int32_t>(cinfo->output_width);
    const auto height = static_cast<std::int32_t>(cinfo->output_height);
    image.reset(DibImage::Create(width, height));
    if (image == nullptr) {
        report.OutOfMemory();
        return;
    }
    // Row k from the top goes straight into raster row height - 1 - k (the raster is bottom-up).
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            image->StoredRow(height - 1 - static_cast<std::int32_t>(cinfo->output_scanline));
        // A stdio source never suspends; a call that delivers nothing would loop for ever.
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            image.reset();
            report.Refuse("the JPEG decoder delivered no row");
            return;
        }
        if (kReadSwapsRedBlue) {
            SwapRedBlue(row, static_cast<std::size_t>(width));
        }
    }
}

// Why the library stopped, from what its error manager kept of the error.
void ReportLibraryError(j_decompress_ptr cinfo, const jpeg_support::ScanLimit& scans,
                        ImageReport& report) {
    if (scans.exceeded) {
        report.status = ReadStatus::kTooManyScans;
        report.reason =
            "a progressive JPEG of more than " + std::to_string(scans.maxScans) + " scans";
    } else if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) {
        report.OutOfMemory();
    } else {
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(reinterpret_cast<j_common_ptr>(cinfo), text);
        report.Refuse(text);
    }
}

// The probe and the reader in one: with `headerOnly` the library reads the header and stops.
DibImage* ReadJpeg(const std::string& path, const ReadLimits& limits, ImageReport& report,
                   bool headerOnly) {
    std::FILE* file = OpenRegularStream(path, report);
    if (file == nullptr) {
        return nullptr;
    }
    // Zeroed so that jpeg_destroy_decompress is safe even if creation itself fails.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errorManager;
    cinfo.err = InitErrorManager(&errorManager);
    jpeg_support::ScanLimit scans;

    DibImagePtr image;
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_support::AttachScanLimit(&cinfo, scans, limits.maxProgressiveScans);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        if (CheckHeader(&cinfo, limits, report) && !headerOnly) {
            DecodeRows(&cinfo, image, report);
        }
    } catch (const jpeg_exception&) {
        image.reset();
        ReportLibraryError(&cinfo, scans, report);
    }
    if (image != nullptr) {
        // Every row is in: damage between the last row and the end-of-image marker does not
        // undo a complete picture.
        try {
            jpeg_finish_decompress(&cinfo);
        } catch (const jpeg_exception&) {
        }
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return image.release();
}

}  // namespace

void SwapRedBlue(std::uint8_t* row, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, row += 3) {
        const std::uint8_t first = row[0];
        row[0] = row[2];
        row[2] = first;
    }
}

bool IsJpegFile(const std::string& path) {
    static const std::uint8_t kSignature[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 'J', 'F', 'I', 'F'};
    std::uint8_t buffer[10] = {};
    ImageReport ignored;
    if (std::FILE* file = OpenRegularStream(path, ignored)) {
        (void)std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
    }
    // The APP0 segment length is not compared.
    buffer[4] = 0;
    buffer[5] = 0;
    return std::memcmp(buffer, kSignature, sizeof buffer) == 0;
}

ImageReport ProbeJpegFile(const std::string& path, const ReadLimits& limits) {
    ImageReport report;
    ReadJpeg(path, limits, report, true);
    return report;
}

DibImage* ReadJpegFile(const std::string& path, const ReadLimits& limits, ImageReport& report) {
    return ReadJpeg(path, limits, report, false);
}

DibImage* ReadJpegFile(const std::string& path) {
    ImageReport ignored;
    return ReadJpeg(path, {}, ignored, false);
}

bool WriteJpegFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                   PhysicalSize physicalSize) {
    std::string error;
    return WriteJpegFile(header, pixels, path, physicalSize, error);
}

bool WriteJpegFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                   PhysicalSize physicalSize, std::string& error) {
    // The new file is written beside the target and moved over it only when the library has
    // finished; a failed save leaves whatever was at the target untouched and nothing behind.
    SafeFileWriter output(path);
    std::FILE* file = OpenRgb24Stream(header, output, error);
    if (file == nullptr) {
        return false;
    }
    const std::int32_t width = InfoHeaderWidth(header);
    const std::int32_t height = InfoHeaderHeight(header);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errorManager;
    cinfo.err = InitErrorManager(&errorManager);

    bool written = false;
    try {
        jpeg_create_compress(&cinfo);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 3;
        cinfo.in_color_space = kWriteColorSpace;
        jpeg_set_defaults(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        SetDensity(&cinfo, width, height, physicalSize);
        jpeg_start_compress(&cinfo, TRUE);

        // Rows top first. The caller's raster is never modified: the library only reads the
        // rows it is given, and where it can't take B, G, R each row is copied and swapped.
        const std::size_t stride = dib::Stride24(static_cast<std::uint64_t>(width));
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
        std::vector<std::uint8_t> buffer(kWriteSwapsRedBlue ? rowBytes : 0);
        for (std::int32_t i = 0; i < height; ++i) {
            const std::uint8_t* source = pixels + static_cast<std::size_t>(height - 1 - i) * stride;
            JSAMPROW row = const_cast<JSAMPROW>(source);
            if (kWriteSwapsRedBlue) {
                row = buffer.data();
                std::memcpy(row, source, rowBytes);
                SwapRedBlue(row, static_cast<std::size_t>(width));
            }
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        written = true;
    } catch (const jpeg_exception&) {
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    jpeg_destroy_compress(&cinfo);
    if (written && output.Commit()) {
        return true;
    }
    if (!output.Error().empty()) {
        error = output.Error();  // the file's own failure comes first
    } else if (error.empty()) {
        error = "the JPEG library failed";
    }
    return false;
}
