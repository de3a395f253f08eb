// What the four row writers share: the row count kept against the spec, the error text, the safe
// file they write into, and whole writes that survive short writes and interruptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/units.h"
#include "image/safe_file.h"
#include "printready/row_writer.h"

namespace printready {

// Writes all `size` bytes at `offset` (or at the current position when `offset` is negative).
// Returns 0, or the errno of the write that failed (ENOSPC for a write that makes no progress).
int WriteAll(int fd, const void* data, std::size_t size, std::int64_t offset = -1);

// "what: the system's reason", for errno values.
std::string WithReason(const std::string& what, int error);

// The common frame of the writers: checks the rows against the height, keeps the first error,
// and moves the file into place once the format's trailer is written.
class RowWriterBase : public RowWriter {
  public:
    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) final;
    bool Finish() final;
    std::string Error() const final { return error_; }

  protected:
    // `access`: kRegularFile for a format that seeks or writes at offsets, which then refuses a
    // FIFO or a device at once instead of failing in the middle.
    RowWriterBase(const std::string& path, const OutputSpec& spec,
                  SafeFileWriter::Access access = SafeFileWriter::Access::kSequential);

    // Creates the new file beside the target; false with the error set when it cannot be made.
    bool Create();
    int fd() const { return fd_; }
    const OutputSpec& spec() const { return spec_; }
    const std::string& path() const { return path_; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(spec_.width) * 3; }
    std::int64_t RowsWritten() const { return rows_; }

    // Records the first failure and returns false.
    bool Fail(const std::string& message);
    bool FailWrite(int error) { return Fail(WithReason("cannot write " + path_, error)); }

    // The format's part: `count` rows, each of RowBytes(), in order.
    virtual bool Put(const std::uint8_t* rgb, std::int64_t count) = 0;
    // Everything after the last row, before the file is closed and renamed.
    virtual bool Complete() = 0;

  private:
    std::string path_;
    OutputSpec spec_;
    SafeFileWriter file_;
    int fd_ = -1;
    std::int64_t rows_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::string error_;
};

// Makes a writer of type W and starts its file (W::Start); null with `error` set when that fails.
template <typename W>
std::unique_ptr<RowWriter> StartWriter(const std::string& path, const OutputSpec& spec,
                                       std::string& error) {
    auto writer = std::make_unique<W>(path, spec);
    if (!writer->Start()) {
        error = writer->Error();
        return nullptr;
    }
    return writer;
}

}  // namespace printready
