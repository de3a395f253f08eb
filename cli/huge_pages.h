// Huge pages for the large blocks of tavelin-cli compose (the composite and the decoded frames,
// tens of megabytes each).
//
// Each such block is a mapping of its own, and with the kernel's default 4 KiB pages every
// frame's pages are faulted in and zeroed one at a time: on 8 JPEG frames of 4000 x 3000 that
// took twice as long as decoding them. glibc marks its large mappings for transparent huge pages
// when its tunable glibc.malloc.hugetlb is 1, but tunables are read only when a program starts,
// so the program starts itself again with the tunable added to its environment. The blocks stay
// separate mappings, freed as soon as a frame is copied, so the memory held is still the
// composite and two frames. Without glibc, unless the kernel gives huge pages to marked ranges
// only, or where GLIBC_TUNABLES already names the tunable (set glibc.malloc.hugetlb=0 to keep the
// program from restarting, e.g. under a debugger), nothing happens and only speed differs.
#pragma once

// Call first thing in main. Returns only when the program goes on in this process: when nothing
// needs doing, or when the restart failed.
void RestartWithHugePages(char** argv);
