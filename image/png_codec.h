#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/dib_image.h"
#include "image/physical_size.h"

// Raised from libpng's error callback and caught by the reader or writer that started the
// library work; it never leaves the codec.
struct png_exception : std::runtime_error {
    png_exception() : std::runtime_error("png_runtime_error") {}
};

bool IsPngFile(const std::string& path);
DibImage* ReadPngFile(const std::string& path);
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
