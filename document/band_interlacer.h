// Building the composite: the temporary composite file, its layout, and the band mapping that
// takes every n-th band of pixel columns (vertical lenses) or rows (horizontal lenses) from each
// source in turn.
#pragma once

#include <cstdint>
#include <string>

#include "image/dib_image.h"

class CTavelinDoc;
class DeviceContext;

// A new, empty, unique file "TMP..." in the temporary directory ($TMPDIR, else /tmp), created
// with mode 0600 without following links. Returns its path, or an empty string.
std::string MakeTempFileName();

// Writes the composite of the document's sources into the file at `path` (the layout of a
// DibImage block: pixels at 56, gap and row padding zero, headers written last). Returns the
// file size, or 0 on failure.
std::uint32_t WriteCompositeFile(const std::string& path, const CTavelinDoc& doc,
                                 DeviceContext& dc);

// Fills the mapped composite (file header at fileHeader, information header at infoHeader,
// `mapping` the start of the mapped file) with the background and the sources' bands.
bool InterlaceBands(const CTavelinDoc& doc, DeviceContext& dc, const std::uint8_t* fileHeader,
                    const std::uint8_t* infoHeader, std::uint8_t* mapping);

// Where the composite's pixels go: bottom-up rows of `width` x `height` 24-bit pixels, `stride`
// bytes apart, starting at `pixels`.
struct CompositeRaster {
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t stride = 0;
};

// Writes the background colour (0x00BBGGRR) into every pixel of the composite; row padding is
// left as it is.
void FillBackground(const CompositeRaster& composite, std::uint32_t background);

// Copies the bands that belong to source `k` of `n` (p pixels per band, lens direction
// `direction`) from `source` into the composite, each pixel at its own position. The same
// routine serves the document and the command-line tool, so both write identical composites.
void CopySourceBands(const CompositeRaster& composite, const DibImage& source, int k, int n, int p,
                     int direction);

// Writes the background into the parts of source k's bands (as CopySourceBands takes them) that a
// source of sourceWidth x sourceHeight does not reach. With CopySourceBands for each of the n
// sources, in either order, this writes every pixel once: the same composite as FillBackground
// first, but the background can wait until every source has arrived.
void FillBandsBeyondSource(const CompositeRaster& composite, std::int32_t sourceWidth,
                           std::int32_t sourceHeight, int k, int n, int p, int direction,
                           std::uint32_t background);
