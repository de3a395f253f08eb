#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/dib_image.h"
#include "image/image_report.h"
#include "image/physical_size.h"

// Raised from libjpeg's error-exit hook and caught by the reader or writer that started the
// library work; it never leaves the codec.
struct jpeg_exception : std::runtime_error {
    jpeg_exception() : std::runtime_error("jpeg_runtime_error") {}
};

// True only for a file that starts FF D8 FF E0 ?? ?? "JFIF".
bool IsJpegFile(const std::string& path);
DibImage* ReadJpegFile(const std::string& path);
// The same within `limits`, with the size read or the reason for a null result in `report`.
DibImage* ReadJpegFile(const std::string& path, const ReadLimits& limits, ImageReport& report);
// The reader's own header checks alone (the frame header as libjpeg reads it, junk before it
// skipped as the library skips it): the size ReadJpegFile would give, or why it refuses the file.
ImageReport ProbeJpegFile(const std::string& path, const ReadLimits& limits = {});
bool WriteJpegFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                   PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WriteJpegFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                   PhysicalSize physicalSize, std::string& error);

// Exchanges the first and third byte of each of `count` 3-byte pixels.
void SwapRedBlue(std::uint8_t* row, std::size_t count);
