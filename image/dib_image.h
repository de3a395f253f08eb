// The in-memory raster every part of tavelin shares: one heap block laid out byte for byte as an
// uncompressed 24-bit bottom-up BMP file (14-byte file header, 40-byte information header, a
// 2-byte gap, pixel rows from offset 56 in blue-green-red order, rows padded to 4 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dib {
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = 56;  // 54 header bytes and a 2-byte gap

// Offsets of the fields inside the block (file header at 0, information header at 14).
constexpr std::size_t kOffType = 0;
constexpr std::size_t kOffFileSize = 2;
constexpr std::size_t kOffPixelOffset = 10;
constexpr std::size_t kOffInfo = 14;
// Offsets inside the information header.
constexpr std::size_t kInfoSize = 0;
constexpr std::size_t kInfoWidth = 4;
constexpr std::size_t kInfoHeight = 8;
constexpr std::size_t kInfoPlanes = 12;
constexpr std::size_t kInfoBitCount = 14;
constexpr std::size_t kInfoCompression = 16;
constexpr std::size_t kInfoSizeImage = 20;
constexpr std::size_t kInfoXPelsPerMeter = 24;
constexpr std::size_t kInfoYPelsPerMeter = 28;
constexpr std::size_t kInfoClrUsed = 32;
constexpr std::size_t kInfoClrImportant = 36;

// Row stride of a 24-bit raster: 3 * width rounded up to a multiple of 4.
constexpr std::uint64_t Stride24(std::uint64_t width) {
    return (3 * width + 3) & ~std::uint64_t{3};
}

// Size of the whole block for width x height, or 0 when the size cannot be stated in the 32-bit
// file-size field (or either side is below 1).
std::uint32_t BlockSize(std::int64_t width, std::int64_t height);
}  // namespace dib

// A DibImage pointer points at the first byte of the block; the type has no members of its own and
// is never constructed. Blocks come from DibImage::Create and are freed with DibImage::Free.
struct DibImage {
    DibImage() = delete;
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // One zero-filled allocation of dib::BlockSize(width, height) bytes with both headers set.
    // Returns null when the size is not representable (see dib::BlockSize) or memory runs out.
    static DibImage* Create(std::int32_t width, std::int32_t height);
    static void Free(DibImage* image);

    std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this); }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }

    // The 40-byte information header at offset 14.
    std::uint8_t* InfoHeader() { return Bytes() + dib::kOffInfo; }
    const std::uint8_t* InfoHeader() const { return Bytes() + dib::kOffInfo; }

    std::int32_t Width() const;
    std::int32_t Height() const;
    std::uint32_t FileSize() const;
    std::uint32_t PixelOffset() const;  // read from the header, never assumed
    std::uint32_t Stride() const { return static_cast<std::uint32_t>(dib::Stride24(Width())); }

    // Pixel rows, found through the pixel-offset field; row 0 is the bottom row of the picture.
    std::uint8_t* Pixels() { return Bytes() + PixelOffset(); }
    const std::uint8_t* Pixels() const { return Bytes() + PixelOffset(); }
    std::uint8_t* StoredRow(std::int32_t index) {
        return Pixels() + static_cast<std::size_t>(index) * Stride();
    }
    const std::uint8_t* StoredRow(std::int32_t index) const {
        return Pixels() + static_cast<std::size_t>(index) * Stride();
    }
};

// Owns a block from DibImage::Create or a reader, and frees it with DibImage::Free.
struct DibImageDeleter {
    void operator()(DibImage* image) const { DibImage::Free(image); }
};
using DibImagePtr = std::unique_ptr<DibImage, DibImageDeleter>;

// Reads the width and height fields of a 40-byte information header.
std::int32_t InfoHeaderWidth(const std::uint8_t* infoHeader);
std::int32_t InfoHeaderHeight(const std::uint8_t* infoHeader);
// True for an uncompressed 24-bit bottom-up raster of at least one pixel: what the JPEG and PNG
// writers accept.
bool IsRgb24InfoHeader(const std::uint8_t* infoHeader);
