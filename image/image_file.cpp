#include "image/image_file.h"

#include <unistd.h>

#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

namespace {

// Why no reader takes the file: it cannot be opened at all, or it is of no known format.
ImageReport Unrecognised(const std::string& path) {
    ImageReport report;
    const int fd = OpenRegularFile(path, report);
    if (fd >= 0) {
        ::close(fd);
        report.Refuse("not a BMP, JFIF JPEG or PNG file");
    }
    return report;
}

}  // namespace

ImageFormat ImageFileFormat(const std::string& path) {
    if (IsBmpFile(path)) {
        return ImageFormat::kBmp;
    }
    if (IsJpegFile(path)) {
        return ImageFormat::kJpeg;
    }
    if (IsPngFile(path)) {
        return ImageFormat::kPng;
    }
    return ImageFormat::kNone;
}

ImageReport ProbeImageFile(const std::string& path, const ReadLimits& limits) {
    switch (ImageFileFormat(path)) {
        case ImageFormat::kBmp:
            return ProbeBmpFile(path, limits);
        case ImageFormat::kJpeg:
            return ProbeJpegFile(path, limits);
        case ImageFormat::kPng:
            return ProbePngFile(path, limits);
        case ImageFormat::kTiff:
        case ImageFormat::kNone:
            break;
    }
    return Unrecognised(path);
}

DibImage* ReadImageFile(const std::string& path, const ReadLimits& limits, ImageReport& report) {
    switch (ImageFileFormat(path)) {
        case ImageFormat::kBmp:
            return ReadBmpFile(path, limits, report);
        case ImageFormat::kJpeg:
            return ReadJpegFile(path, limits, report);
        case ImageFormat::kPng:
            return ReadPngFile(path, limits, report);
        case ImageFormat::kTiff:
        case ImageFormat::kNone:
            break;
    }
    report = Unrecognised(path);
    return nullptr;
}
