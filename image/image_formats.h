// The image file formats tavelin writes and names: each format's extensions, its place in the
// Save As dialog and which writers exist for it, in one table that the document, the view and
// the command line look formats up in.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "image/dib_image.h"
#include "image/image_report.h"
#include "image/physical_size.h"

enum class ImageFormat { kNone, kBmp, kJpeg, kPng, kTiff };

struct ImageFormatInfo {
    ImageFormat format;
    const char* name;  // as messages name it: "JPEG"
    // Lower case, without the dot; the first is the one a new file is given; unused ones null.
    const char* extensions[2];
    // Its 1-based entry in the Save As dialog's filter, which is also the document's save format
    // number; 0 when the dialog does not offer it.
    int saveFilterIndex;
    const char* saveFilterPatterns;  // that entry's patterns in the dialog's filter text
    // The codec's header probe and reader (see image_file.h), and its writer of a whole image in
    // memory (WriteImageFile); null where this layer has none.
    ImageReport (*probe)(const std::string& path, const ReadLimits& limits);
    DibImage* (*read)(const std::string& path, const ReadLimits& limits, ImageReport& report);
    bool (*write)(const std::uint8_t* header, const std::uint8_t* pixels, const std::string& path,
                  PhysicalSize physicalSize, std::string& error);
    bool rowWriter;  // the print-ready engine writes it row by row
    // The writer again, stopping once a cancel flag is set (nothing left behind); null where a
    // save cannot stop half way.
    bool (*writeCancellable)(const std::uint8_t* header, const std::uint8_t* pixels,
                             const std::string& path, PhysicalSize physicalSize, std::string& error,
                             const std::atomic<bool>* cancel) = nullptr;
};

// Every format, kNone aside.
extern const ImageFormatInfo kImageFormats[4];

// The entry of `format`, or null for kNone.
const ImageFormatInfo* FindImageFormat(ImageFormat format);

// "BMP", "JPEG", ...; "" for kNone.
const char* ImageFormatName(ImageFormat format);

// The format one of whose extensions is `name`, in any case ("JPG", "tiff"), or kNone.
ImageFormat ImageFormatNamed(const std::string& name);

// The format named by the extension of the last component of `path`, or kNone.
ImageFormat ImageFormatOfPath(const std::string& path);

// The format of the Save As dialog's filter entry `index` (1-based), or kNone.
ImageFormat ImageFormatOfSaveFilter(int index);

// Writes the raster described by `header` (a 40-byte information header, any colour table after
// it) and `pixels` (bottom row first) with `format`'s writer (WriteBmpFile, WriteJpegFile,
// WritePngFile). False with `error` set for a format without one. With `cancel`, a writer that
// can stop half way stops once it is set (false, "cancelled", nothing left behind).
bool WriteImageFile(ImageFormat format, const std::uint8_t* header, const std::uint8_t* pixels,
                    const std::string& path, PhysicalSize physicalSize, std::string& error,
                    const std::atomic<bool>* cancel = nullptr);

// Whether `format`'s writer stops when asked to (a save of it can offer Cancel).
bool ImageWriterCancels(ImageFormat format);
