#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "image/dib_image.h"
#include "image/image_report.h"
#include "image/physical_size.h"

// Raised from libpng's error callback and caught by the reader or writer that started the
// library work; it never leaves the codec.
struct png_exception : std::runtime_error {
    png_exception() : std::runtime_error("png_runtime_error") {}
};

bool IsPngFile(const std::string& path);
DibImage* ReadPngFile(const std::string& path);
// The same within `limits`, with the size read or the reason for a null result in `report`.
DibImage* ReadPngFile(const std::string& path, const ReadLimits& limits, ImageReport& report);
// The reader's own header checks alone (IHDR and the chunks before the image data, as libpng reads
// them): the size ReadPngFile would give, or why it refuses the file.
ImageReport ProbePngFile(const std::string& path, const ReadLimits& limits = {});

// The channel order of the 8-bit rows a PNG is read into.
enum class PngChannelOrder { kBgr, kRgb };

// A PNG read one row at a time with the reader's own header checks and transformations: the rows
// ReadPngFile would put in its raster (top row first), in the channel order asked for. A
// non-interlaced file has one pass over the picture's rows; an interlaced file has Passes()
// passes, each of which writes its own pixels of every row into a buffer that keeps the earlier
// passes' pixels.
class PngRowReader {
  public:
    PngRowReader();
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Opens `path` and reads its header; false with the reason in `report` (which holds the
    // size on success) when the reader would refuse the file.
    bool Open(const std::string& path, const ReadLimits& limits, PngChannelOrder order,
              ImageReport& report);
    int Passes() const { return passes_; }
    // Decodes the next row of the current pass into `row` (3 x width bytes), or passes over it
    // when `row` is null. False with the reason in `report` when the file is damaged or memory
    // runs out; the file is closed then, and nothing more can be read.
    bool ReadRow(std::uint8_t* row, ImageReport& report);

  private:
    struct Library;
    void Close();

    std::unique_ptr<Library> library_;
    int passes_ = 0;
};

bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize);
// The same; when it fails, `error` says why (a system error text or a sentence).
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
// The same, stopping between rows once `cancel` (if given) is set: false with `error`
// "cancelled", nothing left behind and a file already at `path` kept.
bool WritePngFile(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error, const std::atomic<bool>* cancel);
