// libFuzzer target: JFIF files (seeds in corpus/jpeg), loaded and saved as JPEG. JPEG is lossy,
// so the saved file is not compared.
#include "fuzz/fuzz_load.h"
#include "image/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LoadAndRoundTrip(data, size, WriteJpegFile, nullptr);
}
