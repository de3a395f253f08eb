// Frames whose file records an orientation (the Exif and TIFF Orientation tags, 1 to 8): the rows
// as the file stores them turned into the picture as image viewers show it.
#pragma once

#include <memory>

#include "printready/frame_source.h"

namespace printready {

// Wraps `stored`, whose rows come as the file stores them, in a source of the upright picture for
// `orientation`: 1 (or any value outside 1 to 8) as stored; 2 mirrored row by row as it is read;
// 3 to 8 read whole on the first request (the upright top row may be the stored bottom row or
// first column) and then served from memory. For 5 to 8 width and height change places.
std::unique_ptr<FrameSource> Upright(std::unique_ptr<FrameSource> stored, int orientation);

}  // namespace printready
