// Reading any image file the way the application loads one: the format is the first whose probe
// answers, in the order BMP, JPEG, PNG, and that format's reader alone decides.
#pragma once

#include <string>

#include "image/dib_image.h"
#include "image/image_formats.h"
#include "image/image_report.h"

// The format ImageSlot::LoadImageFile reads the file as: IsBmpFile, IsJpegFile, IsPngFile in turn.
ImageFormat ImageFileFormat(const std::string& path);

// That format's header probe: the size its reader would give, or why the file cannot be loaded,
// without decoding a pixel.
ImageReport ProbeImageFile(const std::string& path, const ReadLimits& limits = {});

// That format's reader within `limits`; null with the reason in `report` when it fails.
DibImage* ReadImageFile(const std::string& path, const ReadLimits& limits, ImageReport& report);
