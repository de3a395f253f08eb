/*
 * Implements the common writer frame: WriteAll loops write or pwrite until every byte is out, and
 * RowWriterBase wraps the format's Put and Complete with the row count and error checks. A writer
 * calls Create first, then WriteRows any number of times, then Finish once. After a failure or a
 * finish, both WriteRows and Finish fail; Fail keeps only the first message, so a later one never
 * hides the cause.
 */
#include "printready/writer_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace printready {

int WriteAll(int fd, const void* data, std::size_t size, std::int64_t offset) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // A negative offset writes at the descriptor's current position; otherwise pwrite is used,
        // and the offset advances with each partial write so the next piece lands right after it.
        const ssize_t done = offset < 0 ? ::write(fd, bytes, size)
                                        : ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write that takes no bytes would loop forever, so it is reported as ENOSPC.
        if (done == 0) {
            return ENOSPC;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
        if (offset >= 0) {
            offset += done;
        }
    }
    return 0;
}

std::string WithReason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

RowWriterBase::RowWriterBase(const std::string& path, const OutputSpec& spec,
                             SafeFileWriter::Access access)
    : path_(path), spec_(spec), file_(path, access) {}

bool RowWriterBase::Create() {
    // A folder at the target would only be found when the finished file is moved over it, after
    // all the work; say so now.
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return Fail("cannot write " + path_ + ": it is a folder");
    }
    fd_ = file_.Open();
    if (fd_ < 0) {
        // The writer's own reason names what is wrong with the place (a FIFO for a format
        // written at offsets, a link it will not follow); errno alone can be stale.
        const int error = errno;
        return Fail(file_.Error().empty()
                        ? WithReason("cannot create a new file beside " + path_, error)
                        : "cannot write " + path_ + ": " + file_.Error());
    }
    return true;
}

bool RowWriterBase::Fail(const std::string& message) {
    if (!failed_) {
        failed_ = true;
        error_ = message;
    }
    return false;
}

bool RowWriterBase::WriteRows(const std::uint8_t* rgb, std::int64_t count) {
    if (failed_ || finished_) {
        return Fail("cannot write " + path_ + ": the writer is closed");
    }
    // Example: with height 12 and 10 rows written, at most 2 more are taken; a negative count is
    // refused too.
    if (count < 0 || count > spec_.height - rows_) {
        return Fail("cannot write " + path_ + ": more rows than the image's " +
                    std::to_string(spec_.height));
    }
    if (count == 0) {
        return true;
    }
    if (!Put(rgb, count)) {
        return Fail("cannot write " + path_);
    }
    rows_ += count;
    return true;
}

bool RowWriterBase::Finish() {
    if (failed_ || finished_) {
        return Fail("cannot write " + path_ + ": the writer is closed");
    }
    if (rows_ != spec_.height) {
        return Fail("cannot finish " + path_ + ": " + std::to_string(rows_) + " of " +
                    std::to_string(spec_.height) + " rows were written");
    }
    if (!Complete()) {
        return Fail("cannot write " + path_);
    }
    // Set before Commit, so a failed commit still closes the writer against further calls.
    finished_ = true;
    if (!file_.Commit()) {
        return Fail(WithReason("cannot complete " + path_, errno));
    }
    return true;
}

}  // namespace printready
