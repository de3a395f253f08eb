// Frames from TIFF files (classic and BigTIFF) through libtiff: 8 or 16 bits per sample, RGB,
// grey, palette or CMYK, with or without alpha (laid on white), any compression libtiff decodes.
// Striped files are read a row at a time and tiled ones a row of tiles at a time; the Orientation
// tag is applied as image viewers apply it.
#pragma once

#include <memory>
#include <string>

#include "printready/frame_source.h"

namespace printready {

// Whether the file starts with a TIFF or BigTIFF header ("II*\0", "MM\0*", "II+\0", "MM\0+").
bool HasTiffSignature(const std::string& path);

// Opens the first picture of the TIFF file at `path` within `limits`. Null with `error` set when
// the file cannot be read, holds a kind of picture this reader does not take, or is over the
// limits. libtiff's messages go into `error` and the source's Error(), never to stderr.
std::unique_ptr<FrameSource> OpenTiffFrameSource(const std::string& path,
                                                 const SourceLimits& limits, std::string& error);

}  // namespace printready
