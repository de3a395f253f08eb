#include "image/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "image/dib_image.h"

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own limit on links in one lookup

// Owns a descriptor on every path out of the resolution.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

  private:
    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int fd_;
};

std::string ErrnoText(int error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);  // the GNU form returns the text
}

const char* KindName(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// The kernel's protected_symlinks rule: a link is followed when its owner is the caller, when
// its folder is not both sticky and writable by all, or when it has the folder's owner.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    if (link.st_uid == ::geteuid()) {
        return true;
    }
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) {
        return true;
    }
    return link.st_uid == folder.st_uid;
}

// A name far below any file system's limit, unlikely to be taken, and plainly a temporary file
// should one ever be left (only where the file system has no unnamed files).
std::string FreshName() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "tavelin-";
    for (int i = 0; i < 8; ++i) {
        name += kAlphabet[random() % (sizeof(kAlphabet) - 1)];
    }
    return name + ".tmp";
}

}  // namespace

// Where a target name leads: an open folder, the name in it, and what that name holds.
struct SafeFileWriter::Resolved {
    Fd folder;
    std::string name;
    Fd entry;               // the entry itself (O_PATH), when it exists
    struct stat status {};  // of the entry, never of a link's target

    bool Exists() const { return entry.Get() >= 0; }
    std::string SelfPath() const { return "/proc/self/fd/" + std::to_string(entry.Get()); }
};

// Follows the links at `path`'s last component one at a time, each read through a descriptor
// of the link itself, relative to the folder it lies in.
std::string SafeFileWriter::Resolve(const std::string& path, Resolved& out) {
    if (path.empty()) {
        return ErrnoText(ENOENT);
    }
    std::string current = path;
    Fd base;  // the folder of the link last read; relative link texts start there
    for (int links = 0;; ++links) {
        const int at = base.Get() >= 0 ? base.Get() : AT_FDCWD;
        const std::size_t slash = current.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : current.substr(0, slash);
        const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            // Names a folder, or with a trailing slash something that should be one.
            struct stat status {};
            if (::fstatat(at, current.c_str(), &status, 0) != 0) {
                return ErrnoText(errno);
            }
            return ErrnoText(S_ISDIR(status.st_mode) ? EISDIR : ENOTDIR);
        }
        out.folder = Fd(::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat folderStatus {};
        if (out.folder.Get() < 0 || ::fstat(out.folder.Get(), &folderStatus) != 0) {
            return ErrnoText(errno);
        }
        out.name = name;
        // O_PATH takes hold of a FIFO or a device without waiting for or touching it.
        out.entry = Fd(::openat(out.folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (out.entry.Get() < 0) {
            return errno == ENOENT ? std::string() : ErrnoText(errno);
        }
        if (::fstat(out.entry.Get(), &out.status) != 0) {
            return ErrnoText(errno);
        }
        if (!S_ISLNK(out.status.st_mode)) {
            return {};
        }
        if (links == kMaxLinks) {
            return ErrnoText(ELOOP);
        }
        if (!MayFollow(out.status, folderStatus)) {
            return "a symbolic link that another user owns in a shared folder is not followed";
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(out.entry.Get(), "", text.data(), text.size());
        if (length < 0) {
            return ErrnoText(errno);
        }
        if (static_cast<std::size_t>(length) == text.size()) {
            return ErrnoText(ENAMETOOLONG);
        }
        text.resize(static_cast<std::size_t>(length));
        // A process's descriptor in /proc (/dev/stdout leads there) may stand for a pipe or a
        // socket, which has no path: only the kernel can follow that link, and nobody else can
        // change it.
        struct statfs fileSystem {};
        if (text[0] != '/' && ::fstatfs(out.folder.Get(), &fileSystem) == 0 &&
            fileSystem.f_type == PROC_SUPER_MAGIC) {
            out.entry = Fd(::openat(out.folder.Get(), name.c_str(), O_PATH | O_CLOEXEC));
            if (out.entry.Get() < 0 || ::fstat(out.entry.Get(), &out.status) != 0) {
                return ErrnoText(errno);
            }
            return {};
        }
        current = text;
        base = std::move(out.folder);
    }
}

SafeFileWriter::SafeFileWriter(std::string target, Access access, NewFile newFile)
    : target_(std::move(target)), access_(access), newFile_(newFile) {}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

std::string SafeFileWriter::Check(const std::string& target, Access access) {
    Resolved resolved;
    std::string reason = Resolve(target, resolved);
    if (!reason.empty()) {
        return reason;
    }
    const bool inPlace = resolved.Exists() && !S_ISREG(resolved.status.st_mode);
    if (inPlace && !(reason = RefusalInPlace(resolved, access)).empty()) {
        return reason;
    }
    // In place the entry itself is written; otherwise a new file is made in the folder.
    const bool allowed =
        inPlace ? ::faccessat(AT_FDCWD, resolved.SelfPath().c_str(), W_OK, AT_EACCESS) == 0
                : ::faccessat(resolved.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    if (!allowed) {
        return ErrnoText(errno);
    }
    return {};
}

// Why an existing entry that is not a regular file cannot be written in place, or an empty text.
std::string SafeFileWriter::RefusalInPlace(const Resolved& resolved, Access access) {
    const mode_t mode = resolved.status.st_mode;
    if (S_ISDIR(mode)) {
        return ErrnoText(EISDIR);
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, which cannot be opened as a file";
    }
    if (access == Access::kRegularFile) {
        return std::string("it is ") + KindName(mode) +
               ", and this format can be written only to a regular file";
    }
    return {};
}

int SafeFileWriter::Open() {
    if (fd_ >= 0) {
        return fd_;
    }
    Discard();
    error_.clear();
    Resolved resolved;
    std::string reason = Resolve(target_, resolved);
    if (reason.empty() && resolved.Exists() && !S_ISREG(resolved.status.st_mode)) {
        reason = RefusalInPlace(resolved, access_);
        if (reason.empty()) {
            OpenInPlace(resolved);
            return fd_;
        }
    }
    if (!reason.empty()) {
        Fail(std::move(reason));
        return -1;
    }
    folder_ = resolved.folder.Release();
    name_ = resolved.name;
    CreateNewFile(resolved.Exists(), resolved.status.st_mode);
    return fd_;
}

// Opens the FIFO or device itself. A FIFO's open waits for a reader, as a shell's redirection
// does. The entry resolved is reopened through /proc, so no other file can take its place.
void SafeFileWriter::OpenInPlace(const Resolved& resolved) {
    fd_ = ::open(resolved.SelfPath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail(ErrnoText(errno));
        return;
    }
    inPlace_ = true;
}

// An unnamed file where the file system has them, so that nothing is left if the process dies;
// otherwise a short fresh name, so that any target name the file system takes works. O_EXCL and
// O_NOFOLLOW never write through a name someone else created.
void SafeFileWriter::CreateNewFile(bool replacing, mode_t mode) {
    // Naming an unnamed file later goes through /proc (linkat with AT_EMPTY_PATH needs a
    // privilege); without /proc the named form is used from the start.
    if (newFile_ == NewFile::kUnnamedWherePossible && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            Fail(ErrnoText(errno));  // a real failure, not a missing feature
            return;
        }
        unnamed_ = fd_ >= 0;
    }
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        const std::string name = FreshName();
        fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0666);
        if (fd_ >= 0) {
            temp_ = name;
        } else if (errno != EEXIST) {
            Fail(ErrnoText(errno));
            return;
        }
    }
    if (fd_ < 0) {
        Fail(ErrnoText(EEXIST));
        return;
    }
    // A replaced file keeps its permissions, but not setuid or setgid: the new file's owner is
    // whoever saves it.
    if (replacing) {
        ::fchmod(fd_, mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
    }
}

std::FILE* SafeFileWriter::OpenStream() {
    if (stream_ != nullptr) {
        return stream_;
    }
    if (Open() < 0) {
        return nullptr;
    }
    // The stream writes through Write, so that a failure keeps its reason; it never closes fd_.
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
        auto* writer = static_cast<SafeFileWriter*>(cookie);
        // Once the writer is being discarded, what the stream still holds goes nowhere.
        return writer->fd_ >= 0 && writer->Write(data, size) ? static_cast<ssize_t>(size) : 0;
    };
    stream_ = ::fopencookie(this, "wb", functions);
    if (stream_ == nullptr) {
        Fail(ErrnoText(errno));
    }
    return stream_;
}

bool SafeFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        Fail(ErrnoText(EBADF));
        return false;
    }
    const auto* in = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd_, in, std::min<std::size_t>(size, std::size_t{1} << 30));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            Fail(ErrnoText(put < 0 ? errno : EIO));
            return false;
        }
        in += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool SafeFileWriter::FlushStream() {
    if (stream_ == nullptr) {
        return true;
    }
    const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    std::fclose(stream_);  // fd_ stays open
    stream_ = nullptr;
    if (!ok && error_.empty()) {
        Fail(ErrnoText(EIO));
    }
    return ok;
}

// Gives the complete unnamed file its short name in the target's folder.
bool SafeFileWriter::LinkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = FreshName();
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    Fail(ErrnoText(errno));
    return false;
}

bool SafeFileWriter::Commit() {
    if (fd_ < 0) {
        if (error_.empty()) {
            Fail("nothing was opened to write");
        }
        Discard();
        return false;
    }
    // A write that failed left the file incomplete.
    bool ok = FlushStream() && error_.empty();
    // The data reaches the disk before the new name does, so a crash cannot leave an empty file
    // where the old one was. A FIFO or a terminal cannot be synced, and need not be.
    if (ok && ::fsync(fd_) != 0 && !(inPlace_ && errno == EINVAL)) {
        ok = false;
        Fail(ErrnoText(errno));
    }
    if (ok && unnamed_) {
        ok = LinkUnnamed();
    }
    if (::close(std::exchange(fd_, -1)) != 0 && ok) {
        ok = false;
        Fail(ErrnoText(errno));
    }
    if (ok && !inPlace_) {
        if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) == 0) {
            temp_.clear();
        } else {
            ok = false;
            Fail(ErrnoText(errno));
        }
    }
    Discard();
    return ok;
}

void SafeFileWriter::Fail(std::string reason) {
    if (error_.empty()) {  // the first failure is the cause of any later one
        error_ = std::move(reason);
    }
}

void SafeFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlinkat(folder_, temp_.c_str(), 0);
        temp_.clear();
    }
    if (folder_ >= 0) {
        ::close(std::exchange(folder_, -1));
    }
    unnamed_ = false;
    inPlace_ = false;
}

std::FILE* OpenRgb24Stream(const std::uint8_t* header, SafeFileWriter& output, std::string& error) {
    error.clear();
    if (!IsRgb24InfoHeader(header)) {
        error = "the image is not a 24-bit raster";
        return nullptr;
    }
    std::FILE* file = output.OpenStream();
    if (file == nullptr) {
        error = output.Error();
    }
    return file;
}
