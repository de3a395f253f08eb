// The four writers behind OpenRowWriter. Each is called with a spec that CheckOutputSpec accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "printready/row_writer.h"

namespace printready {

std::unique_ptr<RowWriter> OpenTiffWriter(const std::string& path, const OutputSpec& spec,
                                          std::string& error);
std::unique_ptr<RowWriter> OpenPngWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error);
std::unique_ptr<RowWriter> OpenJpegWriter(const std::string& path, const OutputSpec& spec,
                                          std::string& error);
std::unique_ptr<RowWriter> OpenBmpWriter(const std::string& path, const OutputSpec& spec,
                                         std::string& error);

// The most bytes a classic TIFF of this spec can take: pixel data (for a compressed file, the
// codec's worst case, since the choice is made before the first byte is written), header,
// directory and strip tables.
std::uint64_t TiffSizeBound(const OutputSpec& spec);

// Whether the file must be a BigTIFF: when it could pass the 4 GiB that classic TIFF's 32-bit
// offsets reach.
bool NeedsBigTiff(const OutputSpec& spec);

// Rows per TIFF strip: strips of about 256 KiB, at least one row.
std::int64_t TiffRowsPerStrip(std::int64_t width);

}  // namespace printready
