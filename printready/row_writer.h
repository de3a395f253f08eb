// Where the print-ready engine puts its output: a writer takes the output's rows in order, top row
// first, and writes them to the file as they come, so the whole output is never held. The file
// appears at its path only when Finish succeeds; a writer destroyed before that removes what it
// wrote and leaves any file that was there untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/reason.h"
#include "image/image_formats.h"

namespace printready {

// The formats the engine writes: those of the image format table with a row writer, numbered as
// the table numbers them.
enum class OutputFormat {
    kTiff = static_cast<int>(ImageFormat::kTiff),
    kPng = static_cast<int>(ImageFormat::kPng),
    kJpeg = static_cast<int>(ImageFormat::kJpeg),
    kBmp = static_cast<int>(ImageFormat::kBmp),
};

inline ImageFormat ImageFormatOf(OutputFormat format) {
    return static_cast<ImageFormat>(format);
}

// The output format `format` is, or nothing when the engine does not write it.
std::optional<OutputFormat> OutputFormatOf(ImageFormat format);
enum class TiffCompression { kNone, kDeflate, kLzw };

struct OutputSpec {
    OutputFormat format = OutputFormat::kTiff;
    std::int64_t width = 0;   // dots
    std::int64_t height = 0;  // dots
    int dpiX = 0;             // recorded resolution, dots per inch
    int dpiY = 0;
    TiffCompression compression = TiffCompression::kNone;  // TIFF only
    int quality = 95;                                      // JPEG only
};

class RowWriter {
  public:
    virtual ~RowWriter() = default;

    // Writes the next `count` rows: `count` rows of 3 * width bytes, R, G, B, one after the
    // other. Returns false when writing fails; Error() then says why.
    virtual bool WriteRows(const std::uint8_t* rgb, std::int64_t count) = 0;

    // Completes the file and moves it into place. Only valid after every row was written.
    virtual bool Finish() = 0;

    virtual std::string Error() const = 0;
};

// Why `spec` cannot be written in its format (a side beyond what the format's fields or its library
// can state, a file beyond the format's size limit, a resolution the fields cannot hold), or an
// empty text when it can. Checked before any work is done.
std::string CheckOutputSpec(const OutputSpec& spec);
// The same reason, to be said in the interface's language.
Reason OutputSpecReason(const OutputSpec& spec);

// Opens a writer for `spec` at `path`. Null with `error` set when the file cannot be started.
std::unique_ptr<RowWriter> OpenRowWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error);

}  // namespace printready
