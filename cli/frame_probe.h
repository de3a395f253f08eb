// Reading a frame's pixel size from its header, without decoding its pixels, so that the composite
// can be allocated before the first frame is decoded.
#pragma once

#include <string>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// Chooses the format exactly as ImageSlot::LoadImageFile does (BMP, then JPEG, then PNG probe) and
// reads the width and height from the header of that format: the BMP information header, the
// JPEG frame header (through libjpeg), the PNG IHDR chunk. Returns false when no probe accepts the
// file or its header cannot be read or gives a size below 1 x 1. A true result is only a promise
// about the header: the reader may still refuse the file, and the caller checks that the decoded
// frame has the size probed here.
bool ProbeFrameSize(const std::string& path, FrameSize& size);
