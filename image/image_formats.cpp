/*
 * Holds the one table of formats and answers lookups against it: by format value, by extension or
 * path, and by Save As filter index, each scanning in table order and returning the first match.
 * WriteImageFile sends a save to the entry's writer, preferring the cancellable one when a cancel
 * flag is passed.
 */
#include "image/image_formats.h"

#include <algorithm>

#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

// clang-format off
const ImageFormatInfo kImageFormats[4] = {
    {ImageFormat::kBmp, "BMP", {"bmp", nullptr}, 1, "*.bmp",
     ProbeBmpFile, ReadBmpFile, WriteBmpFile, true},
    {ImageFormat::kPng, "PNG", {"png", nullptr}, 2, "*.png",
     ProbePngFile, ReadPngFile, WritePngFile, true, WritePngFile},
    {ImageFormat::kJpeg, "JPEG", {"jpg", "jpeg"}, 3, "*.jpg; *.jpeg",
     ProbeJpegFile, ReadJpegFile, WriteJpegFile, true},
    // Read and written by the print-ready engine only.
    {ImageFormat::kTiff, "TIFF", {"tif", "tiff"}, 0, nullptr,
     nullptr, nullptr, nullptr, true},
};
// clang-format on

namespace {

// Maps only A to Z; every other byte, non-ASCII ones included, passes unchanged, so no locale can
// alter a match.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares without regard to ASCII case, whatever the locale.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

}  // namespace

const ImageFormatInfo* FindImageFormat(ImageFormat format) {
    for (const ImageFormatInfo& info : kImageFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

const char* ImageFormatName(ImageFormat format) {
    const ImageFormatInfo* info = FindImageFormat(format);
    return info != nullptr ? info->name : "";
}

ImageFormat ImageFormatNamed(const std::string& name) {
    for (const ImageFormatInfo& info : kImageFormats) {
        for (const char* extension : info.extensions) {
            if (extension != nullptr && EqualIgnoringCase(extension, name)) {
                return info.format;
            }
        }
    }
    return ImageFormat::kNone;
}

ImageFormat ImageFormatOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: for "a.d/scan" the last dot lies before the last
    // slash, giving kNone, while "a/b.PNG" gives "PNG" and so kPng.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return ImageFormat::kNone;
    }
    return ImageFormatNamed(path.substr(dot + 1));
}

ImageFormat ImageFormatOfSaveFilter(int index) {
    for (const ImageFormatInfo& info : kImageFormats) {
        // Indexes of 0 or below match nothing, so an entry with 0, such as TIFF, is never chosen.
        if (index > 0 && info.saveFilterIndex == index) {
            return info.format;
        }
    }
    return ImageFormat::kNone;
}

bool WriteImageFile(ImageFormat format, const std::uint8_t* header, const std::uint8_t* pixels,
                    const std::string& path, PhysicalSize physicalSize, std::string& error,
                    const std::atomic<bool>* cancel) {
    const ImageFormatInfo* info = FindImageFormat(format);
    // Without a cancel flag even a cancellable format goes through its plain writer; in the table
    // only PNG has a cancellable one.
    if (info != nullptr && cancel != nullptr && info->writeCancellable != nullptr) {
        return info->writeCancellable(header, pixels, path, physicalSize, error, cancel);
    }
    if (info != nullptr && info->write != nullptr) {
        return info->write(header, pixels, path, physicalSize, error);
    }
    // Reached for kNone and for TIFF, whose entry has no writer.
    error = "no format to write";
    return false;
}

bool ImageWriterCancels(ImageFormat format) {
    const ImageFormatInfo* info = FindImageFormat(format);
    return info != nullptr && info->writeCancellable != nullptr;
}
