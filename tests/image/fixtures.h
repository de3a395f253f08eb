// What the image tests share beyond tests/support/: checks for leaked file descriptors and
// oversized allocations.
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "tests/support/bmp_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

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

}  // namespace fixtures
