// Small helpers shared by the image tests: a per-test temporary directory, whole-file reads and
// writes, a builder for BMP byte buffers (so each test can splice exactly the fault it shows into
// an otherwise valid file), pixel access on a DibImage, top-down R, G, B copies of a picture, and
// checks for leaked file descriptors and oversized allocations.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_slot.h"

// Defined in builds with AddressSanitizer, whose own reservations make address-space
// measurements meaningless.
#if defined(__SANITIZE_ADDRESS__)
#define TAVELIN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELIN_UNDER_ASAN 1
#endif
#endif

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// Owns a raster from DibImage::Create or a reader.
using ImagePtr = DibImagePtr;

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tavelin-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have made a subfolder read-only; give write access back so it can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Names of the entries in the directory, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// File descriptors this process holds open; equal before and after a call that must close
// what it opened.
inline int CountOpenFds() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        ::closedir(dir);
    }
    return count;
}

// Runs `body` in a child process and returns its exit status: 0 when body returned true and the
// child's peak address space (VmPeak) grew by less than `limit` bytes meanwhile. Memory that is
// reserved but never touched shows there, so this catches an allocation of a claimed size even
// where the pages would never be used. The sanitizers reserve memory of their own, so under them
// only the result counts.
inline int RunMeasuringPeak(std::size_t limit, const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        auto peak = [] {
            std::size_t kilobytes = 0;
            if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, status) != nullptr) {
                    if (std::strncmp(line, "VmPeak:", 7) == 0) {
                        kilobytes = std::strtoul(line + 7, nullptr, 10);
                    }
                }
                std::fclose(status);
            }
            return kilobytes * 1024;
        };
        const std::size_t before = peak();
        const bool result = body();
#ifdef TAVELIN_UNDER_ASAN
        (void)limit;
        (void)before;
        const bool small = true;
#else
        const bool small = peak() - before < limit;
#endif
        ::_exit(!result ? 1 : !small ? 2 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void PutLE16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLE32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint32_t GetLE32(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes.at(offset + i);
    }
    return value;
}

// Bytes one row of a BMP file occupies: width x bits, rounded up to whole 32-bit words.
inline std::size_t BmpStride(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
}

// Offsets of BMP header fields from the start of the file.
namespace bmp {
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kPixelOffset = 10;
constexpr std::size_t kInfoSize = 14;
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
constexpr std::size_t kBitCount = 28;
constexpr std::size_t kCompression = 30;
constexpr std::size_t kXPelsPerMeter = 38;
constexpr std::size_t kYPelsPerMeter = 42;
constexpr std::size_t kClrUsed = 46;
}  // namespace bmp

// The pieces of a BMP file. BuildBmp lays them out as headers, colour table, gap, pixels and
// fills bfOffBits and bfSize to match; a test then overwrites whichever field it wants wrong.
struct BmpParts {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;  // biSize; the header occupies max(infoSize, 40) bytes
    std::vector<std::array<std::uint8_t, 4>> palette;  // entries as blue, green, red, reserved
    std::size_t gap = 0;                               // bytes between the table and the pixels
    Bytes pixels;                                      // the pixel area, rows as in the file
};

inline Bytes BuildBmp(const BmpParts& parts) {
    const std::size_t headerBytes = parts.infoSize < 40 ? 40 : parts.infoSize;
    const std::size_t pixelOffset = 14 + headerBytes + 4 * parts.palette.size() + parts.gap;
    Bytes bytes(pixelOffset, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLE32(bytes, bmp::kFileSize, static_cast<std::uint32_t>(pixelOffset + parts.pixels.size()));
    PutLE32(bytes, bmp::kPixelOffset, static_cast<std::uint32_t>(pixelOffset));
    PutLE32(bytes, bmp::kInfoSize, parts.infoSize);
    PutLE32(bytes, bmp::kWidth, static_cast<std::uint32_t>(parts.width));
    PutLE32(bytes, bmp::kHeight, static_cast<std::uint32_t>(parts.height));
    PutLE16(bytes, 26, 1);  // planes
    PutLE16(bytes, bmp::kBitCount, parts.bitCount);
    PutLE32(bytes, bmp::kCompression, parts.compression);
    PutLE32(bytes, bmp::kClrUsed, static_cast<std::uint32_t>(parts.palette.size()));
    std::size_t at = 14 + headerBytes;
    for (const auto& entry : parts.palette) {
        for (std::uint8_t b : entry) {
            bytes[at++] = b;
        }
    }
    bytes.insert(bytes.end(), parts.pixels.begin(), parts.pixels.end());
    return bytes;
}

// One pixel of a raster as blue, green, red.
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
    bool operator!=(const Bgr& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Bgr& p) {
    return out << "(b " << int{p.b} << ", g " << int{p.g} << ", r " << int{p.r} << ")";
}

// `row` counts stored rows: 0 is the bottom row of the picture.

inline Bgr PixelAt(const DibImage* image, std::int32_t x, std::int32_t row) {
    const std::uint8_t* p = image->StoredRow(row) + 3 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
}

inline void SetPixel(DibImage* image, std::int32_t x, std::int32_t row, Bgr bgr) {
    std::uint8_t* p = image->StoredRow(row) + 3 * static_cast<std::size_t>(x);
    p[0] = bgr.b;
    p[1] = bgr.g;
    p[2] = bgr.r;
}

// Pixel (x, y) with y counted from the top of the picture, as B, G, R.
inline const std::uint8_t* PixelFromTop(const DibImage* image, int x, int y) {
    return image->StoredRow(image->Height() - 1 - y) + 3 * x;
}

// Top-down R, G, B of a picture: the form the JPEG and PNG libraries and Qt give.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes samples;
    bool operator==(const Rgb& other) const {
        return width == other.width && height == other.height && samples == other.samples;
    }
};

inline Rgb TopDownRgb(const DibImage* image) {
    Rgb out;
    out.width = image->Width();
    out.height = image->Height();
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = image->StoredRow(out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            out.samples.insert(out.samples.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
    }
    return out;
}

// Loads `path` through the same road as the application (probes, then the reader) and gives the
// picture as top-down R, G, B; false when no reader takes the file.
inline bool LoadRgb(const std::string& path, Rgb* out) {
    ImageSlot slot;
    if (!slot.LoadImageFile(path)) {
        return false;
    }
    *out = TopDownRgb(slot.image);
    return true;
}

// A raster whose pixels encode their own position, so a misplaced row or column shows at once.
inline DibImage* MakePatternImage(std::int32_t width, std::int32_t height) {
    DibImage* image = DibImage::Create(width, height);
    if (image == nullptr) {
        return nullptr;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            SetPixel(image, x, y,
                     {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                      static_cast<std::uint8_t>(x * 7 + y * 13)});
        }
    }
    return image;
}

}  // namespace fixtures
