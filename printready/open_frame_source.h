// Opening a frame file as a frame source: the one place that decides how a file is read.
#pragma once

#include <memory>
#include <string>

#include "printready/frame_source.h"

namespace printready {

// Opens the frame at `path`. Null with `error` set ("no such file", "more than N pixels") when it
// cannot be read or exceeds `limits`.
std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, const SourceLimits& limits,
                                             std::string& error);

}  // namespace printready
