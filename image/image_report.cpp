/*
 * Opens image files for the readers and judges picture sizes: OpenRegularFile refuses anything but
 * a regular file and hands back a blocking descriptor, OpenRegularStream wraps it for stdio-based
 * libraries, and AcceptPictureSize checks a size against the block limit and the caller's pixel
 * limit.
 */
#include "image/image_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "image/dib_image.h"

int OpenRegularFile(const std::string& path, ImageReport& report) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        report.Refuse(std::strerror(errno));
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // When fstat fails the zeroed status is no directory, so the reason falls back to "not a
        // regular file".
        report.Refuse(S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        ::close(fd);
        return -1;
    }
    // Reads from a regular file then behave as without the flag, but leave nothing to chance.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        report.Refuse(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path, ImageReport& report) {
    const int fd = OpenRegularFile(path, report);
    if (fd < 0) {
        return nullptr;
    }
    // On success the stream owns the descriptor; on failure it is closed here so none is leaked.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        report.Refuse(std::strerror(errno));
        ::close(fd);
    }
    return file;
}

bool AcceptPictureSize(std::int64_t width, std::int64_t height, const ReadLimits& limits,
                       ImageReport& report) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width < 1 || height < 1) {
        report.Refuse("a picture of " + size);
        return false;
    }
    if (dib::BlockSize(width, height) == 0) {
        report.Refuse(size + " are more than one image can hold (4 GiB)");
        return false;
    }
    // Set before the limit test, so a kTooManyPixels report still carries the size; BlockSize has
    // already held both sides within int32.
    report.width = static_cast<std::int32_t>(width);
    report.height = static_cast<std::int32_t>(height);
    // Both sides are below 2^31 here, so the product fits 64 bits.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Zero means no limit; 10000 x 10000 under a limit of 50000000 gives kTooManyPixels.
    if (limits.maxPixels != 0 && pixels > limits.maxPixels) {
        report.status = ReadStatus::kTooManyPixels;
        report.reason = size + " are more than the limit of " + std::to_string(limits.maxPixels);
        return false;
    }
    report.status = ReadStatus::kOk;
    // Clears any reason the report kept from an earlier Refuse.
    report.reason.clear();
    return true;
}
