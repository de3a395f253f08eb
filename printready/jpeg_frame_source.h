// Frames from JPEG files as cameras and renderers write them: with a JFIF, Exif or Adobe segment
// first or none, grey, YCbCr, RGB, CMYK or YCCK, baseline or progressive. Rows are decoded as the
// engine asks for them; an Exif orientation is applied as image viewers apply it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "printready/frame_source.h"

namespace printready {

// Whether the file starts with a JPEG start-of-image marker followed by another marker (FF D8 FF),
// whatever segment comes first.
bool HasJpegSignature(const std::string& path);

// Opens the JPEG file at `path` within `limits`. Null with `error` set when the file cannot be
// read, is damaged in its header, or is over the limits.
std::unique_ptr<FrameSource> OpenJpegFrameSource(const std::string& path,
                                                 const SourceLimits& limits, std::string& error);

// The orientation (1 to 8) recorded in the data of an APP1 segment ("Exif\0\0" and a TIFF
// structure), or 0 when it records none or is not Exif. Every offset is checked against `size`.
int ExifOrientation(const std::uint8_t* data, std::size_t size);

}  // namespace printready
