// The frames of tavelin-cli compose: every header read first, with the codecs' own probes, so that
// nothing is allocated for a frame that cannot be loaded; then the frames decoded two at a time,
// each copied into the composite and freed before the next. Each function that can fail reports
// on stderr and returns the exit status, or 0.
#pragma once

#include <string>
#include <vector>

#include "document/band_interlacer.h"
#include "image/image_report.h"

// Reads the header of every frame within `limits` into `probed`, naming every frame that fails,
// so that all of them can be put right at once.
int ProbeFrames(const std::vector<std::string>& frames, const ReadLimits& limits,
                std::vector<ImageReport>& probed);

// The composite's size: the widest frame's width and the tallest frame's height. Refused, naming
// those two frames, when it would not fit one image or `limits`.
int CompositeSizeOf(const std::vector<std::string>& frames, const std::vector<ImageReport>& probed,
                    const ReadLimits& limits, int& width, int& height);

// Decodes the frames within `limits` and interlaces them into the composite (band b from frame
// b mod n), white where a frame does not reach. The first frame that fails is named.
int InterlaceFrames(const CompositeRaster& composite, const std::vector<std::string>& frames,
                    const std::vector<ImageReport>& probed, const ReadLimits& limits,
                    int pixelsPerLens, int direction);

// "tavelin-cli: out of memory": no fault of any file.
int ReportOutOfMemory();

// "PATH: cannot be loaded: REASON", or running out of memory as above.
int ReportUnloadable(const std::string& frame, const ImageReport& report);
