#pragma once

#include <cstdint>
#include <string>

#include "image/dib_image.h"
#include "image/image_report.h"
#include "image/physical_size.h"

// True when the file begins with "BM". Nothing else is tested.
bool IsBmpFile(const std::string& path);

// Reads an uncompressed BMP of 1, 4, 8, 16, 24 or 32 bits per pixel into a new 24-bit block that
// the caller owns, or returns null.
DibImage* ReadBmpFile(const std::string& path);
// The same within `limits`, with the size read or the reason for a null result in `report`.
DibImage* ReadBmpFile(const std::string& path, const ReadLimits& limits, ImageReport& report);
// The reader's own header checks alone: the size ReadBmpFile would give, or why it refuses the
// file. No pixel is read and nothing of the picture's size is allocated.
ImageReport ProbeBmpFile(const std::string& path, const ReadLimits& limits = {});

// What the reader's header checks take from a file for decoding its pixels, and how its rows are
// found and decoded: shared by the reader and the frame reader that reads rows as they are needed.
struct BmpLayout {
    std::uint64_t fileSize = 0;  // when the header was read
    std::uint32_t pixelOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    unsigned bitCount = 0;
    // The colour table as blue-green-red triples; entries the file does not hold stay black, so
    // any index a pixel carries maps to a defined colour.
    std::uint8_t palette[256 * 3] = {};

    // Whether the reader decodes this bit count (1, 4, 8, 16, 24, 32); any other gives an
    // all-black picture of the stated size.
    bool Decoded() const;
    // Bytes one row takes in the file: whole 32-bit words.
    std::uint64_t RowBytes() const;
    // The whole rows the file holds, in file order; the rest of the picture stays black.
    std::uint32_t HeldRows() const;
    // Where picture row `row` (from the top) lies in the file, and whether the file holds it.
    std::uint64_t RowOffset(std::int32_t row) const;
    bool RowHeld(std::int32_t row) const;
    // Converts one file row into `width` 24-bit blue-green-red pixels.
    void ConvertRow(const std::uint8_t* fileRow, std::uint8_t* bgr) const;
};

// The reader's checks of the open file `fd`: the file header, the information header, the colour
// table and `limits`. False with the reason in `report` when the reader would refuse the file.
bool ReadBmpLayout(int fd, const ReadLimits& limits, BmpLayout& layout, ImageReport& report);

// Reads up to `count` bytes at `offset`, retrying short reads and interruptions. Returns the
// number of bytes delivered; fewer than `count` means the file ended or a read failed.
std::size_t ReadBmpBytes(int fd, std::uint64_t offset, void* buffer, std::size_t count);

// Writes the raster described by `header` (a 40-byte information header, any colour table at
// header + biSize) and `pixels` (bottom row first) as a BMP file whose resolution comes from
// `physicalSize`. An existing file at `path` is replaced only once the new one is complete.
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
