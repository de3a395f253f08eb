// What the readers and their header probes report besides the picture: the size of the raster the
// reader produces, or why it refuses the file, in a few words that can follow a file name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

// Limits a caller may set on top of the readers' own; 0 means none. The application sets none;
// tavelin-cli sets both, so that a small hostile file cannot cost gigabytes or minutes.
struct ReadLimits {
    std::uint64_t maxPixels = 0;  // width x height of the picture
    int maxProgressiveScans = 0;  // scans of a progressive JPEG
};

enum class ReadStatus {
    kOk,
    kRefused,        // the reader does not take the file; `reason` says why
    kTooManyPixels,  // over ReadLimits::maxPixels; width and height are set
    kTooManyScans,   // over ReadLimits::maxProgressiveScans
    kOutOfMemory,    // the file may be fine: memory ran out while reading it
};

struct ImageReport {
    ReadStatus status = ReadStatus::kRefused;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string reason;  // empty when status is kOk

    bool ok() const { return status == ReadStatus::kOk; }
    void Refuse(std::string why) {
        status = ReadStatus::kRefused;
        reason = std::move(why);
    }
    void OutOfMemory() {
        status = ReadStatus::kOutOfMemory;
        reason = "out of memory";
    }
};

// Opens `path` read-only if it is a regular file, without blocking on a FIFO or a device and
// without making a terminal the controlling one. Returns the descriptor (close-on-exec), or -1
// with the report refused and its reason set.
int OpenRegularFile(const std::string& path, ImageReport& report);

// The same as a stdio stream ("rb"), for the libraries that read through one; null on failure.
std::FILE* OpenRegularStream(const std::string& path, ImageReport& report);

// Whether a raster of width x height can exist (a block of at most 4 GiB) and stays within
// `limits`. Sets the report's size, and its status and reason when the answer is no.
bool AcceptPictureSize(std::int64_t width, std::int64_t height, const ReadLimits& limits,
                       ImageReport& report);
