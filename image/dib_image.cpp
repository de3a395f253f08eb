#include "image/dib_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/byte_order.h"

namespace dib {
std::uint32_t BlockSize(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > std::numeric_limits<std::int32_t>::max() ||
        height > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    const std::uint64_t stride = Stride24(static_cast<std::uint64_t>(width));
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    if (stride > limit || static_cast<std::uint64_t>(height) > (limit - kPixelOffset) / stride) {
        return 0;
    }
    return static_cast<std::uint32_t>(kPixelOffset + stride * static_cast<std::uint64_t>(height));
}
}  // namespace dib

namespace {
// Large blocks are filled row after row right after allocation; backing them with huge pages cuts
// the cost of first touching a fresh 4 KiB page by far (a 36 MB frame faults about 9000 times
// otherwise). Only advice: where the kernel declines, nothing changes.
constexpr std::uint32_t kHugePageThreshold = 4u << 20;

void AdviseHugePages(std::uint8_t* bytes, std::uint32_t size) {
    if (size < kHugePageThreshold) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(page - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}
}  // namespace

DibImage* DibImage::Create(std::int32_t width, std::int32_t height) {
    const std::uint32_t size = dib::BlockSize(width, height);
    if (size == 0) {
        return nullptr;
    }
    // calloc: the gap, the row padding and any row a reader does not fill read as zero, so no
    // block ever carries stale heap contents into a saved file.
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (bytes == nullptr) {
        return nullptr;
    }
    AdviseHugePages(bytes, size);
    bytes[0] = 'B';
    bytes[1] = 'M';
    WriteLE32(bytes + dib::kOffFileSize, size);
    WriteLE32(bytes + dib::kOffPixelOffset, dib::kPixelOffset);
    std::uint8_t* info = bytes + dib::kOffInfo;
    WriteLE32(info + dib::kInfoSize, dib::kInfoHeaderSize);
    WriteLE32(info + dib::kInfoWidth, static_cast<std::uint32_t>(width));
    WriteLE32(info + dib::kInfoHeight, static_cast<std::uint32_t>(height));
    WriteLE16(info + dib::kInfoPlanes, 1);
    WriteLE16(info + dib::kInfoBitCount, 24);
    return reinterpret_cast<DibImage*>(bytes);
}

void DibImage::Free(DibImage* image) {
    std::free(image);
}

std::int32_t DibImage::Width() const {
    return InfoHeaderWidth(InfoHeader());
}
std::int32_t DibImage::Height() const {
    return InfoHeaderHeight(InfoHeader());
}
std::uint32_t DibImage::FileSize() const {
    return ReadLE32(Bytes() + dib::kOffFileSize);
}
std::uint32_t DibImage::PixelOffset() const {
    return ReadLE32(Bytes() + dib::kOffPixelOffset);
}

std::int32_t InfoHeaderWidth(const std::uint8_t* infoHeader) {
    return ReadLE32s(infoHeader + dib::kInfoWidth);
}
std::int32_t InfoHeaderHeight(const std::uint8_t* infoHeader) {
    return ReadLE32s(infoHeader + dib::kInfoHeight);
}

bool IsRgb24InfoHeader(const std::uint8_t* infoHeader) {
    return ReadLE16(infoHeader + dib::kInfoBitCount) == 24 &&
           ReadLE32(infoHeader + dib::kInfoCompression) == 0 && InfoHeaderWidth(infoHeader) >= 1 &&
           InfoHeaderHeight(infoHeader) >= 1;
}
