// Pixel access on a DibImage, top-down R, G, B copies of a picture, and rasters made for tests:
// pixels that encode their own position, smooth gradients, noise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_slot.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// Owns a raster from DibImage::Create or a reader.
using ImagePtr = DibImagePtr;

// One pixel of a raster as blue, green, red.
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
    bool operator!=(const Bgr& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Bgr& p) {
    return out << "(b " << int{p.b} << ", g " << int{p.g} << ", r " << int{p.r} << ")";
}

// `row` counts stored rows: 0 is the bottom row of the picture.

inline Bgr PixelAt(const DibImage* image, std::int32_t x, std::int32_t row) {
    const std::uint8_t* p = image->StoredRow(row) + 3 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
}

inline void SetPixel(DibImage* image, std::int32_t x, std::int32_t row, Bgr bgr) {
    std::uint8_t* p = image->StoredRow(row) + 3 * static_cast<std::size_t>(x);
    p[0] = bgr.b;
    p[1] = bgr.g;
    p[2] = bgr.r;
}

// Pixel (x, y) with y counted from the top of the picture, as B, G, R.
inline const std::uint8_t* PixelFromTop(const DibImage* image, int x, int y) {
    return image->StoredRow(image->Height() - 1 - y) + 3 * x;
}

// Top-down R, G, B of a picture: the form the JPEG and PNG libraries and Qt give.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes samples;
    bool operator==(const Rgb& other) const {
        return width == other.width && height == other.height && samples == other.samples;
    }
};

inline Rgb TopDownRgb(const DibImage* image) {
    Rgb out;
    out.width = image->Width();
    out.height = image->Height();
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = image->StoredRow(out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            out.samples.insert(out.samples.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
    }
    return out;
}

// Loads `path` through the same road as the application (probes, then the reader) and gives the
// picture as top-down R, G, B; false when no reader takes the file.
inline bool LoadRgb(const std::string& path, Rgb* out) {
    ImageSlot slot;
    if (!slot.LoadImageFile(path)) {
        return false;
    }
    *out = TopDownRgb(slot.image);
    return true;
}

// A raster whose pixels encode their own position, so a misplaced row or column shows at once.
inline DibImage* MakePatternImage(std::int32_t width, std::int32_t height) {
    DibImage* image = DibImage::Create(width, height);
    if (image == nullptr) {
        return nullptr;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            SetPixel(image, x, y,
                     {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                      static_cast<std::uint8_t>(x * 7 + y * 13)});
        }
    }
    return image;
}

// A raster whose pixels come from `colour(x, y)` (y from the top), returned as R, G, B.
inline ImagePtr MakeRaster(int width, int height,
                           const std::function<void(int, int, std::uint8_t*)>& colour) {
    ImagePtr image(DibImage::Create(width, height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->StoredRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgb[3];
            colour(x, y, rgb);
            row[3 * x] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
    }
    return image;
}

// Smooth gradients with a little noise, the same slope whatever the size (up to 64 x 64):
// survives JPEG coding with small errors.
inline ImagePtr MakeGradient(int width, int height, unsigned seed = 1) {
    std::mt19937 random(seed);
    return MakeRaster(width, height, [&](int x, int y, std::uint8_t* rgb) {
        const int noise = static_cast<int>(random() % 5);
        rgb[0] = static_cast<std::uint8_t>(40 + 3 * (x % 64) + noise);
        rgb[1] = static_cast<std::uint8_t>(30 + 3 * (y % 64) + noise);
        rgb[2] = static_cast<std::uint8_t>(200 - (x % 64 + y % 64) + noise);
    });
}

// A raster of random pixels; the padding bytes stay zero.
inline ImagePtr MakeNoise(int width, int height, unsigned seed = 7) {
    std::mt19937 random(seed);
    ImagePtr image(DibImage::Create(width, height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->StoredRow(y);
        for (int i = 0; i < 3 * width; ++i) {
            row[i] = static_cast<std::uint8_t>(random());
        }
    }
    return image;
}

}  // namespace fixtures
