// The body every fuzz target shares: the input becomes a file, which is loaded the way the
// application loads a file the user opens (ImageSlot::LoadImageFile: probe BMP, JPEG, PNG), after
// its header probe, whose answer must agree with the reader's. An image that loads is then saved
// with the target's writer and, for the lossless formats, read back and compared, so the writers
// and the round trip are exercised on odd sizes as well.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "image/dib_image.h"
#include "image/image_file.h"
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

// Inputs whose picture is larger than this are skipped, judged by the header probe of the format
// the loader picks, which reads the header exactly as the reader does (junk before a JPEG frame
// header skipped as libjpeg skips it). The sanitizers multiply the memory and time a large
// picture costs, so the limit is small: no input can make a run allocate more than a few tens of
// megabytes, which keeps every run far inside the rss limit.
constexpr ReadLimits kFuzzLimits{std::uint64_t{1} << 21, 0};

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
    const Scratch& scratch = TheScratch();
    scratch.WriteInput(data, size);
    const ImageReport probe = ProbeImageFile(scratch.input(), kFuzzLimits);
    if (probe.status == ReadStatus::kTooManyPixels) {
        return -1;  // not added to the corpus
    }
    ImageSlot slot;
    if (!slot.LoadImageFile(scratch.input())) {
        return 0;
    }
    // The probe answers for the reader: a header it refuses is never loaded, and a picture that
    // loads has the size it read.
    if (!probe.ok() || slot.image->Width() != probe.width || slot.image->Height() != probe.height) {
        std::abort();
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
        const DibImagePtr back(readBack(scratch.output()));
        if (back == nullptr) {
            std::abort();  // a file this program wrote must load again
        }
        CheckSameRaster(slot.image, back.get());
    }
    return 0;
}

}  // namespace fuzz
