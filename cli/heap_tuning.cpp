#include "cli/heap_tuning.h"

#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void TuneHeapForLargeBlocks() {
#ifdef __GLIBC__
    // One arena for every thread: the frames of both decoding threads come from the heap that
    // ReserveHeap prepares.
    mallopt(M_ARENA_MAX, 1);
    // Large blocks from the heap rather than from a mapping of their own each...
    mallopt(M_MMAP_MAX, 0);
    // ...and freed memory kept for the next frame instead of being handed back at once. The
    // process is short-lived; everything goes back when it exits.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

void ReserveHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // malloc only moves the heap's end; the pages stay untouched until a block is written.
    void* block = std::malloc(bytes);
    if (block == nullptr) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first) {
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    // Back to the heap's free space (kept there, see M_TRIM_THRESHOLD), where the composite and
    // the frames will be placed.
    std::free(block);
#else
    (void)bytes;
#endif
}
