// JPEG and TIFF frames, found by their signatures, have readers of their own that decode row by
// row (JPEG also with Exif or Adobe segments the application's loader refuses). For the rest the
// format is the one the application's loader would read the file as, and its header is checked by
// the loader's own code before any pixel is decoded; BMP and non-interlaced PNG frames are then
// read row by row as the engine asks.
#include "printready/open_frame_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/image_file.h"
#include "printready/bmp_frame_source.h"
#include "printready/dib_frame_source.h"
#include "printready/frame_file.h"
#include "printready/jpeg_frame_source.h"
#include "printready/png_frame_source.h"
#include "printready/tiff_frame_source.h"

namespace printready {

namespace {

// Why the file cannot even be opened, or an empty text.
std::string OpenProblem(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "a folder, not a file";
    }
    // A FIFO, a device or a socket is no frame; opening a FIFO would wait for a writer for ever.
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    return {};
}

// A frame decoded whole by the application's loader and served from memory.
std::unique_ptr<FrameSource> OpenWhole(const std::string& path, const ReadLimits& limits,
                                       ImageReport& report) {
    DibImage* image = ReadImageFile(path, limits, report);
    return image != nullptr ? DibFrameSource::Owning(image) : nullptr;
}

}  // namespace

std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, const SourceLimits& limits,
                                             std::string& error) {
    error = OpenProblem(path);
    if (!error.empty()) {
        return nullptr;
    }
    if (HasJpegSignature(path)) {
        return OpenJpegFrameSource(path, limits, error);
    }
    if (HasTiffSignature(path)) {
        return OpenTiffFrameSource(path, limits, error);
    }
    const ReadLimits readLimits{limits.maxPixels, limits.maxProgressiveScans};
    ImageReport report;
    std::unique_ptr<FrameSource> source;
    switch (ImageFileFormat(path)) {
        case ImageFormat::kBmp:
            source = BmpFrameSource::Open(path, readLimits, report);
            break;
        case ImageFormat::kPng:
            source = PngFrameSource::Open(path, readLimits, report);
            break;
        case ImageFormat::kJpeg:
            source = OpenWhole(path, readLimits, report);
            break;
        case ImageFormat::kTiff:  // told by its signature above
        case ImageFormat::kNone:
            error = "not a BMP, JPEG, PNG or TIFF image it can read, or damaged";
            return nullptr;
    }
    if (source) {
        return source;
    }
    if (report.status == ReadStatus::kTooManyPixels) {
        const std::uint64_t pixels =
            static_cast<std::uint64_t>(report.width) * static_cast<std::uint64_t>(report.height);
        error = PixelLimitText(pixels, limits.maxPixels);
    } else {
        error = report.reason.empty() ? "cannot be read" : report.reason;
    }
    return nullptr;
}

}  // namespace printready
