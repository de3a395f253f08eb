#include "document/band_interlacer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "document/device_context.h"
#include "document/interlacer_testing.h"
#include "document/tavelin_doc.h"

namespace {

interlacer_testing::TempNameSource g_tempNameSource = nullptr;
interlacer_testing::AfterWriteHook g_afterWriteHook = nullptr;

// Writes `width` pixels of the background colour (0x00BBGGRR, red in the low byte) as blue,
// green, red bytes: one pixel, then the filled part doubled until the row is full.
void FillPatternRow(std::uint8_t* row, std::size_t width, std::uint32_t background) {
    if (width == 0) {
        return;
    }
    row[0] = static_cast<std::uint8_t>(background >> 16);  // blue
    row[1] = static_cast<std::uint8_t>(background >> 8);   // green
    row[2] = static_cast<std::uint8_t>(background);        // red
    const std::size_t total = 3 * width;
    std::size_t done = 3;
    while (done < total) {
        const std::size_t chunk = std::min(done, total - done);
        std::memcpy(row + done, row, chunk);
        done += chunk;
    }
}

std::uint8_t* CompositeRow(const CompositeRaster& composite, std::size_t y) {
    // Rows are stored bottom-up: row y from the top is stored row height - 1 - y.
    return composite.pixels + (static_cast<std::size_t>(composite.height) - 1 - y) *
                                  static_cast<std::size_t>(composite.stride);
}

// A source as the band copy sees it: its pixel rows (found through its pixel-offset field), its
// own height for addressing, and the part of it that lies inside the composite.
struct SourceRows {
    const std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    std::size_t height = 0;      // the source's own height
    std::size_t usedWidth = 0;   // min(source width, composite width)
    std::size_t usedHeight = 0;  // min(source height, composite height)

    const std::uint8_t* Row(std::size_t y) const { return pixels + (height - 1 - y) * stride; }
};

bool ViewSource(const CompositeRaster& composite, const DibImage* image, SourceRows& rows) {
    if (image == nullptr || composite.pixels == nullptr) {
        return false;
    }
    const std::int32_t width = image->Width();
    const std::int32_t height = image->Height();
    if (width < 1 || height < 1 || composite.width < 1 || composite.height < 1) {
        return false;
    }
    rows.pixels = image->Pixels();
    rows.stride = static_cast<std::size_t>(dib::Stride24(static_cast<std::uint64_t>(width)));
    rows.height = static_cast<std::size_t>(height);
    rows.usedWidth = static_cast<std::size_t>(std::min(width, composite.width));
    rows.usedHeight = static_cast<std::size_t>(std::min(height, composite.height));
    return true;
}

// Vertical bands within one row: columns [x0, x0 + P) for x0 = first, first + step, ... below
// width, each band clipped at width. P known at compile time turns each band into a few moves.
template <std::size_t P>
void CopyColumnBandsFixed(std::uint8_t* dst, const std::uint8_t* src, std::size_t width,
                          std::size_t first, std::size_t step) {
    std::size_t x0 = first;
    for (; x0 + P <= width; x0 += step) {
        std::memcpy(dst + 3 * x0, src + 3 * x0, 3 * P);
    }
    if (x0 < width) {
        std::memcpy(dst + 3 * x0, src + 3 * x0, 3 * (width - x0));
    }
}

void CopyColumnBands(std::uint8_t* dst, const std::uint8_t* src, std::size_t width, std::size_t k,
                     std::size_t n, std::size_t p) {
    const std::size_t first = k * p;
    const std::size_t step = n * p;
    if (first >= width) {
        return;
    }
    switch (p) {
        case 1:
            return CopyColumnBandsFixed<1>(dst, src, width, first, step);
        case 2:
            return CopyColumnBandsFixed<2>(dst, src, width, first, step);
        case 3:
            return CopyColumnBandsFixed<3>(dst, src, width, first, step);
        case 4:
            return CopyColumnBandsFixed<4>(dst, src, width, first, step);
        default:
            break;
    }
    for (std::size_t x0 = first; x0 < width; x0 += step) {
        const std::size_t count = std::min(p, width - x0);
        std::memcpy(dst + 3 * x0, src + 3 * x0, 3 * count);
    }
}

// Bands are at least one pixel wide; a smaller value is read as 1, the value the document's
// own repair gives it, so that a bad setting can never make the band loop stand still.
std::size_t BandWidth(int pixelsPerLens) {
    return pixelsPerLens < 1 ? 1 : static_cast<std::size_t>(pixelsPerLens);
}

// Rows of the composite filled and interlaced together: a tile stays in cache while every
// source adds its bands, and each source is read as one run of consecutive rows.
constexpr std::size_t kTileBytes = 256 * 1024;

// The whole composite, tile by tile. Gives exactly what FillBackground followed by
// CopySourceBands for every source gives.
void ComposeRaster(const CompositeRaster& composite, std::uint32_t background,
                   const std::vector<const DibImage*>& sources, int pixelsPerLens, int direction) {
    const std::size_t width = static_cast<std::size_t>(composite.width);
    const std::size_t height = static_cast<std::size_t>(composite.height);
    const std::size_t n = sources.size();
    const std::size_t p = BandWidth(pixelsPerLens);

    std::vector<std::uint8_t> pattern(3 * width);
    FillPatternRow(pattern.data(), width, background);

    std::vector<SourceRows> rows(n);
    std::vector<bool> usable(n);
    for (std::size_t k = 0; k < n; ++k) {
        usable[k] = ViewSource(composite, sources[k], rows[k]);
    }

    // Rows are visited bottom row first: the stored rows of the composite and of every source
    // then come in rising address order, the order the hardware prefetcher follows best.
    const std::size_t tileRows = std::max<std::size_t>(1, kTileBytes / composite.stride);
    for (std::size_t tileEnd = height; tileEnd > 0;) {
        const std::size_t tileBegin = tileEnd > tileRows ? tileEnd - tileRows : 0;
        for (std::size_t y = tileEnd; y-- > tileBegin;) {
            std::uint8_t* dst = CompositeRow(composite, y);
            if (direction == kLensHorizontal && n > 0) {
                // Each row belongs to one source: its pixels, then background.
                const std::size_t k = (y / p) % n;
                if (usable[k] && y < rows[k].usedHeight) {
                    const std::size_t used = rows[k].usedWidth;
                    std::memcpy(dst, rows[k].Row(y), 3 * used);
                    std::memcpy(dst + 3 * used, pattern.data() + 3 * used, 3 * (width - used));
                    continue;
                }
            }
            std::memcpy(dst, pattern.data(), 3 * width);
        }
        if (direction == kLensVertical) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!usable[k]) {
                    continue;
                }
                const std::size_t end = std::min(tileEnd, rows[k].usedHeight);
                for (std::size_t y = end; y-- > tileBegin;) {
                    CopyColumnBands(CompositeRow(composite, y), rows[k].Row(y), rows[k].usedWidth,
                                    k, n, p);
                }
            }
        }
        tileEnd = tileBegin;
    }
}

bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// Mapping a composite page by page can cost more than everything else a composition does
// (each first write to a page is a fault). Large pages, where the file system offers them, cut
// the faults by a factor of 512; populating the whole mapping writable in one call takes the
// rest in one pass and turns a page that cannot be backed (no space, no memory) into a refused
// composition instead of a fault while the pixels are written. Kernels without population
// answer EINVAL, and the pages then fault in as they are written.
bool PrepareMapping(void* mapping, std::size_t size) {
    ::madvise(mapping, size, MADV_HUGEPAGE);  // only a hint: ignored where not supported
#ifdef MADV_POPULATE_WRITE
    if (::madvise(mapping, size, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) {
        return false;
    }
#endif
    return true;
}

void DeleteFileIgnoringFailure(const std::string& path) {
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

}  // namespace

namespace interlacer_testing {
TempNameSource SetTempNameSource(TempNameSource source) {
    const TempNameSource previous = g_tempNameSource;
    g_tempNameSource = source;
    return previous;
}
AfterWriteHook SetAfterWriteHook(AfterWriteHook hook) {
    const AfterWriteHook previous = g_afterWriteHook;
    g_afterWriteHook = hook;
    return previous;
}
}  // namespace interlacer_testing

void FillBackground(const CompositeRaster& composite, std::uint32_t background) {
    if (composite.pixels == nullptr || composite.width < 1 || composite.height < 1) {
        return;
    }
    const std::size_t width = static_cast<std::size_t>(composite.width);
    std::uint8_t* first = CompositeRow(composite, 0);
    FillPatternRow(first, width, background);
    for (std::size_t y = 1; y < static_cast<std::size_t>(composite.height); ++y) {
        std::memcpy(CompositeRow(composite, y), first, 3 * width);
    }
}

void CopySourceBands(const CompositeRaster& composite, const DibImage& source, int k, int n, int p,
                     int direction) {
    SourceRows rows;
    if (n < 1 || k < 0 || k >= n || !ViewSource(composite, &source, rows)) {
        return;
    }
    const std::size_t band = BandWidth(p);
    const std::size_t sources = static_cast<std::size_t>(n);
    const std::size_t index = static_cast<std::size_t>(k);
    if (direction == kLensVertical) {
        for (std::size_t y = 0; y < rows.usedHeight; ++y) {
            CopyColumnBands(CompositeRow(composite, y), rows.Row(y), rows.usedWidth, index, sources,
                            band);
        }
    } else if (direction == kLensHorizontal) {
        for (std::size_t y0 = index * band; y0 < rows.usedHeight; y0 += sources * band) {
            const std::size_t end = std::min(y0 + band, rows.usedHeight);
            for (std::size_t y = y0; y < end; ++y) {
                std::memcpy(CompositeRow(composite, y), rows.Row(y), 3 * rows.usedWidth);
            }
        }
    }
    // Any other direction copies nothing.
}

void FillBandsBeyondSource(const CompositeRaster& composite, std::int32_t sourceWidth,
                           std::int32_t sourceHeight, int k, int n, int p, int direction,
                           std::uint32_t background) {
    if (composite.pixels == nullptr || composite.width < 1 || composite.height < 1 || n < 1 ||
        k < 0 || k >= n) {
        return;
    }
    const std::size_t width = static_cast<std::size_t>(composite.width);
    const std::size_t height = static_cast<std::size_t>(composite.height);
    const std::size_t usedWidth =
        static_cast<std::size_t>(std::clamp(sourceWidth, 0, composite.width));
    const std::size_t usedHeight =
        static_cast<std::size_t>(std::clamp(sourceHeight, 0, composite.height));
    if (usedWidth == width && usedHeight == height) {
        return;  // the source reaches every pixel of its bands
    }
    std::vector<std::uint8_t> pattern(3 * width);
    FillPatternRow(pattern.data(), width, background);
    const std::size_t band = BandWidth(p);
    const std::size_t step = static_cast<std::size_t>(n) * band;
    const std::size_t first = static_cast<std::size_t>(k) * band;
    for (std::size_t y = 0; y < height; ++y) {
        // Columns from `from` on lie beyond the source in this row.
        const std::size_t from = y < usedHeight ? usedWidth : 0;
        if (from >= width) {
            continue;
        }
        std::uint8_t* dst = CompositeRow(composite, y);
        if (direction == kLensVertical) {
            // From the band that holds `from` (or the last one before it) on, each clipped.
            std::size_t x0 = from > first ? first + (from - first) / step * step : first;
            for (; x0 < width; x0 += step) {
                const std::size_t begin = std::max(x0, from);
                const std::size_t end = std::min(x0 + band, width);
                if (begin < end) {
                    std::memcpy(dst + 3 * begin, pattern.data() + 3 * begin, 3 * (end - begin));
                }
            }
        } else if (direction == kLensHorizontal &&
                   (y / band) % static_cast<std::size_t>(n) == static_cast<std::size_t>(k)) {
            std::memcpy(dst + 3 * from, pattern.data() + 3 * from, 3 * (width - from));
        }
    }
}

bool InterlaceBands(const CTavelinDoc& doc, DeviceContext& dc, const std::uint8_t* fileHeader,
                    const std::uint8_t* infoHeader, std::uint8_t* mapping) {
    if (fileHeader == nullptr || infoHeader == nullptr || mapping == nullptr) {
        return false;
    }
    const std::int32_t width = InfoHeaderWidth(infoHeader);
    const std::int32_t height = InfoHeaderHeight(infoHeader);
    // A composite without pixels (no sources) cannot be built; neither can one whose file size
    // does not fit the 32-bit size field.
    const std::uint32_t blockSize = dib::BlockSize(width, height);
    if (blockSize == 0) {
        return false;
    }
    // The pixels must start on a 4-byte boundary after both headers and end inside the file.
    const std::uint64_t pixelOffset = ReadLE32(fileHeader + dib::kOffPixelOffset);
    const std::uint64_t fileSize = ReadLE32(fileHeader + dib::kOffFileSize);
    const std::uint64_t stride = dib::Stride24(static_cast<std::uint64_t>(width));
    if (pixelOffset % 4 != 0 || pixelOffset < dib::kFileHeaderSize + dib::kInfoHeaderSize ||
        pixelOffset + stride * static_cast<std::uint64_t>(height) > fileSize) {
        return false;
    }

    CompositeRaster composite;
    composite.pixels = mapping + pixelOffset;
    composite.width = width;
    composite.height = height;
    composite.stride = static_cast<std::uint32_t>(stride);

    std::vector<const DibImage*> sources;
    sources.reserve(doc.m_sources.size());
    for (const ImageSlot& slot : doc.m_sources) {
        sources.push_back(slot.image);
    }
    ComposeRaster(composite, dc.GetBkColor(), sources, doc.m_settings.pixelsPerLens,
                  doc.m_settings.lensDirection);
    return true;
}

std::string MakeTempFileName() {
    const char* variable = std::getenv("TMPDIR");
    std::string name = variable != nullptr && variable[0] != '\0' ? variable : "/tmp";
    if (name.back() != '/') {
        name += '/';
    }
    name += "TMPXXXXXX";
    // mkstemp creates the file with O_CREAT | O_EXCL and mode 0600: it never opens an existing
    // file or follows a link planted under the chosen name.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    return std::string(buffer.data());
}

std::uint32_t WriteCompositeFile(const std::string& path, const CTavelinDoc& doc,
                                 DeviceContext& dc) {
    std::uint8_t fileHeader[dib::kFileHeaderSize] = {};
    std::uint8_t infoHeader[dib::kInfoHeaderSize] = {};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    WriteLE32(fileHeader + dib::kOffPixelOffset, dib::kPixelOffset);
    WriteLE32(infoHeader + dib::kInfoSize, dib::kInfoHeaderSize);
    WriteLE16(infoHeader + dib::kInfoPlanes, 1);
    WriteLE16(infoHeader + dib::kInfoBitCount, 24);

    const std::pair<int, int> size = doc.GetMaxSourceSize();
    WriteLE32(infoHeader + dib::kInfoWidth, static_cast<std::uint32_t>(size.first));
    WriteLE32(infoHeader + dib::kInfoHeight, static_cast<std::uint32_t>(size.second));
    // 0 for an empty composite and for one whose size would not fit the 32-bit size field:
    // refused before any file is touched.
    const std::uint32_t fileSize = dib::BlockSize(size.first, size.second);
    if (fileSize == 0 || path.empty()) {
        return 0;
    }
    WriteLE32(fileHeader + dib::kOffFileSize, fileSize);

    // The name's creator left an empty file there. Re-create it exclusively, without following
    // links: whatever appears under the name in between makes the open fail instead of being
    // written through.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return 0;
    }
    // Extend the file with zeros (the gap and the row padding stay zero) and reserve its blocks,
    // so that a full disk fails here rather than as a fault while the mapping is written.
    void* mapping = MAP_FAILED;
    if (::ftruncate(fd, static_cast<off_t>(fileSize)) == 0 &&
        ::posix_fallocate(fd, 0, static_cast<off_t>(fileSize)) == 0) {
        mapping = ::mmap(nullptr, fileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (mapping == MAP_FAILED) {
        ::close(fd);
        return 0;
    }
    if (!PrepareMapping(mapping, fileSize)) {
        ::munmap(mapping, fileSize);
        ::close(fd);
        return 0;
    }
    const bool ok =
        InterlaceBands(doc, dc, fileHeader, infoHeader, static_cast<std::uint8_t*>(mapping));
    ::munmap(mapping, fileSize);

    // The headers go in last, once every pixel is in place and the mapping is closed, so a
    // composite file that has its header always has all its pixels.
    std::uint32_t result = 0;
    if (ok && WriteAllAt(fd, fileHeader, sizeof fileHeader, 0) &&
        WriteAllAt(fd, infoHeader, sizeof infoHeader, dib::kFileHeaderSize)) {
        struct stat status;
        if (::fstat(fd, &status) == 0 && status.st_size == static_cast<off_t>(fileSize)) {
            result = fileSize;
        }
    }
    if (::close(fd) != 0) {
        result = 0;
    }
    return result;
}

bool CTavelinDoc::ComposeFinishedImage(DeviceContext& dc) {
    return ComposeFinishedImage(dc, [](const std::function<void()>& step) { step(); });
}

bool CTavelinDoc::ComposeFinishedImage(DeviceContext& dc, const StepRunner& offThread) {
    // Writing the composite reads the sources and the settings and changes nothing of the
    // document.
    std::string name;
    bool written = false;
    offThread([&] {
        name = g_tempNameSource != nullptr ? g_tempNameSource() : MakeTempFileName();
        if (name.empty()) {
            return;
        }
        if (WriteCompositeFile(name, *this, dc) == 0) {
            // The previous finished image and its file stay as they were.
            DeleteFileIgnoringFailure(name);
            return;
        }
        written = true;
    });
    if (!written) {
        return false;
    }
    if (g_afterWriteHook != nullptr) {
        g_afterWriteHook(name);
    }
    // Drop the previous finished image and its file. Its path may still name a composite that
    // was deleted earlier; should the system have handed out that very name again, it is now the
    // new composite and must not be deleted.
    const std::string previous = m_finished.path;
    m_finished.Release();
    if (previous != name) {
        DeleteFileIgnoringFailure(previous);
    }
    // Read back into a slot of its own, which becomes the finished image on this thread.
    ImageSlot loaded;
    bool ok = false;
    offThread([&] { ok = loaded.LoadImageFile(name); });
    if (!ok) {
        DeleteFileIgnoringFailure(name);
        return false;
    }
    m_finished = loaded;
    return true;
}
