// Saving without losing what was there. The new file is written into an unnamed file in the
// target's folder (where the file system has none, under a short fresh name there), given a name
// only when it is complete and then moved over the target, so that a failed or killed save leaves
// any old file untouched and nothing beside it.
//
// The target's name is resolved one link at a time relative to its folder, so no link can be
// swapped in between the check and the use. A symbolic link is followed only where the kernel's
// protected_symlinks rule would follow it. An existing target that is not a regular file (a FIFO,
// a device) is never replaced: a writer that writes front to back writes into it directly, one
// that needs a regular file is refused.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class SafeFileWriter {
  public:
    // What the format's writer does with the file.
    enum class Access {
        kSequential,   // writes front to back only, so it may go straight into a FIFO or a device
        kRegularFile,  // seeks or writes at offsets (pwrite): Open's descriptor is then always
                       // a new regular file
    };
    // How the new file is made. kNamedOnly is what file systems without unnamed files get; it can
    // be chosen so that this path is tested anywhere.
    enum class NewFile { kUnnamedWherePossible, kNamedOnly };

    explicit SafeFileWriter(std::string target, Access access = Access::kSequential,
                            NewFile newFile = NewFile::kUnnamedWherePossible);
    ~SafeFileWriter();  // removes the new file unless Commit succeeded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Why `target` cannot be saved to, or an empty text: resolves the name as Open does and checks
    // the permission to write, creating and opening nothing. For a check before long work.
    static std::string Check(const std::string& target, Access access = Access::kSequential);

    // Creates the new file (mode 0666 less the umask; a replaced file's mode without setuid and
    // setgid), or opens the existing FIFO or device. Returns the descriptor, or -1.
    int Open();
    // The same file as a stdio stream, for the libraries that write through one; the writer owns
    // and closes it. Null on failure.
    std::FILE* OpenStream();
    // Writes all `size` bytes at the descriptor's position. False on failure.
    bool Write(const void* data, std::size_t size);
    // Flushes the data to the disk and moves the new file over the target. Returns false (and
    // removes the new file) if any of that fails, or if a write failed before. A FIFO or device
    // written in place is flushed and closed; what reached it stays there.
    bool Commit();

    // Why Open, OpenStream, Write or Commit failed (a system error text or a sentence), or why
    // the stream's writing failed; empty while nothing has failed.
    const std::string& Error() const { return error_; }

  private:
    struct Resolved;
    static std::string Resolve(const std::string& path, Resolved& out);
    static std::string RefusalInPlace(const Resolved& resolved, Access access);
    void OpenInPlace(const Resolved& resolved);
    void CreateNewFile(bool replacing, mode_t mode);
    bool FlushStream();
    bool LinkUnnamed();
    void Fail(std::string reason);
    void Discard();

    std::string target_;
    Access access_;
    NewFile newFile_;
    int folder_ = -1;   // the folder the target resolved into
    std::string name_;  // the target's name in that folder
    std::string temp_;  // the new file's name in that folder, while it has one
    int fd_ = -1;       // the new file, or the FIFO or device written in place
    bool unnamed_ = false;
    bool inPlace_ = false;
    std::FILE* stream_ = nullptr;  // over fd_, which it never closes
    std::string error_;
};

// How the JPEG and PNG writers begin: `header` must describe a 24-bit raster (IsRgb24InfoHeader),
// then `output`'s stream is opened. The stream, or null with `error` saying why.
std::FILE* OpenRgb24Stream(const std::uint8_t* header, SafeFileWriter& output, std::string& error);
