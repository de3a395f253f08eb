#include "printready/bmp_frame_source.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace printready {

namespace {

// File bytes read at a time: a few dozen rows of a wide frame, with one row at the least.
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

}  // namespace

std::unique_ptr<BmpFrameSource> BmpFrameSource::Open(const std::string& path,
                                                     const ReadLimits& limits,
                                                     ImageReport& report) {
    const int fd = OpenRegularFile(path, report);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<BmpFrameSource> source(new BmpFrameSource());
    source->fd_ = fd;
    if (!ReadBmpLayout(fd, limits, source->layout_, report)) {
        return nullptr;
    }
    const BmpLayout& layout = source->layout_;
    if (layout.HeldRows() > 0) {
        // A held row lies inside the file, so its size fits the address space.
        source->rowBytes_ = static_cast<std::size_t>(layout.RowBytes());
        source->chunkCapacity_ = static_cast<std::int32_t>(std::clamp<std::size_t>(
            kChunkBytes / source->rowBytes_, 1, static_cast<std::size_t>(layout.HeldRows())));
        try {
            source->chunk_.resize(static_cast<std::size_t>(source->chunkCapacity_) *
                                  source->rowBytes_);
        } catch (const std::bad_alloc&) {
            report.OutOfMemory();
            return nullptr;
        }
    }
    return source;
}

BmpFrameSource::~BmpFrameSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void BmpFrameSource::LoadChunk(std::int32_t row) {
    // The rows the file holds are a run at the top of a top-down picture and at the bottom of a
    // bottom-up one; the chunk stays inside that run.
    const std::int32_t held = static_cast<std::int32_t>(layout_.HeldRows());
    const std::int32_t runEnd = layout_.topDown ? held : layout_.height;
    const std::int32_t rows = std::min(chunkCapacity_, runEnd - row);
    // Picture rows [row, row + rows) are contiguous in the file: from `row` on in a top-down
    // file, from the lowest of them on (the last) in a bottom-up one.
    const std::uint64_t offset = layout_.RowOffset(layout_.topDown ? row : row + rows - 1);
    const std::size_t got =
        ReadBmpBytes(fd_, offset, chunk_.data(), static_cast<std::size_t>(rows) * rowBytes_);
    // A file that shrank since its header was read: the rows it no longer delivers in whole stay
    // black, as in the loader.
    const auto whole = static_cast<std::int32_t>(got / rowBytes_);
    chunkFirst_ = row;
    chunkRows_ = rows;
    if (layout_.topDown) {
        chunkValidFirst_ = row;
        chunkValidLast_ = row + whole - 1;
    } else {
        chunkValidFirst_ = row + rows - whole;
        chunkValidLast_ = row + rows - 1;
    }
}

const std::uint8_t* BmpFrameSource::ChunkRow(std::int32_t row) {
    if (!layout_.RowHeld(row)) {
        return nullptr;
    }
    if (row < chunkFirst_ || row >= chunkFirst_ + chunkRows_) {
        LoadChunk(row);
    }
    if (row < chunkValidFirst_ || row > chunkValidLast_) {
        return nullptr;
    }
    // The chunk holds its rows in file order: top row first in a top-down file, last otherwise.
    const std::int32_t index =
        layout_.topDown ? row - chunkFirst_ : chunkFirst_ + chunkRows_ - 1 - row;
    return chunk_.data() + static_cast<std::size_t>(index) * rowBytes_;
}

bool BmpFrameSource::SkipRows(std::int32_t count) {
    if (count < 0 || count > layout_.height - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    nextRow_ += count;
    return true;
}

bool BmpFrameSource::ReadRows(std::uint8_t* rgb, std::int32_t count) {
    if (count < 0 || count > layout_.height - nextRow_) {
        error_ = "read past the last row";
        return false;
    }
    const std::size_t outBytes = 3 * static_cast<std::size_t>(layout_.width);
    for (std::int32_t i = 0; i < count; ++i, ++nextRow_, rgb += outBytes) {
        const std::uint8_t* fileRow = ChunkRow(nextRow_);
        if (fileRow == nullptr) {
            std::memset(rgb, 0, outBytes);  // a row the file does not hold is black
            continue;
        }
        layout_.ConvertRow(fileRow, rgb);
        for (std::size_t x = 0; x < outBytes; x += 3) {
            std::swap(rgb[x], rgb[x + 2]);  // blue, green, red to red, green, blue
        }
    }
    return true;
}

}  // namespace printready
