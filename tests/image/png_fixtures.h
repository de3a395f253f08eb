// PNG files spliced together chunk by chunk for the tests, so that a fixture can set exactly the
// trap it is about (a header claiming a size its data never holds, a damaged chunk).
#pragma once

#include <cstdint>
#include <initializer_list>

#include <zlib.h>

#include "fixtures.h"

namespace fixtures {

// One chunk with its length and CRC.
inline Bytes Chunk(const char* type, const Bytes& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    Bytes out;
    out.reserve(12 + data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(type[i]));
    }
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return out;
}

inline Bytes Signature() {
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
    Bytes data;
    for (const std::uint32_t v : {width, height}) {
        data.insert(data.end(),
                    {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                     static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    data.insert(data.end(),
                {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    return Chunk("IHDR", data);
}

inline Bytes Idat(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return Chunk("IDAT", packed);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A PNG whose header claims width x height (8-bit RGB) and whose image data is a few bytes that
// are no deflate stream: libpng reads the header and fails at the first row.
inline Bytes PngWithUndecodableData(std::uint32_t width, std::uint32_t height) {
    return Concat({Signature(), Ihdr(width, height, 8, 2), Chunk("IDAT", {0x00, 0x01, 0x02, 0x03}),
                   Chunk("IEND", {})});
}

}  // namespace fixtures
