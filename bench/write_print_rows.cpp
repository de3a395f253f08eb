// Writes a print of interlaced content through the print-ready row writers, 16 rows at a time,
// holding no more than those rows: the program behind bench/bigtiff_scale.sh.
//
//   write_print_rows OUT WIDTH HEIGHT [tiff|png|jpeg|bmp] [DPI]
//
// Prints the value of the last dot (x = WIDTH - 1, y = HEIGHT - 1) as "last R G B", so that a
// reader can be checked against it at the far end of the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interlaced_content.h"
#include "printready/row_writer.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT WIDTH HEIGHT [tiff|png|jpeg|bmp] [DPI]\n", argv[0]);
        return 2;
    }
    printready::OutputSpec spec;
    spec.width = std::atoll(argv[2]);
    spec.height = std::atoll(argv[3]);
    const std::string format = argc > 4 ? argv[4] : "tiff";
    spec.format = format == "png"    ? printready::OutputFormat::kPng
                  : format == "jpeg" ? printready::OutputFormat::kJpeg
                  : format == "bmp"  ? printready::OutputFormat::kBmp
                                     : printready::OutputFormat::kTiff;
    spec.dpiX = spec.dpiY = argc > 5 ? std::atoi(argv[5]) : 720;
    std::string error;
    auto writer = printready::OpenRowWriter(argv[1], spec, error);
    if (writer == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    constexpr std::int64_t kRows = 16;
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * 3;
    std::vector<std::uint8_t> rows(rowBytes * kRows);
    for (std::int64_t y = 0; y < spec.height; y += kRows) {
        const std::int64_t n = std::min(kRows, spec.height - y);
        for (std::int64_t i = 0; i < n; ++i) {
            interlaced_content::InterlacedRow(spec.width, spec.height, y + i,
                                              rows.data() + static_cast<std::size_t>(i) * rowBytes);
        }
        if (!writer->WriteRows(rows.data(), n)) {
            std::fprintf(stderr, "%s\n", writer->Error().c_str());
            return 1;
        }
        if (y + n == spec.height) {
            const std::uint8_t* last = rows.data() + (n - 1) * rowBytes + rowBytes - 3;
            std::printf("last %d %d %d\n", last[0], last[1], last[2]);
        }
    }
    if (!writer->Finish()) {
        std::fprintf(stderr, "%s\n", writer->Error().c_str());
        return 1;
    }
    return 0;
}
