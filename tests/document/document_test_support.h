// Fixtures shared by the document tests: frames whose pixels say which frame and position they
// came from, and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "document/tavelin_doc.h"
#include "image/dib_image.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace doctest {

// Every composite file of a test lands in a private $TMPDIR, so a test can count them.
using fixtures::ScopedTmpDir;

// The pixel of frame `frame` at column x, row y from the top: blue 0x10 * (frame + 1), green x,
// red y (x and y below 256 in these fixtures). A wrong band, row or byte order shows at once.
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
inline std::ostream& operator<<(std::ostream& os, const Bgr& c) {
    return os << "(b" << int(c.b) << " g" << int(c.g) << " r" << int(c.r) << ")";
}
inline Bgr FramePixel(int frame, int x, int y) {
    return {static_cast<std::uint8_t>(0x10 * (frame + 1)), static_cast<std::uint8_t>(x),
            static_cast<std::uint8_t>(y)};
}
// The background colour a DeviceContext reports, 0x00BBGGRR, as stored bytes.
inline Bgr BackgroundPixel(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

// A w x h frame with FramePixel content. The row padding is filled with 0xEE so that a copy
// that runs past a row's pixels shows up.
inline DibImage* MakeFrame(int frame, int w, int h) {
    DibImage* image = DibImage::Create(w, h);
    if (image == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image->StoredRow(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const Bgr c = FramePixel(frame, x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
        for (std::uint32_t i = 3 * static_cast<std::uint32_t>(w); i < image->Stride(); ++i) {
            row[i] = 0xEE;
        }
    }
    return image;
}

// Appends an owned image to the document's sources, as AddSourceImage would.
inline void AddFrame(CTavelinDoc& doc, DibImage* image, const std::string& path = "frame") {
    ImageSlot slot;
    slot.path = path;
    slot.image = image;
    slot.ownsImage = image != nullptr;
    doc.m_sources.push_back(slot);
}

using fixtures::ReadFile;

// A DibImage block is a complete BMP file: written as it stands it is a valid source file.
inline bool WriteBlockAsBmp(const DibImage& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.Bytes()), image.FileSize());
    return static_cast<bool>(out);
}

// Pixel (x, y from the top) of a bottom-up 24-bit raster described by a BMP file in memory.
inline Bgr FilePixel(const std::vector<std::uint8_t>& file, int x, int y) {
    const std::uint32_t offset = ReadLE32(file.data() + dib::kOffPixelOffset);
    const std::int32_t width = ReadLE32s(file.data() + dib::kOffInfo + dib::kInfoWidth);
    const std::int32_t height = ReadLE32s(file.data() + dib::kOffInfo + dib::kInfoHeight);
    const std::size_t at = offset +
                           static_cast<std::size_t>(height - 1 - y) *
                               dib::Stride24(static_cast<std::uint64_t>(width)) +
                           3 * static_cast<std::size_t>(x);
    return {file.at(at), file.at(at + 1), file.at(at + 2)};
}

}  // namespace doctest
