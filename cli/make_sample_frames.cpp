// make-sample-frames: writes a few small sample frames for trying tavelin-cli out, each a colour
// of its own with its number drawn large, so that the bands of every frame can be told apart in
// the composite.
//
//   make-sample-frames DIR [COUNT [WIDTH HEIGHT]]     (defaults: 3 frames of 300 x 200)
//
// The frames are DIR/frame_1.png, DIR/frame_2.png, ...; DIR is created if needed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "image/dib_image.h"
#include "image/png_codec.h"

namespace {

// 5 x 7 digits, one row a byte, the leftmost column in bit 4.
constexpr std::uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// Background colours (red, green, blue) of the frames, in turn.
constexpr std::uint8_t kColours[][3] = {
    {220, 60, 50},  {50, 140, 220}, {60, 180, 80},  {240, 190, 40},
    {150, 80, 200}, {30, 190, 190}, {240, 120, 30}, {120, 120, 120},
};

void SetPixel(DibImage& image, int x, int y, const std::uint8_t rgb[3]) {
    std::uint8_t* pixel = image.StoredRow(image.Height() - 1 - y) + 3 * x;
    pixel[0] = rgb[2];
    pixel[1] = rgb[1];
    pixel[2] = rgb[0];
}

// Frame `index` (0-based): its colour, a darker frame line, and its number (1-based) in white.
DibImagePtr MakeFrame(int index, int width, int height) {
    DibImagePtr image(DibImage::Create(width, height));
    if (!image) {
        return image;
    }
    const std::uint8_t* colour = kColours[index % (sizeof kColours / sizeof kColours[0])];
    const std::uint8_t dark[3] = {static_cast<std::uint8_t>(colour[0] / 2),
                                  static_cast<std::uint8_t>(colour[1] / 2),
                                  static_cast<std::uint8_t>(colour[2] / 2)};
    const std::uint8_t white[3] = {255, 255, 255};
    const int border = std::max(1, std::min(width, height) / 40);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge =
                x < border || y < border || x >= width - border || y >= height - border;
            SetPixel(*image, x, y, edge ? dark : colour);
        }
    }
    const std::string number = std::to_string(index + 1);
    const int glyphs = static_cast<int>(number.size());
    // Each glyph is 5 x 7 cells with one cell of space after it; the number fills about half
    // the frame's height.
    const int cell = std::max(1, std::min(height / 14, width / (6 * glyphs + 1)));
    const int left = (width - (6 * glyphs - 1) * cell) / 2;
    const int top = (height - 7 * cell) / 2;
    for (int g = 0; g < glyphs; ++g) {
        const std::uint8_t* rows = kDigits[number[g] - '0'];
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (!(rows[row] & (0x10 >> column))) {
                    continue;
                }
                for (int dy = 0; dy < cell; ++dy) {
                    for (int dx = 0; dx < cell; ++dx) {
                        const int x = left + (6 * g + column) * cell + dx;
                        const int y = top + row * cell + dy;
                        if (x >= 0 && x < width && y >= 0 && y < height) {
                            SetPixel(*image, x, y, white);
                        }
                    }
                }
            }
        }
    }
    return image;
}

bool ParseCount(const char* text, std::uint64_t low, std::uint64_t high, int& value) {
    std::uint64_t parsed = 0;
    if (!ParseWholeNumber(text, parsed) || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 3;
    int width = 300;
    int height = 200;
    static const char kUsage[] =
        "usage: make-sample-frames DIR [COUNT [WIDTH HEIGHT]]\n"
        "  COUNT 1 to 99 (default 3); WIDTH, HEIGHT 1 to 20000 (default 300 x 200)\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A folder whose name starts with '-' is far likelier a mistyped option than a wish.
    const bool argumentsOk =
        argc >= 2 && argv[1][0] != '-' && (argc == 2 || argc == 3 || argc == 5) &&
        (argc < 3 || ParseCount(argv[2], 1, 99, count)) &&
        (argc < 5 ||
         (ParseCount(argv[3], 1, 20000, width) && ParseCount(argv[4], 1, 20000, height)));
    if (!argumentsOk) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot be created: %s\n", directory.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (int k = 0; k < count; ++k) {
        const std::string path = (directory / ("frame_" + std::to_string(k + 1) + ".png")).string();
        const auto image = MakeFrame(k, width, height);
        std::string why = image ? "" : "out of memory";
        if (!image ||
            !WritePngFile(image->InfoHeader(), image->Pixels(), path, PhysicalSize{}, why)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), why.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
