// libFuzzer target: any file (seeds from corpus/bmp, corpus/jpeg and corpus/png) opened as a
// print-ready frame and read to its last row, some rows passed over, within a small pixel limit.
// Where the application's loader reads the file as BMP or PNG, the frame must open and read
// exactly when the loader reads it, and give the loader's pixels; a frame that fails says why.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_load.h"
#include "printready/open_frame_source.h"

namespace {

// Reads every row of `source`, passing over every third; false at the first failure, which must
// come with a reason. The rows read are checked against `loaded` when there is one.
bool ReadAllRows(printready::FrameSource& source, const DibImage* loaded) {
    const std::int32_t width = source.Width();
    const std::int32_t height = source.Height();
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
    for (std::int32_t row = 0; row < height; ++row) {
        const bool ok = row % 3 == 1 ? source.SkipRows(1) : source.ReadRows(rgb.data(), 1);
        if (!ok) {
            if (source.Error().empty()) {
                std::abort();
            }
            return false;
        }
        if (loaded == nullptr || row % 3 == 1) {
            continue;
        }
        const std::uint8_t* bgr = loaded->StoredRow(height - 1 - row);
        for (std::int32_t x = 0; x < width; ++x) {
            if (rgb[3 * x] != bgr[3 * x + 2] || rgb[3 * x + 1] != bgr[3 * x + 1] ||
                rgb[3 * x + 2] != bgr[3 * x]) {
                std::abort();
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Scratch& scratch = fuzz::TheScratch();
    scratch.WriteInput(data, size);
    printready::SourceLimits limits;
    limits.maxPixels = fuzz::kFuzzLimits.maxPixels;
    std::string error;
    std::unique_ptr<printready::FrameSource> source =
        printready::OpenFrameSource(scratch.input(), limits, error);
    const ImageFormat format = ImageFileFormat(scratch.input());
    const bool compared = format == ImageFormat::kBmp || format == ImageFormat::kPng;
    DibImagePtr loaded;
    if (compared) {
        ImageReport report;
        loaded.reset(ReadImageFile(scratch.input(), fuzz::kFuzzLimits, report));
    }
    if (!source) {
        if (error.empty() || loaded) {
            std::abort();  // a refusal names its reason, and nothing the loader reads is refused
        }
        return 0;
    }
    if (source->Width() < 1 || source->Height() < 1) {
        std::abort();
    }
    if (compared && loaded &&
        (loaded->Width() != source->Width() || loaded->Height() != source->Height())) {
        std::abort();
    }
    const bool read = ReadAllRows(*source, loaded.get());
    if (compared && read != (loaded != nullptr)) {
        std::abort();  // the frame reads exactly when the loader reads the file
    }
    return 0;
}
