// The body every fuzz target shares: the input becomes a file, which is loaded the way the
// application loads a file the user opens (ImageSlot::LoadImageFile: probe BMP, JPEG, PNG). An
// image that loads is then saved with the target's writer and, for the lossless formats, read
// back and compared, so the writers and the round trip are exercised on odd sizes as well.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/byte_order.h"
#include "image/dib_image.h"
#include "image/image_slot.h"
#include "image/physical_size.h"

namespace fuzz {

using Writer = bool (*)(const std::uint8_t*, const std::uint8_t*, const std::string&, PhysicalSize);
using Reader = DibImage* (*)(const std::string&);

// A private folder under $TMPDIR (or /tmp) holding the input file and whatever the writers
// create, removed when the process ends normally.
class Scratch {
  public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tavelin-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        input_ = dir_ + "/input";
        output_ = dir_ + "/output";
    }
    ~Scratch() {
        ::unlink(input_.c_str());
        ::unlink(output_.c_str());
        ::rmdir(dir_.c_str());
    }

    const std::string& input() const { return input_; }
    const std::string& output() const { return output_; }

    void WriteInput(const std::uint8_t* data, std::size_t size) const {
        const int fd = ::open(input_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::abort();
        }
        while (size > 0) {
            const ssize_t put = ::write(fd, data, size);
            if (put <= 0) {
                std::abort();
            }
            data += put;
            size -= static_cast<std::size_t>(put);
        }
        ::close(fd);
    }

  private:
    std::string dir_;
    std::string input_;
    std::string output_;
};

inline const Scratch& TheScratch() {
    static const Scratch scratch;
    return scratch;
}

// Saving and reading back is skipped for large images: it would only slow the search down.
constexpr std::uint32_t kRoundTripLimit = 1u << 20;

// Inputs that declare a picture whose block would be valid but large are skipped. Such a block
// is cheap in the application (its pages stay untouched until used) but costs AddressSanitizer
// hundreds of milliseconds to poison and unpoison, which would stall the search. Sizes the block
// cannot take at all are still run: they are refused before anything is allocated.
constexpr std::uint32_t kLargestFuzzedBlock = 4u << 20;

inline std::uint32_t ReadBE16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}
inline std::uint32_t ReadBE32(const std::uint8_t* p) {
    return (ReadBE16(p) << 16) | ReadBE16(p + 2);
}

// The width and height a BMP, PNG or JPEG header declares; false when none is found.
inline bool DeclaredSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                         std::int64_t* height) {
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        *width = ReadLE32s(data + 18);
        const std::int64_t h = ReadLE32s(data + 22);
        *height = h < 0 ? -h : h;  // top-down files
        return true;
    }
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0) {
        *width = ReadBE32(data + 16);
        *height = ReadBE32(data + 20);
        return true;
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        // Walk the marker segments up to the first start-of-frame (C0-CF but C4, C8 and CC).
        std::size_t at = 2;
        while (at + 4 <= size && data[at] == 0xFF) {
            const std::uint8_t marker = data[at + 1];
            const std::size_t length = ReadBE16(data + at + 2);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                if (at + 9 > size) {
                    return false;
                }
                *height = ReadBE16(data + at + 5);
                *width = ReadBE16(data + at + 7);
                return true;
            }
            at += 2 + length;
        }
    }
    return false;
}

inline void CheckSameRaster(const DibImage* a, const DibImage* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) {
        std::abort();
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(a->Width());
    for (std::int32_t row = 0; row < a->Height(); ++row) {
        if (std::memcmp(a->StoredRow(row), b->StoredRow(row), rowBytes) != 0) {
            std::abort();
        }
    }
}

// `readBack` null: the format is lossy, only the save itself is exercised.
inline int LoadAndRoundTrip(const std::uint8_t* data, std::size_t size, Writer writer,
                            Reader readBack) {
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (DeclaredSize(data, size, &width, &height) &&
        dib::BlockSize(width, height) > kLargestFuzzedBlock) {
        return -1;  // not added to the corpus
    }
    const Scratch& scratch = TheScratch();
    scratch.WriteInput(data, size);
    ImageSlot slot;
    if (!slot.LoadImageFile(scratch.input())) {
        return 0;
    }
    if (slot.image->FileSize() > kRoundTripLimit) {
        return 0;
    }
    // The physical size comes from the input too, so resolution arithmetic sees odd values.
    PhysicalSize physical;
    if (size >= 8) {
        physical.width = ReadLE32s(data + size - 8);
        physical.height = ReadLE32s(data + size - 4);
    }
    if (!writer(slot.image->InfoHeader(), slot.image->Pixels(), scratch.output(), physical)) {
        return 0;
    }
    if (readBack != nullptr) {
        DibImage* back = readBack(scratch.output());
        if (back == nullptr) {
            std::abort();  // a file this program wrote must load again
        }
        CheckSameRaster(slot.image, back);
        DibImage::Free(back);
    }
    return 0;
}

}  // namespace fuzz
