// How tavelin-cli asks the C library's allocator to treat the few large blocks it works with (the
// composite and the decoded frames, tens of megabytes each).
//
// By default every such block is a fresh mapping: each frame's pages are faulted in one 4 KiB
// page at a time, zeroed by the kernel and unmapped again when the frame is freed, and on this
// kind of machine that costs about as much as decoding the frame. Instead, all threads allocate
// from one heap that keeps what is freed, so the next frame reuses the pages of the previous one,
// and the part of the heap that will hold the composite and two frames is marked for transparent
// huge pages before it is first touched. The memory bound is unchanged: the composite and two
// decoded frames. Without glibc, or where the kernel refuses huge pages, all this is skipped and
// only speed differs.
#pragma once

#include <cstddef>

// Sets the allocator's options; call once, first thing in main, before any thread starts.
void TuneHeapForLargeBlocks();

// Grows the heap by `bytes` ahead of use and marks that range for huge pages, so that blocks
// allocated there afterwards (the composite, the frames) get them on first touch.
void ReserveHeap(std::size_t bytes);
