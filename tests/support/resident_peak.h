// The peak resident memory of this process while a piece of work runs, above what was resident
// when it started: the kernel's high-water mark (VmHWM) reset through /proc/self/clear_refs
// (Linux 4.0 and later), so that memory held by the caller before (a document's frames) does not
// count and memory that threads touched does. Under AddressSanitizer the figures mean nothing.
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TAVELIN_RESIDENT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELIN_RESIDENT_UNDER_ASAN 1
#endif
#endif

namespace fixtures {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline long StatusKib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

inline constexpr bool kResidentFiguresMeaningful =
#ifdef TAVELIN_RESIDENT_UNDER_ASAN
    false;
#else
    true;
#endif

class ResidentPeak {
  public:
    // Starts measuring: free heap the allocator still holds is given back first, so that it does
    // not hide what the work takes. False when the peak cannot be reset on this system.
    bool Start() {
        ::malloc_trim(0);
        before_ = StatusKib("VmRSS");
        if (before_ < 0 || !(std::ofstream("/proc/self/clear_refs") << "5")) {
            return false;
        }
        return StatusKib("VmHWM") <= before_ + 1024;
    }
    // The peak since Start, above the resident size at Start, in MiB.
    double GrowthMib() const { return (StatusKib("VmHWM") - before_) / 1024.0; }

  private:
    long before_ = -1;
};

}  // namespace fixtures
