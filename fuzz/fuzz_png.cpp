// libFuzzer target: PNG files (seeds in corpus/png), loaded, saved as PNG and read back
// unchanged.
#include "fuzz/fuzz_load.h"
#include "image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LoadAndRoundTrip(data, size, WritePngFile, ReadPngFile);
}
