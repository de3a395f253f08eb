// BMP and PNG frames are for now decoded whole by the application's loader and served from
// memory; JPEG and TIFF frames have readers of their own that decode row by row.
#include "printready/open_frame_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/image_slot.h"
#include "printready/dib_frame_source.h"
#include "printready/frame_file.h"
#include "printready/jpeg_frame_source.h"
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    return {};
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
    ImageSlot slot;
    if (!slot.LoadImageFile(path) || slot.image == nullptr) {
        error = "not a BMP, JPEG, PNG or TIFF image it can read, or damaged";
        return nullptr;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(slot.image->Width()) *
                                 static_cast<std::uint64_t>(slot.image->Height());
    if (pixels > limits.maxPixels) {
        error = PixelLimitText(pixels, limits.maxPixels);
        return nullptr;
    }
    // The slot gives up its block to the source.
    slot.ownsImage = false;
    return DibFrameSource::Owning(slot.image);
}

}  // namespace printready
