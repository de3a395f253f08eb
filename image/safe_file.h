// Saving without losing what was there: the new file is written beside the target under a fresh
// name and moved into place only when it is complete. A failed save removes the new file and
// leaves any old file at the target untouched.
#pragma once

#include <cstdio>
#include <string>

class SafeFileWriter {
  public:
    explicit SafeFileWriter(std::string target);
    ~SafeFileWriter();  // removes the new file unless Commit succeeded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the new file beside the target (mode 0666 less the umask). Returns its descriptor,
    // or -1.
    int Open();
    // The same file as a stdio stream, for the libraries that write through one; the writer owns
    // and closes it. Null on failure.
    std::FILE* OpenStream();
    // Flushes and closes the new file and renames it over the target. Returns false (and removes
    // the new file) if any of that fails.
    bool Commit();

  private:
    void Discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
};
