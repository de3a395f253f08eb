// A deflate encoder for filtered PNG rows, several times faster than zlib's fastest settings at
// the size of zlib's Z_RLE strategy: a run of one byte repeated becomes a match at distance 1,
// everything else a literal, with Huffman codes built for every block of 64 KiB. A band
// compressed on its own ends on a byte boundary, so bands compressed in parallel join into one
// stream in order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace printready {

// The most bytes DeflateRuns writes for `size` bytes: data that coding cannot shrink goes into
// stored blocks, 5 bytes of header for each 65,535 bytes.
constexpr std::size_t DeflateRunsBound(std::size_t size) {
    return size + 12 * (size / 65536 + 1) + 16;
}

// Writes `data` to `out` (DeflateRunsBound(size) bytes at least) as raw deflate blocks, no zlib
// header, and returns how many bytes it wrote. Matches reach back no further than `data`'s first
// byte. With `final` the last block closes the stream; without it the data ends with an empty
// stored block (the sync point of zlib's Z_SYNC_FLUSH) and the stream goes on with the next band.
std::size_t DeflateRuns(const std::uint8_t* data, std::size_t size, bool final, std::uint8_t* out);

}  // namespace printready
