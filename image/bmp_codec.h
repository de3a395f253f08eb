#pragma once

#include <cstdint>
#include <string>

#include "image/dib_image.h"
#include "image/physical_size.h"

// True when the file begins with "BM". Nothing else is tested.
bool IsBmpFile(const std::string& path);

// Reads an uncompressed BMP of 1, 4, 8, 16, 24 or 32 bits per pixel into a new 24-bit block that
// the caller owns, or returns null.
DibImage* ReadBmpFile(const std::string& path);

// Writes the raster described by `header` (a 40-byte information header, any colour table at
// header + biSize) and `pixels` (bottom row first) as a BMP file whose resolution comes from
// `physicalSize`. An existing file at `path` is replaced only once the new one is complete.
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
