// PNG reading and writing over libpng 1.6.
//
// Errors: libpng reports a fatal error through the error callback, which must not return. Ours
// throws png_exception. The exception unwinds through libpng's C frames, which is sound here
// because libpng is built with unwind tables (as every x86-64 and AArch64 Linux build is) and
// because libpng is designed to be left at any error by a longjmp: whatever it allocates hangs off
// the read or write structure, and png_destroy_*_struct frees it afterwards. The codec tests read
// damaged files under AddressSanitizer to check exactly that: no leak, no crash, every file closed.
#include "image/png_codec.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <png.h>

#include "base/byte_order.h"
#include "base/units.h"
#include "image/image_report.h"
#include "image/safe_file.h"

namespace {

// The largest width and height the reader accepts from an IHDR chunk; libpng refuses anything
// larger while it reads the header. These are libpng's own documented defaults, set here so that
// the bound does not depend on how the library was built: they keep libpng's row buffers at a few
// megabytes however large a header claims the picture to be. The raster itself is refused first
// when it could not be held (a block over 4 GiB).
constexpr png_uint_32 kMaxReadSide = 1000000;

// What a read keeps of the library's failures: its message, and whether an allocation failed
// (which makes any later error a matter of memory, not of the file).
struct PngReadState {
    std::string message;
    bool outOfMemory = false;
};

[[noreturn]] void ThrowPngError(png_structp png, png_const_charp message) {
    if (auto* state = static_cast<PngReadState*>(png_get_error_ptr(png))) {
        state->message = message != nullptr ? message : "";
    }
    throw png_exception();
}

png_voidp AllocateNotingFailure(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        static_cast<PngReadState*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return memory;
}

void FreeMemory(png_structp, png_voidp memory) {
    std::free(memory);
}

// Warnings (a bad CRC in an ancillary chunk, which the library skips, and the like) are dropped.
void DropWarning(png_structp, png_const_charp) {}

// pHYs values are PNG four-byte unsigned integers, limited to 2^31 - 1. A resolution too large for
// that (MulDiv overflow, -1) is stored as that limit rather than as an invalid value.
png_uint_32 ClampResolution(std::int32_t pixelsPerMetre) {
    return pixelsPerMetre < 0 ? PNG_UINT_31_MAX : static_cast<png_uint_32>(pixelsPerMetre);
}

// Asks libpng for 8-bit rows without alpha, whatever the file holds: B, G, R for the raster, or
// R, G, B. Alpha (a channel or tRNS) is dropped, not blended: a transparent pixel keeps its stored
// colour. No gamma, no background, no significant-bit shift.
void Request8BitColour(png_structp png, png_infop info, PngChannelOrder order) {
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    if (order == PngChannelOrder::kBgr) {
        png_set_bgr(png);
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_gray_to_rgb(png);
            if (bitDepth < 8) {
                png_set_expand(png);
            } else if (bitDepth == 16) {
                png_set_strip_16(png);
            }
            break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            if (bitDepth == 16) {
                png_set_strip_16(png);
            }
            break;
        case PNG_COLOR_TYPE_PALETTE:
            png_set_palette_to_rgb(png);
            break;
        default:
            break;
    }
    png_set_strip_alpha(png);
}

// The reader's checks up to the first row: the header as libpng reads it (within its side limits),
// the transformations to 8-bit colour and the raster's limits. The same for the probe, the reader
// and the row reader, so that a header one accepts the others accept too. Returns the number of
// passes, or 0 when the file is refused; library errors leave as png_exception.
int CheckHeader(png_structp png, png_infop info, const ReadLimits& limits, ImageReport& report,
                PngChannelOrder order) {
    png_set_user_limits(png, kMaxReadSide, kMaxReadSide);
    png_read_info(png, info);
    Request8BitColour(png, info, order);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!AcceptPictureSize(width, height, limits, report)) {
        return 0;
    }
    const int passes = png_set_interlace_handling(png);
    // Every row the library delivers must fit a raster row: 3 bytes a pixel after the
    // transformations above.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != 3 * static_cast<png_size_t>(width)) {
        report.Refuse("a PNG whose rows do not become 8-bit RGB");
        return 0;
    }
    return passes;
}

// Reads the picture into a new raster once the header is checked. `image` owns the block as soon
// as it exists, so that it is freed whatever happens afterwards. Returns true when every
// row of every pass was read; library errors leave as png_exception.
bool DecodeRows(png_structp png, int passes, DibImagePtr& image, ImageReport& report) {
    image.reset(DibImage::Create(report.width, report.height));
    if (image == nullptr) {
        report.OutOfMemory();
        return false;
    }
    // Row k from the top goes into raster row height - 1 - k. In an Adam7 file each pass fills
    // its own pixels of the same rows, so the rows are complete after the last pass.
    const std::int32_t rows = report.height;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::int32_t k = 0; k < rows; ++k) {
            png_read_row(png, image->StoredRow(rows - 1 - k), nullptr);
        }
    }
    return true;
}

// Sets `report` from a library failure caught as png_exception.
void ReportFailure(const PngReadState& state, ImageReport& report) {
    if (state.outOfMemory) {
        report.OutOfMemory();
    } else {
        report.Refuse(state.message.empty() ? "a damaged PNG" : state.message);
    }
}

// Creates the read structure over `file`, with errors raised as png_exception and allocations
// watched through `state`. Null when memory ran out (the only way creation fails with a matching
// version).
png_structp CreateReader(std::FILE* file, PngReadState& state) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                               &state, AllocateNotingFailure, FreeMemory);
    if (png != nullptr) {
        png_set_error_fn(png, &state, ThrowPngError, DropWarning);
        png_init_io(png, file);
    }
    return png;
}

// The probe and the reader in one: with `headerOnly` the library reads up to the image data.
DibImage* ReadPng(const std::string& path, const ReadLimits& limits, ImageReport& report,
                  bool headerOnly) {
    std::FILE* file = OpenRegularStream(path, report);
    if (file == nullptr) {
        return nullptr;
    }
    PngReadState state;
    png_structp png = CreateReader(file, state);
    if (png == nullptr) {
        report.OutOfMemory();
        std::fclose(file);
        return nullptr;
    }

    png_infop info = nullptr;
    DibImagePtr image;
    bool complete = false;
    try {
        info = png_create_info_struct(png);
        if (info == nullptr) {
            report.OutOfMemory();
        } else if (const int passes =
                       CheckHeader(png, info, limits, report, PngChannelOrder::kBgr)) {
            complete = !headerOnly && DecodeRows(png, passes, image, report);
        }
    } catch (const png_exception&) {
        complete = false;
        ReportFailure(state, report);
    }
    if (complete) {
        // Every row is in: damage after the image data does not undo a complete picture.
        try {
            png_read_end(png, nullptr);
        } catch (const png_exception&) {
        }
    } else {
        image.reset();
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return image.release();
}

}  // namespace

struct PngRowReader::Library {
    PngReadState state;
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

PngRowReader::PngRowReader() = default;

PngRowReader::~PngRowReader() {
    Close();
}

void PngRowReader::Close() {
    if (library_ == nullptr) {
        return;
    }
    if (library_->png != nullptr) {
        png_destroy_read_struct(&library_->png,
                                library_->info != nullptr ? &library_->info : nullptr, nullptr);
    }
    if (library_->file != nullptr) {
        std::fclose(library_->file);
    }
    library_.reset();
}

bool PngRowReader::Open(const std::string& path, const ReadLimits& limits, PngChannelOrder order,
                        ImageReport& report) {
    Close();
    library_ = std::make_unique<Library>();
    library_->file = OpenRegularStream(path, report);
    if (library_->file == nullptr) {
        Close();
        return false;
    }
    library_->png = CreateReader(library_->file, library_->state);
    if (library_->png == nullptr) {
        report.OutOfMemory();
        Close();
        return false;
    }
    try {
        library_->info = png_create_info_struct(library_->png);
        if (library_->info == nullptr) {
            report.OutOfMemory();
        } else {
            passes_ = CheckHeader(library_->png, library_->info, limits, report, order);
        }
    } catch (const png_exception&) {
        passes_ = 0;
        ReportFailure(library_->state, report);
    }
    if (passes_ == 0) {
        Close();
        return false;
    }
    return true;
}

bool PngRowReader::ReadRow(std::uint8_t* row, ImageReport& report) {
    if (library_ == nullptr) {
        report.Refuse("no PNG is open");
        return false;
    }
    try {
        png_read_row(library_->png, row, nullptr);
        return true;
    } catch (const png_exception&) {
        ReportFailure(library_->state, report);
    }
    // The library cannot go on after an error: nothing more is read from this file.
    Close();
    return false;
}

bool IsPngFile(const std::string& path) {
    png_byte buffer[8] = {};
    ImageReport ignored;
    if (std::FILE* file = OpenRegularStream(path, ignored)) {
        (void)std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
    }
    // A file shorter than 8 bytes leaves zeros, which never match.
    return png_sig_cmp(buffer, 0, sizeof buffer) == 0;
}

ImageReport ProbePngFile(const std::string& path, const ReadLimits& limits) {
    ImageReport report;
    ReadPng(path, limits, report, true);
    return report;
}

DibImage* ReadPngFile(const std::string& path, const ReadLimits& limits, ImageReport& report) {
    return ReadPng(path, limits, report, false);
}

DibImage* ReadPngFile(const std::string& path) {
    ImageReport ignored;
    return ReadPng(path, {}, ignored, false);
}

bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize) {
    std::string error;
    return WritePngFile(header, pixels, path, physicalSize, error);
}

bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error) {
    return WritePngFile(header, pixels, path, physicalSize, error, nullptr);
}

bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error, const std::atomic<bool>* cancel) {
    // The new file is written beside the target and moved over it only when the library has
    // finished; a failed save leaves whatever was at the target untouched and nothing behind.
    SafeFileWriter output(path);
    std::FILE* file = OpenRgb24Stream(header, output, error);
    if (file == nullptr) {
        return false;
    }
    const std::int32_t width = InfoHeaderWidth(header);
    const std::int32_t height = InfoHeaderHeight(header);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        error = "out of memory";
        return false;
    }
    png_set_error_fn(png, nullptr, ThrowPngError, DropWarning);
    png_init_io(png, file);

    png_infop info = nullptr;
    bool written = false;
    bool cancelled = false;
    try {
        info = png_create_info_struct(png);
        if (info != nullptr) {
            // The library takes the raster's B, G, R pixels and writes R, G, B samples; it copies
            // each row before transforming it, so the raster is not modified.
            png_set_bgr(png);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                         static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // A resolution only when both sides have a size. A negative size has no meaning (the
            // document never passes one) and counts as no size, like 0.
            if (physicalSize.width > 0 && physicalSize.height > 0) {
                png_set_pHYs(png, info, ClampResolution(PixelsPerMetre(width, physicalSize.width)),
                             ClampResolution(PixelsPerMetre(height, physicalSize.height)),
                             PNG_RESOLUTION_METER);
            }
            png_write_info(png, info);
            const std::size_t stride = dib::Stride24(static_cast<std::uint64_t>(width));
            for (std::int32_t i = 0; i < height && !cancelled; ++i) {
                cancelled = cancel != nullptr && cancel->load(std::memory_order_relaxed);
                if (!cancelled) {
                    png_write_row(png, pixels + static_cast<std::size_t>(height - 1 - i) * stride);
                }
            }
            if (!cancelled) {
                png_write_end(png, info);
                written = true;
            }
        }
    } catch (const png_exception&) {
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (written && output.Commit()) {
        return true;
    }
    if (cancelled) {
        error = "cancelled";  // the unfinished file goes with `output`
        return false;
    }
    error = output.Error().empty() ? "the PNG library failed" : output.Error();
    return false;
}
