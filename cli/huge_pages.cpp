#include "cli/huge_pages.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void RestartWithHugePages(char** argv) {
#ifdef __GLIBC__
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Present already (our own restart, or the user's choice): go on as we are. This also keeps
    // the restart from repeating.
    if (tunables != nullptr && std::strstr(tunables, kTunable) != nullptr) {
        return;
    }
    // Only where the kernel gives transparent huge pages to the ranges marked for them
    // ("always [madvise] never"); under "[always]" every large mapping gets them anyway.
    std::FILE* mode = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (mode == nullptr) {
        return;
    }
    char text[128] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, mode);
    std::fclose(mode);
    if (length == 0 || std::strstr(text, "[madvise]") == nullptr) {
        return;
    }
    std::string value = std::string(kTunable) + "=1";
    if (tunables != nullptr && *tunables != '\0') {
        value = std::string(tunables) + ":" + value;
    }
    if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) {
        return;
    }
    // The same program file, the same arguments; if that fails, carry on without huge pages.
    ::execv("/proc/self/exe", argv);
#else
    (void)argv;
#endif
}
