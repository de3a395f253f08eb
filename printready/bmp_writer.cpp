// BMP: 24-bit, bottom-up, written at its final offsets. Rows arrive top row first while the file
// stores the bottom row first, so each batch of rows is reversed in a small buffer and written
// with one pwrite at the place it occupies in the finished file.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/byte_order.h"
#include "printready/format_writers.h"
#include "printready/writer_support.h"

namespace printready {
namespace {

constexpr std::int64_t kHeaderBytes = 54;
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

class BmpWriter final : public RowWriterBase {
  public:
    BmpWriter(const std::string& path, const OutputSpec& spec)
        : RowWriterBase(path, spec, SafeFileWriter::Access::kRegularFile),
          stride_((spec.width * 3 + 3) / 4 * 4) {}

    bool Start() {
        if (!Create()) {
            return false;
        }
        const std::int64_t size = kHeaderBytes + stride_ * spec().height;
        // Reserving the whole file up front makes a disk that is too small fail now, not after
        // the work. A file system that cannot reserve is written as it is.
        const int reserved = ::fallocate(fd(), 0, 0, size);
        if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            return FailWrite(errno);
        }
        std::uint8_t header[kHeaderBytes] = {'B', 'M'};
        WriteLE32(header + 2, static_cast<std::uint32_t>(size));
        WriteLE32(header + 10, kHeaderBytes);
        WriteLE32(header + 14, 40);
        WriteLE32(header + 18, static_cast<std::uint32_t>(spec().width));
        WriteLE32(header + 22, static_cast<std::uint32_t>(spec().height));  // > 0: bottom-up
        WriteLE16(header + 26, 1);
        WriteLE16(header + 28, 24);
        WriteLE32(header + 34, static_cast<std::uint32_t>(stride_ * spec().height));
        WriteLE32(header + 38, static_cast<std::uint32_t>(DotsPerMetre(spec().dpiX)));
        WriteLE32(header + 42, static_cast<std::uint32_t>(DotsPerMetre(spec().dpiY)));
        const int error = WriteAll(fd(), header, sizeof header, 0);
        return error == 0 || FailWrite(error);
    }

  protected:
    bool Put(const std::uint8_t* rgb, std::int64_t count) override {
        const std::int64_t batch =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(kBufferBytes) / stride_);
        const std::size_t rowBytes = RowBytes();
        for (std::int64_t first = 0; first < count; first += batch) {
            const std::int64_t n = std::min(batch, count - first);
            buffer_.assign(static_cast<std::size_t>(n * stride_), 0);  // padding stays zero
            for (std::int64_t j = 0; j < n; ++j) {
                // The last row of the batch is the lowest, so it comes first in the file.
                const std::uint8_t* in =
                    rgb + static_cast<std::size_t>(first + n - 1 - j) * rowBytes;
                std::uint8_t* out = buffer_.data() + j * stride_;
                for (std::size_t i = 0; i < rowBytes; i += 3) {
                    out[i] = in[i + 2];
                    out[i + 1] = in[i + 1];
                    out[i + 2] = in[i];
                }
            }
            const std::int64_t lowestRow = RowsWritten() + first + n - 1;
            const std::int64_t offset = kHeaderBytes + (spec().height - 1 - lowestRow) * stride_;
            const int error = WriteAll(fd(), buffer_.data(), buffer_.size(), offset);
            if (error != 0) {
                return FailWrite(error);
            }
        }
        return true;
    }

    bool Complete() override { return true; }

  private:
    std::int64_t stride_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::unique_ptr<RowWriter> OpenBmpWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error) {
    return StartWriter<BmpWriter>(path, spec, error);
}

}  // namespace printready
