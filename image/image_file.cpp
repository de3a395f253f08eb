/*
 * Picks the format from the file's leading bytes, testing BMP, JPEG and PNG in that order, and
 * passes the path to that format's probe or reader in the format table. With no match, or an entry
 * lacking the needed function, Unrecognised opens the file again to give the reason.
 */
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
    // Only a file that opens is called of no known format; otherwise the report already holds the
    // open error.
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
    const ImageFormatInfo* info = FindImageFormat(ImageFileFormat(path));
    return info != nullptr && info->probe != nullptr ? info->probe(path, limits)
                                                     : Unrecognised(path);
}

DibImage* ReadImageFile(const std::string& path, const ReadLimits& limits, ImageReport& report) {
    const ImageFormatInfo* info = FindImageFormat(ImageFileFormat(path));
    if (info == nullptr || info->read == nullptr) {
        report = Unrecognised(path);
        return nullptr;
    }
    return info->read(path, limits, report);
}
