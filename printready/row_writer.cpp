#include "printready/row_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/units.h"
#include "printready/format_writers.h"
#include "printready/writer_support.h"

namespace printready {
namespace {

// 1234567 as "1,234,567": sizes in messages are read by people.
std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

// `limit` dots a side, said as `text` says it for the format.
Reason SideLimit(const OutputSpec& spec, std::int64_t limit, const ReasonText& text) {
    if (spec.width <= limit && spec.height <= limit) {
        return {};
    }
    return Reason(text, {Grouped(limit), Grouped(spec.width), Grouped(spec.height)});
}

Reason DpiLimit(const OutputSpec& spec, std::int64_t maxDpi, const char* field) {
    if (spec.dpiX <= maxDpi && spec.dpiY <= maxDpi) {
        return {};
    }
    return Reason(reason::kDpiField, {ImageFormatName(ImageFormatOf(spec.format)), Grouped(maxDpi),
                                      field, std::to_string(spec.dpiX), std::to_string(spec.dpiY)});
}

constexpr std::int64_t kInt32Max = 0x7FFFFFFF;
constexpr std::int64_t kUint32Max = 0xFFFFFFFF;

}  // namespace

std::optional<OutputFormat> OutputFormatOf(ImageFormat format) {
    const ImageFormatInfo* info = FindImageFormat(format);
    if (info == nullptr || !info->rowWriter) {
        return std::nullopt;
    }
    return static_cast<OutputFormat>(format);
}

Reason OutputSpecReason(const OutputSpec& spec) {
    if (spec.width < 1 || spec.height < 1) {
        return Reason(reason::kOutputEmpty, {Grouped(spec.width), Grouped(spec.height)});
    }
    if (spec.dpiX < 1 || spec.dpiY < 1) {
        return Reason(reason::kOutputDpi, {std::to_string(spec.dpiX), std::to_string(spec.dpiY)});
    }
    Reason why;
    switch (spec.format) {
        case OutputFormat::kTiff:
            // Image width and length are 32-bit fields; BigTIFF lifts the file size, not these.
            why = SideLimit(spec, kUint32Max, reason::kTiffSides);
            break;
        case OutputFormat::kPng:
            // PNG's own fields reach 2^31 - 1, but libpng, which most programs read PNG with,
            // refuses anything over 1,000,000 a side unless the program raises its limit: such a
            // file would not open where the print maker takes it.
            why = SideLimit(spec, 1000000, reason::kPngSides);
            if (why.empty()) {
                why = DpiLimit(spec, kMaxDpiPerMetreField, "pHYs chunk");
            }
            break;
        case OutputFormat::kJpeg:
            why = SideLimit(spec, 65500, reason::kJpegSides);
            if (why.empty()) {
                why = DpiLimit(spec, kMaxJfifDensity, "JFIF density fields");
            }
            if (why.empty() && (spec.quality < 1 || spec.quality > 100)) {
                why = Reason(reason::kJpegQuality, {std::to_string(spec.quality)});
            }
            break;
        case OutputFormat::kBmp: {
            // Rows are padded to 4 bytes; the file size and the pixel data size are unsigned
            // 32-bit fields, width and height signed ones.
            const std::int64_t stride = (spec.width * 3 + 3) / 4 * 4;
            why = SideLimit(spec, kInt32Max, reason::kBmpSides);
            if (why.empty() && (kUint32Max - 54) / stride < spec.height) {
                // In GB, since the exact count may pass 64 bits.
                const double gigabytes =
                    static_cast<double>(stride) * static_cast<double>(spec.height) / 1e9;
                char size[32];
                std::snprintf(size, sizeof size, "%.1f", gigabytes);
                why = Reason(reason::kBmpBytes, {Grouped(spec.width), Grouped(spec.height), size});
            }
            if (why.empty()) {
                why = DpiLimit(spec, kMaxDpiPerMetreField, "pixels-per-metre fields");
            }
            break;
        }
    }
    return why;
}

std::string CheckOutputSpec(const OutputSpec& spec) {
    return OutputSpecReason(spec).English();
}

std::unique_ptr<RowWriter> OpenRowWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error) {
    error = CheckOutputSpec(spec);
    if (!error.empty()) {
        return nullptr;
    }
    switch (spec.format) {
        case OutputFormat::kTiff:
            return OpenTiffWriter(path, spec, error);
        case OutputFormat::kPng:
            return OpenPngWriter(path, spec, error);
        case OutputFormat::kJpeg:
            return OpenJpegWriter(path, spec, error);
        case OutputFormat::kBmp:
            return OpenBmpWriter(path, spec, error);
    }
    error = "unknown output format";
    return nullptr;
}

}  // namespace printready
