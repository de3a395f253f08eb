// TIFF through libtiff's scanline interface: 8-bit RGB, contiguous samples, strips of about
// 256 KiB, uncompressed unless deflate or LZW is asked for. libtiff writes through client
// procedures over the new file's descriptor, which keep the errno of a failed write, and reports
// its errors to this writer alone (per-file handlers), never to stderr.
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "printready/format_writers.h"
#include "printready/writer_support.h"

namespace printready {

std::int64_t TiffRowsPerStrip(std::int64_t width) {
    const std::int64_t rowBytes = width * 3;
    return rowBytes >= (1 << 18) ? 1 : (1 << 18) / rowBytes;
}

std::uint64_t TiffSizeBound(const OutputSpec& spec) {
    const auto rowBytes = static_cast<std::uint64_t>(spec.width) * 3;
    if (rowBytes != 0 &&
        static_cast<std::uint64_t>(spec.height) > (std::uint64_t{1} << 62) / rowBytes) {
        return UINT64_MAX;  // beyond any file; certainly beyond classic TIFF
    }
    const auto raw =
        static_cast<std::uint64_t>(spec.width) * 3 * static_cast<std::uint64_t>(spec.height);
    const auto rowsPerStrip = static_cast<std::uint64_t>(TiffRowsPerStrip(spec.width));
    const std::uint64_t strips =
        (static_cast<std::uint64_t>(spec.height) + rowsPerStrip - 1) / rowsPerStrip;
    std::uint64_t data = raw;
    switch (spec.compression) {
        case TiffCompression::kNone:
            break;
        case TiffCompression::kDeflate:
            // Stored blocks at worst: 5 bytes per 16 KiB or less, plus the zlib wrapper per strip.
            data = raw + raw / 1024 + 64 * strips;
            break;
        case TiffCompression::kLzw:
            // At worst one code of 12 bits per input byte, plus clear and end codes.
            data = raw + raw / 2 + raw / 256 + 64 * strips;
            break;
    }
    // Header, a directory of a few dozen entries with their values, and two 4-byte tables
    // (strip offsets, strip byte counts), with room to spare.
    return data + 8 * strips + 4096;
}

bool NeedsBigTiff(const OutputSpec& spec) {
    return TiffSizeBound(spec) > 0xFFFFFFFFu;
}

namespace {

class TiffWriter final : public RowWriterBase {
  public:
    TiffWriter(const std::string& path, const OutputSpec& spec)
        : RowWriterBase(path, spec, SafeFileWriter::Access::kRegularFile) {}
    ~TiffWriter() override {
        if (tiff_ != nullptr) {
            // Frees libtiff's state without writing the directory: the file is discarded.
            TIFFCleanup(tiff_);
        }
    }

    bool Start() {
        if (!Create()) {
            return false;
        }
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) {
            return Fail("cannot write " + path() + ": out of memory");
        }
        TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffWriter::OnError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffWriter::OnWarning, this);
        tiff_ = TIFFClientOpenExt(path().c_str(), NeedsBigTiff(spec()) ? "w8" : "w", this, Read,
                                  Write, Seek, Close, Size, Map, Unmap, options);
        TIFFOpenOptionsFree(options);
        if (tiff_ == nullptr) {
            return TiffFailed();
        }
        std::uint16_t compression = COMPRESSION_NONE;
        if (spec().compression == TiffCompression::kDeflate) {
            compression = COMPRESSION_ADOBE_DEFLATE;
        } else if (spec().compression == TiffCompression::kLzw) {
            compression = COMPRESSION_LZW;
        }
        const bool set =
            TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(spec().width)) &&
            TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(spec().height)) &&
            TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, 3) &&
            TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff_, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tiff_, TIFFTAG_COMPRESSION, compression) &&
            TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP,
                         static_cast<std::uint32_t>(TiffRowsPerStrip(spec().width))) &&
            TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, static_cast<double>(spec().dpiX)) &&
            TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, static_cast<double>(spec().dpiY)) &&
            TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        return set || TiffFailed();
    }

  protected:
    bool Put(const std::uint8_t* rgb, std::int64_t count) override {
        for (std::int64_t i = 0; i < count; ++i) {
            // libtiff copies the row (and encodes a copy), so the caller's rows stay untouched.
            auto* row = const_cast<std::uint8_t*>(rgb + static_cast<std::size_t>(i) * RowBytes());
            if (TIFFWriteScanline(tiff_, row, static_cast<std::uint32_t>(RowsWritten() + i), 0) !=
                1) {
                return TiffFailed();
            }
        }
        return true;
    }

    bool Complete() override {
        if (!TIFFFlush(tiff_)) {
            return TiffFailed();
        }
        TIFFClose(tiff_);  // the close procedure leaves the descriptor to the safe file
        tiff_ = nullptr;
        return true;
    }

  private:
    // A failed write's errno says most; otherwise libtiff's own message.
    bool TiffFailed() {
        if (writeError_ != 0) {
            return FailWrite(writeError_);
        }
        return Fail("cannot write " + path() + (message_.empty() ? "" : ": " + message_));
    }

    static TiffWriter* Self(thandle_t handle) { return static_cast<TiffWriter*>(handle); }

    static int OnError(TIFF*, void* self, const char* module, const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        auto* writer = static_cast<TiffWriter*>(self);
        if (writer->message_.empty()) {
            writer->message_ = module != nullptr && *module != '\0'
                                   ? std::string(module) + ": " + text
                                   : std::string(text);
        }
        return 1;  // handled: nothing reaches stderr
    }
    static int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    static tmsize_t Read(thandle_t handle, void* data, tmsize_t size) {
        return ::read(Self(handle)->fd(), data, static_cast<std::size_t>(size));
    }
    static tmsize_t Write(thandle_t handle, void* data, tmsize_t size) {
        TiffWriter* self = Self(handle);
        const int error = WriteAll(self->fd(), data, static_cast<std::size_t>(size));
        if (error != 0) {
            if (self->writeError_ == 0) {
                self->writeError_ = error;
            }
            return -1;
        }
        return size;
    }
    static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
        const off_t at = ::lseek(Self(handle)->fd(), static_cast<off_t>(offset), whence);
        return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) {
        struct stat status {};
        return ::fstat(Self(handle)->fd(), &status) == 0 ? static_cast<toff_t>(status.st_size) : 0;
    }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}

    TIFF* tiff_ = nullptr;
    int writeError_ = 0;
    std::string message_;
};

}  // namespace

std::unique_ptr<RowWriter> OpenTiffWriter(const std::string& path, const OutputSpec& spec,
                                          std::string& error) {
    return StartWriter<TiffWriter>(path, spec, error);
}

}  // namespace printready
