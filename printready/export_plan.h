// The plan of one print-ready export, worked out before any frame is read: the print's size in
// dots from the finished size, the part a test crop writes, the margin around the print and the
// output file's size, each checked against what the engine and the format can take. The command
// line and the application plan their exports here and word the problems each in its own way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "printready/interlacer.h"
#include "printready/marks.h"
#include "printready/print_size.h"
#include "printready/row_writer.h"

namespace printready {

struct ExportRequest {
    // The lens, printer and sampling settings; the print's size and part are the plan's.
    InterlaceSettings settings;
    MarginSettings margin;              // ignored for a crop, which is a piece of the print alone
    std::optional<double> widthInches;  // at least one of the two
    std::optional<double> heightInches;
    // LEFT, TOP, WIDTH, HEIGHT in inches from the print's top-left corner; none: the whole print.
    std::optional<std::array<double, 4>> crop;
    int frameCount = 0;
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
    OutputSpec output;  // its format and options; the plan sets its size and resolution
};

struct ExportPlan {
    enum class Problem {
        kNone,
        kPrintSize,   // the print is under one dot or beyond kMaxPrintSide on a side
        kCrop,        // the crop is not within the print, or under one dot
        kFramedSize,  // the print and its margin are beyond kMaxPrintSide on a side
        kOutput,      // the format cannot hold the output; `outputProblem` says why
    };
    Problem problem = Problem::kNone;
    std::string outputProblem;
    InterlaceSettings settings;  // with the print's size and the crop's part set
    MarginSettings margin;       // none for a crop
    PrintSize print;
    MarginLayout framed;  // the print in its margin
    DotRect part;         // the part of the print that is written
    OutputSpec output;    // the file: its size in dots and resolution
};

ExportPlan PlanExport(const ExportRequest& request);

// Why the output's place cannot take a file, or an empty text: its folder must exist and the
// output must not be a folder. Checked before the frames are read.
std::string OutputPlaceProblem(const std::string& output);

// The size of the output's file. Uncompressed (BMP, TIFF without compression) it is known
// before it is written, to its headers; compressed (PNG, JPEG, deflated or LZW TIFF) it is not,
// and `bytes` is the size of its dots before compression, which a print hardly ever exceeds.
struct OutputFileSize {
    std::uint64_t bytes = 0;
    bool compressed = false;
};
OutputFileSize EstimateOutputFile(const OutputSpec& spec);

// The bytes a writer may still use in the folder the output goes into, or none when the system
// does not say.
std::optional<std::uint64_t> FreeBytesFor(const std::string& output);

}  // namespace printready
