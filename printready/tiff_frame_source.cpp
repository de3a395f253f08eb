// TIFF frames through libtiff. Striped files go through TIFFReadScanline, which decodes a strip
// progressively, so that one row (and the compressed strip) is held at a time; separate planes
// get a handle each, so that every handle reads its own strips in order. Tiled files are read a
// row of tiles at a time. Samples are widened to 16 bits, alpha is laid on white there, and the
// result is rounded to 8 bits once. Every handle reports libtiff's errors to this source alone.
#include "printready/tiff_frame_source.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "image/image_report.h"
#include "printready/frame_file.h"

namespace printready {

namespace {

// Samples a pixel beyond which a file is refused: colour, alpha and a few more channels (spot
// colours, masks) are common; thousands only cost memory.
constexpr std::uint16_t kMaxSamples = 16;
// The largest tile, or row of tiles held at once, in bytes.
constexpr std::uint64_t kMaxTileBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{1} << 30;

enum class Colour { kGrey, kGreyInverted, kRgb, kPalette, kCmyk };
enum class Alpha { kNone, kAssociated, kUnassociated };

// `count` samples of `bits` bits (1, 2, 4, 8 or 16, those of 16 in the machine's byte order as
// libtiff leaves them) from `packed`, into every `step`-th element of `out`.
void Unpack(const std::uint8_t* packed, int bits, std::size_t count, std::uint16_t* out,
            std::size_t step) {
    switch (bits) {
        case 16:
            for (std::size_t i = 0; i < count; ++i, out += step) {
                std::memcpy(out, packed + 2 * i, 2);
            }
            return;
        case 8:
            for (std::size_t i = 0; i < count; ++i, out += step) {
                *out = packed[i];
            }
            return;
        default: {
            // Sub-byte samples are packed from the most significant bit down.
            const unsigned mask = (1u << bits) - 1;
            for (std::size_t i = 0; i < count; ++i, out += step) {
                const std::size_t bit = i * static_cast<std::size_t>(bits);
                const unsigned shift = 8 - static_cast<unsigned>(bits) - bit % 8;
                *out = static_cast<std::uint16_t>((packed[bit / 8] >> shift) & mask);
            }
            return;
        }
    }
}

class TiffFrameSource final : public FrameSource {
  public:
    TiffFrameSource() = default;
    ~TiffFrameSource() override {
        for (TIFF* handle : handles_) {
            TIFFClose(handle);
        }
    }
    TiffFrameSource(const TiffFrameSource&) = delete;
    TiffFrameSource& operator=(const TiffFrameSource&) = delete;

    // Reads the first directory and prepares the buffers; false with Error() set when the file
    // cannot be read this way.
    bool Open(const std::string& path, const SourceLimits& limits);
    int Orientation() const { return orientation_; }

    std::int32_t Width() const override { return static_cast<std::int32_t>(width_); }
    std::int32_t Height() const override { return static_cast<std::int32_t>(height_); }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override;
    bool SkipRows(std::int32_t count) override;
    std::string Error() const override { return error_; }

  private:
    TIFF* OpenHandle(const std::string& path);
    bool Describe(const SourceLimits& limits);
    bool Refuse(std::string why) {
        failed_ = true;
        error_ = std::move(why);
        return false;
    }
    // A libtiff call failed: `what`, and libtiff's own words when it gave any.
    bool LibraryFailed(const std::string& what) {
        return Refuse(message_.empty() ? what : what + " (" + message_ + ")");
    }
    bool CheckCount(std::int32_t count);
    // Decodes stored row `row` into wide_ (striped) or makes sure the band holds it (tiled).
    bool ReadStripRow(std::uint32_t row);
    bool LoadBand(std::uint32_t row);
    void ToRgb(const std::uint16_t* samples, std::uint8_t* rgb) const;

    static int OnError(TIFF*, void* self, const char*, const char* format, va_list args) {
        auto* source = static_cast<TiffFrameSource*>(self);
        if (source->message_.empty()) {
            char text[512];
            std::vsnprintf(text, sizeof text, format, args);
            // The text alone: libtiff's module is the name of one of its functions.
            source->message_ = text;
        }
        return 1;  // handled: nothing reaches stderr
    }
    static int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    std::vector<TIFF*> handles_;  // one, or one per plane for separate planes in strips
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int bits_ = 8;
    std::size_t samples_ = 1;  // per pixel
    bool separate_ = false;    // planes stored apart
    bool tiled_ = false;
    Colour colour_ = Colour::kGrey;
    Alpha alpha_ = Alpha::kNone;
    std::size_t alphaSample_ = 0;
    std::uint32_t maxValue_ = 255;           // of a sample: (1 << bits) - 1
    std::vector<std::uint16_t> palette_[3];  // 16-bit R, G, B by index
    int orientation_ = 1;

    std::uint32_t rowsPerStrip_ = 0;
    std::uint32_t nextStored_ = 0;  // the next row the handles would decode without seeking
    std::vector<std::vector<std::uint8_t>> scanline_;  // one packed row a handle

    std::uint32_t tileWidth_ = 0;
    std::uint32_t tileLength_ = 0;
    std::vector<std::uint8_t> tile_;
    std::vector<std::uint16_t> band_;  // a row of tiles, widened: rows x width x samples
    std::uint32_t bandTop_ = 0;
    std::uint32_t bandRows_ = 0;  // 0 until a band is loaded

    std::vector<std::uint16_t> wide_;  // one row, widened: width x samples
    std::uint32_t nextRow_ = 0;        // the next row handed out
    bool failed_ = false;
    std::string message_;  // libtiff's first error message since it was last cleared
    std::string error_;
};

TIFF* TiffFrameSource::OpenHandle(const std::string& path) {
    ImageReport report;
    const int fd = OpenRegularFile(path, report);
    if (fd < 0) {
        Refuse(report.reason);
        return nullptr;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        ::close(fd);
        Refuse("out of memory");
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffFrameSource::OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffFrameSource::OnWarning, this);
    message_.clear();
    // "m": read(), not a mapping, so that a file cut short while it is read fails with a
    // message instead of a bus error.
    TIFF* handle = TIFFFdOpenExt(fd, path.c_str(), "rm", options);
    TIFFOpenOptionsFree(options);
    if (handle == nullptr) {
        ::close(fd);  // libtiff leaves the descriptor open when it fails
        LibraryFailed("not a TIFF file it can read, or damaged");
        return nullptr;
    }
    handles_.push_back(handle);  // TIFFClose closes the descriptor
    return handle;
}

bool TiffFrameSource::Open(const std::string& path, const SourceLimits& limits) {
    if (OpenHandle(path) == nullptr || !Describe(limits)) {
        return false;
    }
    try {
        wide_.resize(static_cast<std::size_t>(width_) * samples_);
        if (tiled_) {
            tile_.resize(static_cast<std::size_t>(TIFFTileSize64(handles_[0])));
            band_.resize(static_cast<std::size_t>(std::min(tileLength_, height_)) * width_ *
                         samples_);
            return true;
        }
        // Separate planes in strips: a handle a plane, each reading its plane's strips in order.
        const std::size_t planes = separate_ ? samples_ : 1;
        while (handles_.size() < planes) {
            TIFF* handle = OpenHandle(path);
            if (handle == nullptr) {
                return false;
            }
            if (TIFFIsTiled(handle) ||
                TIFFScanlineSize64(handle) != TIFFScanlineSize64(handles_[0])) {
                return Refuse("a TIFF file that changed while it was opened");
            }
        }
        scanline_.resize(planes);
        for (std::size_t p = 0; p < planes; ++p) {
            scanline_[p].resize(static_cast<std::size_t>(TIFFScanlineSize64(handles_[p])));
        }
    } catch (const std::bad_alloc&) {
        return Refuse("out of memory");
    }
    return true;
}

bool TiffFrameSource::Describe(const SourceLimits& limits) {
    TIFF* tiff = handles_[0];
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0) {
        return Refuse("a TIFF picture of no pixels");
    }
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > limits.maxPixels || width > INT32_MAX || height > INT32_MAX) {
        return Refuse(PixelLimitText(pixels, limits.maxPixels));
    }
    width_ = width;
    height_ = height;

    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = 0;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return Refuse("a TIFF file without a colour interpretation (Photometric)");
    }
    orientation_ = orientation;
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) {
        return Refuse(format == SAMPLEFORMAT_IEEEFP ? "a TIFF of floating-point samples"
                                                    : "a TIFF of signed samples");
    }
    if (samples < 1 || samples > kMaxSamples) {
        return Refuse("a TIFF of " + std::to_string(samples) + " samples a pixel");
    }
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        // libtiff's JPEG codec turns YCbCr (subsampled or not) into RGB itself when asked.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    std::size_t colourSamples = 1;
    bool bitsFit = bits == 8 || bits == 16;
    switch (photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            colour_ = photometric == PHOTOMETRIC_MINISBLACK ? Colour::kGrey : Colour::kGreyInverted;
            bitsFit = bitsFit || bits == 1 || bits == 2 || bits == 4;
            break;
        case PHOTOMETRIC_RGB:
            colour_ = Colour::kRgb;
            colourSamples = 3;
            break;
        case PHOTOMETRIC_PALETTE:
            colour_ = Colour::kPalette;
            bitsFit = bits == 1 || bits == 2 || bits == 4 || bits == 8;
            break;
        case PHOTOMETRIC_SEPARATED: {
            std::uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
            if (inks != INKSET_CMYK) {
                return Refuse("a TIFF of inks other than CMYK");
            }
            colour_ = Colour::kCmyk;
            colourSamples = 4;
            break;
        }
        case PHOTOMETRIC_YCBCR:
            return Refuse("a YCbCr TIFF that is not JPEG-compressed");
        default:
            return Refuse("a TIFF colour interpretation (Photometric " +
                          std::to_string(photometric) + ") it cannot read");
    }
    if (!bitsFit) {
        return Refuse("a TIFF of " + std::to_string(bits) + " bits a sample in this colour");
    }
    if (samples < colourSamples) {
        return Refuse("a TIFF of too few samples for its colours");
    }
    bits_ = bits;
    samples_ = samples;
    maxValue_ = (1u << bits) - 1;
    separate_ = planar == PLANARCONFIG_SEPARATE && samples > 1;

    // The first extra sample is the alpha when the file says so; other extra samples are ignored.
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    if (samples > colourSamples &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) &&
        extraCount > 0 && extraKinds != nullptr) {
        alphaSample_ = colourSamples;
        if (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA) {
            alpha_ = Alpha::kAssociated;
        } else if (extraKinds[0] == EXTRASAMPLE_UNASSALPHA) {
            alpha_ = Alpha::kUnassociated;
        }
    }

    if (colour_ == Colour::kPalette) {
        std::uint16_t* maps[3] = {};
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &maps[0], &maps[1], &maps[2])) {
            return Refuse("a palette TIFF without its palette");
        }
        // Some writers store 8-bit values in the 16-bit fields; viewers take those as 8-bit.
        const std::size_t entries = std::size_t{1} << bits;
        bool eightBit = true;
        for (int c = 0; c < 3; ++c) {
            palette_[c].assign(maps[c], maps[c] + entries);
            eightBit = eightBit && std::all_of(palette_[c].begin(), palette_[c].end(),
                                               [](std::uint16_t v) { return v < 256; });
        }
        if (eightBit) {
            for (auto& map : palette_) {
                for (std::uint16_t& v : map) {
                    v = static_cast<std::uint16_t>(v * 257);
                }
            }
        }
    }

    tiled_ = TIFFIsTiled(tiff) != 0;
    if (tiled_) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth_);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength_);
        if (tileWidth_ == 0 || tileLength_ == 0) {
            return Refuse("a tiled TIFF without a tile size");
        }
        const std::uint64_t band =
            std::uint64_t{std::min(tileLength_, height_)} * width_ * samples_ * 2;
        if (TIFFTileSize64(tiff) == 0 || TIFFTileSize64(tiff) > kMaxTileBytes ||
            band > kMaxBandBytes) {
            return Refuse("a tiled TIFF of tiles too large to read");
        }
    } else {
        rowsPerStrip_ = height_;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_);
        rowsPerStrip_ = std::clamp<std::uint32_t>(rowsPerStrip_, 1, height_);
        if (TIFFScanlineSize64(tiff) == 0) {
            return Refuse("a TIFF whose rows have no size");
        }
    }
    return true;
}

bool TiffFrameSource::CheckCount(std::int32_t count) {
    if (failed_) {
        return false;  // libtiff's state after a failure is not read further; error_ says why
    }
    if (count < 0 || static_cast<std::uint32_t>(count) > height_ - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    return true;
}

bool TiffFrameSource::ReadStripRow(std::uint32_t row) {
    // Rows of strips wholly passed over are never decoded: decoding starts afresh at the first
    // row of a later strip. Within a strip the codecs decode in order, so rows before `row`
    // there are decoded and dropped.
    if (row / rowsPerStrip_ != nextStored_ / rowsPerStrip_ && row > nextStored_) {
        nextStored_ = row / rowsPerStrip_ * rowsPerStrip_;
    }
    message_.clear();
    for (; nextStored_ <= row; ++nextStored_) {
        for (std::size_t p = 0; p < handles_.size(); ++p) {
            if (TIFFReadScanline(handles_[p], scanline_[p].data(), nextStored_,
                                 static_cast<std::uint16_t>(separate_ ? p : 0)) < 0) {
                return LibraryFailed("damaged TIFF data in row " + std::to_string(nextStored_));
            }
        }
    }
    const std::size_t width = width_;
    if (separate_) {
        for (std::size_t p = 0; p < samples_; ++p) {
            Unpack(scanline_[p].data(), bits_, width, wide_.data() + p, samples_);
        }
    } else {
        Unpack(scanline_[0].data(), bits_, width * samples_, wide_.data(), 1);
    }
    return true;
}

bool TiffFrameSource::LoadBand(std::uint32_t row) {
    TIFF* tiff = handles_[0];
    const std::uint32_t top = row / tileLength_ * tileLength_;
    const std::uint32_t rows = std::min(tileLength_, height_ - top);
    const std::size_t tileRowBytes = static_cast<std::size_t>(TIFFTileRowSize64(tiff));
    const std::size_t planes = separate_ ? samples_ : 1;
    message_.clear();
    for (std::uint32_t x = 0; x < width_; x += tileWidth_) {
        const std::size_t columns = std::min(tileWidth_, width_ - x);
        for (std::size_t p = 0; p < planes; ++p) {
            if (TIFFReadTile(tiff, tile_.data(), x, top, 0, static_cast<std::uint16_t>(p)) < 0) {
                return LibraryFailed("damaged TIFF data in the tile at column " +
                                     std::to_string(x) + ", row " + std::to_string(top));
            }
            for (std::uint32_t r = 0; r < rows; ++r) {
                const std::uint8_t* packed = tile_.data() + r * tileRowBytes;
                std::uint16_t* out = band_.data() + (std::size_t{r} * width_ + x) * samples_;
                if (separate_) {
                    Unpack(packed, bits_, columns, out + p, samples_);
                } else {
                    Unpack(packed, bits_, columns * samples_, out, 1);
                }
            }
        }
    }
    bandTop_ = top;
    bandRows_ = rows;
    return true;
}

bool TiffFrameSource::ReadRows(std::uint8_t* rgb, std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    const std::size_t rowValues = static_cast<std::size_t>(width_) * samples_;
    for (std::int32_t r = 0; r < count; ++r, ++nextRow_, rgb += 3 * std::size_t{width_}) {
        const std::uint16_t* samples = wide_.data();
        if (tiled_) {
            if (bandRows_ == 0 || nextRow_ >= bandTop_ + bandRows_) {
                if (!LoadBand(nextRow_)) {
                    return false;
                }
            }
            samples = band_.data() + (nextRow_ - bandTop_) * rowValues;
        } else if (!ReadStripRow(nextRow_)) {
            return false;
        }
        ToRgb(samples, rgb);
    }
    return true;
}

bool TiffFrameSource::SkipRows(std::int32_t count) {
    if (!CheckCount(count)) {
        return false;
    }
    // Strips and tiles are found by row; nothing needs decoding until a row is read.
    nextRow_ += static_cast<std::uint32_t>(count);
    return true;
}

void TiffFrameSource::ToRgb(const std::uint16_t* samples, std::uint8_t* rgb) const {
    const std::uint32_t max = maxValue_;
    const auto widen = [max](std::uint32_t v) { return (v * 65535u + max / 2) / max; };
    for (std::uint32_t x = 0; x < width_; ++x, samples += samples_, rgb += 3) {
        std::uint32_t value[3] = {};
        switch (colour_) {
            case Colour::kGrey:
            case Colour::kGreyInverted: {
                std::uint32_t grey = widen(samples[0]);
                if (colour_ == Colour::kGreyInverted) {
                    grey = 65535 - grey;
                }
                value[0] = value[1] = value[2] = grey;
                break;
            }
            case Colour::kRgb:
                for (int c = 0; c < 3; ++c) {
                    value[c] = widen(samples[c]);
                }
                break;
            case Colour::kPalette:
                for (int c = 0; c < 3; ++c) {
                    value[c] = palette_[c][samples[0]];
                }
                break;
            case Colour::kCmyk: {
                // Inks to light as viewers without colour management show them.
                const std::uint32_t paper = 65535 - widen(samples[3]);
                for (int c = 0; c < 3; ++c) {
                    value[c] = ((65535 - widen(samples[c])) * paper + 32767) / 65535;
                }
                break;
            }
        }
        if (alpha_ != Alpha::kNone) {
            const std::uint32_t alpha = widen(samples[alphaSample_]);
            for (std::uint32_t& v : value) {
                // On white: associated colour already carries its alpha, so the paper adds what
                // the alpha leaves; unassociated colour is weighted by its alpha first.
                v = alpha_ == Alpha::kAssociated
                        ? std::min<std::uint32_t>(65535, v + 65535 - alpha)
                        : static_cast<std::uint32_t>((std::uint64_t{v} * alpha +
                                                      std::uint64_t{65535} * (65535 - alpha) +
                                                      32767) /
                                                     65535);
            }
        }
        for (int c = 0; c < 3; ++c) {
            rgb[c] = static_cast<std::uint8_t>((value[c] * 255 + 32767) / 65535);
        }
    }
}

}  // namespace

bool HasTiffSignature(const std::string& path) {
    std::uint8_t head[4] = {};
    if (!ReadFileHead(path, head, sizeof head)) {
        return false;
    }
    // 42 for classic TIFF, 43 for BigTIFF, in the byte order the first two bytes name.
    if (head[0] == 'I' && head[1] == 'I') {
        return (head[2] == 42 || head[2] == 43) && head[3] == 0;
    }
    if (head[0] == 'M' && head[1] == 'M') {
        return head[2] == 0 && (head[3] == 42 || head[3] == 43);
    }
    return false;
}

std::unique_ptr<FrameSource> OpenTiffFrameSource(const std::string& path,
                                                 const SourceLimits& limits, std::string& error) {
    return OpenUpright<TiffFrameSource>(path, limits, error);
}

}  // namespace printready
