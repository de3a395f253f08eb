#include "image/bmp_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "base/byte_order.h"
#include "base/units.h"
#include "image/image_report.h"
#include "image/safe_file.h"

namespace {

constexpr std::uint32_t kHeadersSize = dib::kFileHeaderSize + dib::kInfoHeaderSize;  // 54
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;  // pixel bytes read per call

// Closes a descriptor on every path out of the reader.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads up to `count` bytes at `offset`, retrying short reads and interruptions. Returns the
// number of bytes delivered; fewer than `count` means the file ended or a read failed.
std::size_t ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min<std::size_t>(count - done, 1u << 30);
        const ssize_t got = ::pread(fd, out + done, want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Bytes one row of `width` pixels of `bitCount` bits occupies in a file: whole 32-bit words.
// Computed in 64 bits, so no header value can make it wrap.
std::uint64_t SourceStride(std::uint64_t width, std::uint64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Widens a 5-bit channel to 8 bits by repeating its top bits: 0 gives 0, 31 gives 255.
inline std::uint8_t Widen5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

// Converts one file row of `width` pixels into 24-bit blue-green-red at `out`. `table` is the
// colour table as blue-green-red triples (256 of them).
void ConvertRow(unsigned bitCount, const std::uint8_t* s, std::uint8_t* out, std::uint32_t width,
                const std::uint8_t* table) {
    switch (bitCount) {
        case 1:
            for (std::uint32_t x = 0; x < width; ++x) {
                const unsigned index = (s[x / 8] >> (7 - x % 8)) & 1u;
                std::memcpy(out + 3 * std::size_t{x}, table + 3 * index, 3);
            }
            break;
        case 4:
            for (std::uint32_t x = 0; x < width; ++x) {
                const unsigned byte = s[x / 2];
                const unsigned index = (x % 2 == 0) ? (byte >> 4) : (byte & 0x0Fu);
                std::memcpy(out + 3 * std::size_t{x}, table + 3 * index, 3);
            }
            break;
        case 8:
            for (std::uint32_t x = 0; x < width; ++x) {
                std::memcpy(out + 3 * std::size_t{x}, table + 3 * unsigned{s[x]}, 3);
            }
            break;
        case 16:
            for (std::uint32_t x = 0; x < width; ++x) {
                const unsigned word = ReadLE16(s + 2 * std::size_t{x});
                std::uint8_t* p = out + 3 * std::size_t{x};
                p[0] = Widen5(word & 0x1Fu);
                p[1] = Widen5((word >> 5) & 0x1Fu);
                p[2] = Widen5((word >> 10) & 0x1Fu);
            }
            break;
        case 24:
            std::memcpy(out, s, 3 * std::size_t{width});
            break;
        case 32:
            for (std::uint32_t x = 0; x < width; ++x) {
                std::memcpy(out + 3 * std::size_t{x}, s + 4 * std::size_t{x}, 3);
            }
            break;
        default:
            break;
    }
}

}  // namespace

std::size_t ReadBmpBytes(int fd, std::uint64_t offset, void* buffer, std::size_t count) {
    return ReadAt(fd, offset, buffer, count);
}

bool BmpLayout::Decoded() const {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

std::uint64_t BmpLayout::RowBytes() const {
    return SourceStride(static_cast<std::uint64_t>(width), bitCount);
}

std::uint32_t BmpLayout::HeldRows() const {
    if (!Decoded()) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((fileSize - pixelOffset) / RowBytes(), height));
}

std::uint64_t BmpLayout::RowOffset(std::int32_t row) const {
    const std::uint64_t fileRow =
        topDown ? static_cast<std::uint64_t>(row) : static_cast<std::uint64_t>(height - 1 - row);
    return pixelOffset + fileRow * RowBytes();
}

bool BmpLayout::RowHeld(std::int32_t row) const {
    const std::uint64_t fileRow =
        topDown ? static_cast<std::uint64_t>(row) : static_cast<std::uint64_t>(height - 1 - row);
    return fileRow < HeldRows();
}

void BmpLayout::ConvertRow(const std::uint8_t* fileRow, std::uint8_t* bgr) const {
    ::ConvertRow(bitCount, fileRow, bgr, static_cast<std::uint32_t>(width), palette);
}

bool IsBmpFile(const std::string& path) {
    std::uint8_t magic[2] = {0, 0};
    ImageReport ignored;
    const int fd = OpenRegularFile(path, ignored);
    if (fd >= 0) {
        FileDescriptor file(fd);
        ReadAt(fd, 0, magic, sizeof magic);
    }
    return magic[0] == 'B' && magic[1] == 'M';
}

// The reader's checks of the file header, the information header and the colour table: the same
// for the probe, the reader and the frame reader, so that a header one accepts the others accept
// too.
bool ReadBmpLayout(int fd, const ReadLimits& limits, BmpLayout& header, ImageReport& report) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        report.Refuse(std::strerror(errno));
        return false;
    }
    header.fileSize = static_cast<std::uint64_t>(status.st_size);

    // File header and the 40-byte information header. The pixel offset must leave room for both
    // and must lie inside the file.
    std::uint8_t headers[kHeadersSize];
    if (ReadAt(fd, 0, headers, dib::kFileHeaderSize) != dib::kFileHeaderSize) {
        report.Refuse("the file ends inside the BMP file header");
        return false;
    }
    header.pixelOffset = ReadLE32(headers + dib::kOffPixelOffset);
    if (header.pixelOffset < kHeadersSize || header.pixelOffset > header.fileSize) {
        report.Refuse("the BMP pixel offset " + std::to_string(header.pixelOffset) +
                      " is not between the headers and the end of the file");
        return false;
    }
    std::uint8_t* info = headers + dib::kOffInfo;
    if (ReadAt(fd, dib::kOffInfo, info, dib::kInfoHeaderSize) != dib::kInfoHeaderSize) {
        report.Refuse("the file ends inside the BMP information header");
        return false;
    }

    // The header region runs from offset 14 to the pixels; the colour table follows the
    // information header, biSize bytes in. Headers shorter than 40 bytes (the old 12-byte core
    // header among them) do not carry the fields read here and are refused.
    const std::uint32_t regionSize = header.pixelOffset - dib::kFileHeaderSize;
    const std::uint32_t infoSize = ReadLE32(info + dib::kInfoSize);
    if (infoSize < dib::kInfoHeaderSize || infoSize > regionSize) {
        report.Refuse("a BMP information header of " + std::to_string(infoSize) + " bytes");
        return false;
    }
    const std::uint32_t compression = ReadLE32(info + dib::kInfoCompression);
    if (compression != 0) {
        report.Refuse("a compressed BMP (compression " + std::to_string(compression) + ")");
        return false;
    }
    const std::int32_t width = ReadLE32s(info + dib::kInfoWidth);
    const std::int32_t fileHeight = ReadLE32s(info + dib::kInfoHeight);
    // A negative height marks a top-down file; its rows are stored top row first.
    if (width < 1 || fileHeight == 0 || fileHeight == std::numeric_limits<std::int32_t>::min()) {
        report.Refuse("a BMP of width " + std::to_string(width) + " and height " +
                      std::to_string(fileHeight));
        return false;
    }
    header.topDown = fileHeight < 0;
    header.width = width;
    header.height = header.topDown ? -fileHeight : fileHeight;
    header.bitCount = ReadLE16(info + dib::kInfoBitCount);

    if (header.bitCount <= 8 && header.Decoded()) {
        const std::uint64_t held = (regionSize - infoSize) / 4;
        const std::size_t entries = static_cast<std::size_t>(
            std::min<std::uint64_t>(held, std::uint64_t{1} << header.bitCount));
        std::uint8_t table[256 * 4];
        if (ReadAt(fd, dib::kFileHeaderSize + std::uint64_t{infoSize}, table, entries * 4) !=
            entries * 4) {
            report.Refuse("the BMP colour table cannot be read");
            return false;
        }
        for (std::size_t i = 0; i < entries; ++i) {
            std::memcpy(header.palette + 3 * i, table + 4 * i, 3);
        }
    }
    return AcceptPictureSize(header.width, header.height, limits, report);
}

namespace {

// Decodes the rows the file holds into `image`; rows it does not hold stay black.
bool ReadBmpRows(int fd, const BmpLayout& header, DibImage& image) {
    const std::int32_t height = header.height;
    const unsigned bitCount = header.bitCount;
    const std::uint64_t sourceStride = header.RowBytes();
    // Only whole rows are taken from the file. Every buffer below holds at least one whole row,
    // so none is allocated unless the file actually holds that many bytes.
    const std::uint32_t rows = header.HeldRows();
    if (rows == 0) {
        return true;
    }
    const std::uint32_t stride = image.Stride();
    std::uint8_t* pixels = image.Pixels();

    if (bitCount == 24 && !header.topDown) {
        // The file's rows have the raster's stride and order: read them straight into the block.
        const std::size_t want = std::size_t{rows} * stride;
        const std::size_t got = ReadAt(fd, header.pixelOffset, pixels, want);
        if (got < want) {
            // The file shrank while being read: keep the whole rows, clear the partial one.
            const std::size_t whole = got / stride * stride;
            std::memset(pixels + whole, 0, got - whole);
        }
        return true;
    }

    const std::size_t rowsPerChunk = static_cast<std::size_t>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(kChunkBytes / sourceStride, rows)));
    const std::size_t chunkBytes = rowsPerChunk * static_cast<std::size_t>(sourceStride);
    std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkBytes]);
    if (!chunk) {
        return false;
    }
    std::uint64_t offset = header.pixelOffset;
    for (std::uint32_t r = 0; r < rows;) {
        const std::size_t batch = std::min<std::size_t>(rowsPerChunk, rows - r);
        const std::size_t got =
            ReadAt(fd, offset, chunk.get(), batch * static_cast<std::size_t>(sourceStride));
        const std::size_t whole = got / sourceStride;
        for (std::size_t i = 0; i < whole; ++i, ++r) {
            const std::uint32_t target =
                header.topDown ? static_cast<std::uint32_t>(height) - 1 - r : r;
            header.ConvertRow(chunk.get() + i * sourceStride,
                              pixels + std::size_t{target} * stride);
        }
        if (whole < batch) {
            break;  // the file ended early; the remaining rows stay black
        }
        offset += got;
    }
    return true;
}

// The probe and the reader in one: with `headerOnly` nothing is allocated for the pixels.
DibImage* ReadBmp(const std::string& path, const ReadLimits& limits, ImageReport& report,
                  bool headerOnly) {
    const int fd = OpenRegularFile(path, report);
    if (fd < 0) {
        return nullptr;
    }
    FileDescriptor file(fd);
    BmpLayout header;
    if (!ReadBmpLayout(fd, limits, header, report) || headerOnly) {
        return nullptr;
    }
    // Zero-filled: rows a short file does not supply stay black.
    DibImagePtr image(DibImage::Create(header.width, header.height));
    if (!image) {
        report.OutOfMemory();
        return nullptr;
    }
    // A bit count without a decoding gives an all-black picture of the stated size.
    if (header.Decoded() && !ReadBmpRows(fd, header, *image)) {
        report.OutOfMemory();
        return nullptr;
    }
    return image.release();
}

}  // namespace

ImageReport ProbeBmpFile(const std::string& path, const ReadLimits& limits) {
    ImageReport report;
    ReadBmp(path, limits, report, true);
    return report;
}

DibImage* ReadBmpFile(const std::string& path, const ReadLimits& limits, ImageReport& report) {
    return ReadBmp(path, limits, report, false);
}

DibImage* ReadBmpFile(const std::string& path) {
    ImageReport ignored;
    return ReadBmp(path, {}, ignored, false);
}

bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize) {
    std::string error;
    return WriteBmpFile(header, pixels, path, physicalSize, error);
}

bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error) {
    error = "the image cannot be stored as a BMP file";  // until a reason more precise is known
    std::uint8_t info[dib::kInfoHeaderSize];
    std::memcpy(info, header, sizeof info);
    WriteLE32(info + dib::kInfoSize, dib::kInfoHeaderSize);

    const std::int32_t width = ReadLE32s(info + dib::kInfoWidth);
    const std::int32_t height = ReadLE32s(info + dib::kInfoHeight);
    WriteLE32(info + dib::kInfoXPelsPerMeter,
              physicalSize.width != 0
                  ? static_cast<std::uint32_t>(PixelsPerMetre(width, physicalSize.width))
                  : 0);
    WriteLE32(info + dib::kInfoYPelsPerMeter,
              physicalSize.height != 0
                  ? static_cast<std::uint32_t>(PixelsPerMetre(height, physicalSize.height))
                  : 0);

    const unsigned bitCount = ReadLE16(info + dib::kInfoBitCount);
    const std::uint32_t compression = ReadLE32(info + dib::kInfoCompression);
    const std::uint32_t colorsUsed = ReadLE32(info + dib::kInfoClrUsed);
    std::uint64_t entries = 0;
    switch (bitCount) {
        case 1:
            entries = 2;
            break;
        case 4:
            entries = colorsUsed != 0 ? colorsUsed : 16;
            break;
        case 8:
            entries = colorsUsed != 0 ? colorsUsed : 256;
            break;
        case 16:
        case 24:
        case 32:
            entries = compression == 3 ? 3 : colorsUsed;  // three bit-field masks
            break;
        default:
            return false;  // no file is created
    }

    // The raster is bottom-up with at least one pixel; its size must be stated in the 32-bit
    // file-size field.
    if (width < 1 || height < 1) {
        return false;
    }
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(height) *
                                     SourceStride(static_cast<std::uint64_t>(width), bitCount);
    const std::uint64_t pixelOffset = dib::kPixelOffset + 4 * entries;
    if (pixelOffset + pixelBytes > std::numeric_limits<std::uint32_t>::max()) {
        error = "the image is too large for a BMP file (4 GiB at most)";
        return false;
    }

    // File header, information header, colour table (located through the caller's own biSize)
    // and the zero gap, written as one piece ahead of the pixels.
    const std::size_t headBytes = static_cast<std::size_t>(pixelOffset);
    std::unique_ptr<std::uint8_t[]> head(new (std::nothrow) std::uint8_t[headBytes]());
    if (!head) {
        error = "out of memory";
        return false;
    }
    head[0] = 'B';
    head[1] = 'M';
    WriteLE32(head.get() + dib::kOffFileSize, static_cast<std::uint32_t>(pixelOffset + pixelBytes));
    WriteLE32(head.get() + dib::kOffPixelOffset, static_cast<std::uint32_t>(pixelOffset));
    std::memcpy(head.get() + dib::kOffInfo, info, sizeof info);
    if (entries != 0) {
        std::memcpy(head.get() + kHeadersSize, header + ReadLE32(header + dib::kInfoSize),
                    static_cast<std::size_t>(4 * entries));
    }

    // The new file is written beside the target and renamed over it only when complete, so a
    // failed save leaves any earlier file at the path as it was.
    SafeFileWriter writer(path);
    if (writer.Open() >= 0 && writer.Write(head.get(), headBytes) &&
        writer.Write(pixels, static_cast<std::size_t>(pixelBytes)) && writer.Commit()) {
        error.clear();
        return true;
    }
    error = writer.Error();
    return false;
}
