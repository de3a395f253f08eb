#include "image/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {
// Saving over a symbolic link replaces the file it points to and keeps the link; a dangling link
// or any other name is written as it stands.
std::string ResolveTarget(const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return target;
    }
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (resolved == nullptr) {
        return target;
    }
    std::string path(resolved);
    std::free(resolved);
    return path;
}
}  // namespace

SafeFileWriter::SafeFileWriter(std::string target) : target_(ResolveTarget(target)) {}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

int SafeFileWriter::Open() {
    if (fd_ >= 0) {
        return fd_;
    }
    // O_EXCL with a fresh random suffix: never writes through a name someone else created, and
    // lets the umask decide the permissions as for any file the user saves.
    std::random_device device;
    std::mt19937_64 random(device());
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target_ + ".tmp-";
        for (int i = 0; i < 8; ++i) {
            name += kAlphabet[random() % (sizeof(kAlphabet) - 1)];
        }
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temp_ = name;
            fd_ = fd;
            // A file that is replaced keeps its permissions.
            struct stat old {};
            if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
                ::fchmod(fd_, old.st_mode & 07777);
            }
            return fd_;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

std::FILE* SafeFileWriter::OpenStream() {
    if (stream_ != nullptr) {
        return stream_;
    }
    if (Open() < 0) {
        return nullptr;
    }
    stream_ = ::fdopen(fd_, "wb");
    return stream_;
}

bool SafeFileWriter::Commit() {
    if (fd_ < 0) {
        return false;
    }
    bool ok = true;
    if (stream_ != nullptr) {
        ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        // The data reaches the disk before the new name does, so a crash cannot leave an empty
        // file where the old one was.
        ok = ok && ::fsync(fd_) == 0;
        ok = std::fclose(stream_) == 0 && ok;  // closes fd_ as well
        stream_ = nullptr;
    } else {
        ok = ::fsync(fd_) == 0;
        ok = ::close(fd_) == 0 && ok;
    }
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    Discard();
    return false;
}

void SafeFileWriter::Discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}
