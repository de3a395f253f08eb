// What the frame readers over files share: the first bytes of a file for telling its format, and
// opening a reader and turning its picture upright.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "image/image_report.h"
#include "printready/frame_source.h"
#include "printready/upright_source.h"

namespace printready {

// Reads the first `size` bytes of the regular file at `path` into `head`; false when it cannot
// be opened or is shorter.
inline bool ReadFileHead(const std::string& path, std::uint8_t* head, std::size_t size) {
    ImageReport ignored;
    const int fd = OpenRegularFile(path, ignored);
    if (fd < 0) {
        return false;
    }
    const bool read = ::read(fd, head, size) == static_cast<ssize_t>(size);
    ::close(fd);
    return read;
}

// Why a picture of `pixels` is refused under a limit of `limit` pixels.
inline std::string PixelLimitText(std::uint64_t pixels, std::uint64_t limit) {
    return std::to_string(pixels) + " pixels, more than the limit of " + std::to_string(limit);
}

// Opens a `Reader` (a FrameSource with Open(path, limits) and Orientation()) over `path` and
// hands out its picture upright; null with `error` set when it cannot be opened.
template <class Reader>
std::unique_ptr<FrameSource> OpenUpright(const std::string& path, const SourceLimits& limits,
                                         std::string& error) {
    std::unique_ptr<Reader> reader;
    try {
        reader = std::make_unique<Reader>();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return nullptr;
    }
    if (!reader->Open(path, limits)) {
        error = reader->Error();
        return nullptr;
    }
    const int orientation = reader->Orientation();
    return Upright(std::move(reader), orientation);
}

}  // namespace printready
