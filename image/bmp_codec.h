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

// Writes the raster described by `header` (a 40-byte information header, any colour table at
// header + biSize) and `pixels` (bottom row first) as a BMP file whose resolution comes from
// `physicalSize`. An existing file at `path` is replaced only once the new one is complete.
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WriteBmpFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
