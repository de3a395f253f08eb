// libFuzzer target: files that begin like a BMP (seeds in corpus/bmp), loaded, saved as BMP and
// read back unchanged.
#include "fuzz/fuzz_load.h"
#include "image/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LoadAndRoundTrip(data, size, WriteBmpFile, ReadBmpFile);
}
