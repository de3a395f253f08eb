// BMP files laid out from their parts, so that a test can splice exactly the fault it shows into
// an otherwise valid file, and the little-endian fields read and written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void PutLE16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLE32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint32_t GetLE32(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes.at(offset + i);
    }
    return value;
}

// Bytes one row of a BMP file occupies: width x bits, rounded up to whole 32-bit words.
inline std::size_t BmpStride(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
}

// Offsets of BMP header fields from the start of the file.
namespace bmp {
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kPixelOffset = 10;
constexpr std::size_t kInfoSize = 14;
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
constexpr std::size_t kBitCount = 28;
constexpr std::size_t kCompression = 30;
constexpr std::size_t kXPelsPerMeter = 38;
constexpr std::size_t kYPelsPerMeter = 42;
constexpr std::size_t kClrUsed = 46;
}  // namespace bmp

// The pieces of a BMP file. BuildBmp lays them out as headers, colour table, gap, pixels and
// fills bfOffBits and bfSize to match; a test then overwrites whichever field it wants wrong.
struct BmpParts {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;  // biSize; the header occupies max(infoSize, 40) bytes
    std::vector<std::array<std::uint8_t, 4>> palette;  // entries as blue, green, red, reserved
    std::size_t gap = 0;                               // bytes between the table and the pixels
    Bytes pixels;                                      // the pixel area, rows as in the file
};

inline Bytes BuildBmp(const BmpParts& parts) {
    const std::size_t headerBytes = parts.infoSize < 40 ? 40 : parts.infoSize;
    const std::size_t pixelOffset = 14 + headerBytes + 4 * parts.palette.size() + parts.gap;
    Bytes bytes(pixelOffset, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLE32(bytes, bmp::kFileSize, static_cast<std::uint32_t>(pixelOffset + parts.pixels.size()));
    PutLE32(bytes, bmp::kPixelOffset, static_cast<std::uint32_t>(pixelOffset));
    PutLE32(bytes, bmp::kInfoSize, parts.infoSize);
    PutLE32(bytes, bmp::kWidth, static_cast<std::uint32_t>(parts.width));
    PutLE32(bytes, bmp::kHeight, static_cast<std::uint32_t>(parts.height));
    PutLE16(bytes, 26, 1);  // planes
    PutLE16(bytes, bmp::kBitCount, parts.bitCount);
    PutLE32(bytes, bmp::kCompression, parts.compression);
    PutLE32(bytes, bmp::kClrUsed, static_cast<std::uint32_t>(parts.palette.size()));
    std::size_t at = 14 + headerBytes;
    for (const auto& entry : parts.palette) {
        for (std::uint8_t b : entry) {
            bytes[at++] = b;
        }
    }
    bytes.insert(bytes.end(), parts.pixels.begin(), parts.pixels.end());
    return bytes;
}

}  // namespace fixtures
