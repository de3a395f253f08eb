// The checks every command that writes a print-ready file makes before any work, as plain texts:
// the print's size in dots, the print with its margin, and whether the output's format can hold
// it. The command line and the application show the same reasons: each check also gives its
// Reason, which the application says in the interface's language.
#pragma once

#include <string>

#include "printready/interlacer.h"
#include "printready/marks.h"
#include "printready/print_size.h"
#include "printready/row_writer.h"

namespace printready {

// Why the print cannot be made at this size (under one dot, or beyond kMaxPrintSide on a side),
// or an empty text.
std::string PrintSizeProblem(const PrintSize& print, int dpiX, int dpiY);
Reason PrintSizeReason(const PrintSize& print, int dpiX, int dpiY);

// Why the print and its margin cannot be made (beyond kMaxPrintSide on a side), or an empty text.
std::string FramedSizeProblem(const MarginLayout& framed);
Reason FramedSizeReason(const MarginLayout& framed);

// Why the format of `spec` cannot hold the output, naming the format and the size, or an empty
// text.
std::string OutputFitsProblem(const OutputSpec& spec);
Reason OutputFitsReason(const OutputSpec& spec);

// The dots under one lens against the frames: where a lens has fewer dots than there are frames,
// some frames never reach a dot of their own.
struct DotsUnderLens {
    int lensDpi = 0;      // the resolution across the lenses
    double dots = 0.0;    // under one lens
    int mostFrames = 0;   // that one lens carries
    bool tooFew = false;  // fewer dots than frames
};
DotsUnderLens CountDotsUnderLens(const InterlaceSettings& settings, int frameCount);

// "12", "304.8", "0.667": at most three decimals, no trailing zeros.
std::string FormatNumber(double value);

}  // namespace printready
