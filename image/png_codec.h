#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/dib_image.h"
#include "image/image_report.h"
#include "image/physical_size.h"

// Raised from libpng's error callback and caught by the reader or writer that started the
// library work; it never leaves the codec.
struct png_exception : std::runtime_error {
    png_exception() : std::runtime_error("png_runtime_error") {}
};

bool IsPngFile(const std::string& path);
DibImage* ReadPngFile(const std::string& path);
// The same within `limits`, with the size read or the reason for a null result in `report`.
DibImage* ReadPngFile(const std::string& path, const ReadLimits& limits, ImageReport& report);
// The reader's own header checks alone (IHDR and the chunks before the image data, as libpng reads
// them): the size ReadPngFile would give, or why it refuses the file.
ImageReport ProbePngFile(const std::string& path, const ReadLimits& limits = {});
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
