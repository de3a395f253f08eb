// The rules behind the print-ready export's form, on plain numbers so that they run and are
// tested without any window: which finished size the form starts from, how far a size given on
// both sides is from the frames' aspect, the output file's size as a person reads it, and whether
// the output's folder can take the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printready/export_plan.h"
#include "printready/job_file.h"

// The finished size the form starts from. The sides the job's export names are the size the user
// set last, and stay as they are. Without them, one side of the composition panel's size: its
// width, or its height when no width is set (0: not set); the other side then follows the frames'
// aspect, as on the command line, so that typing one side never leaves a stretched print.
struct StartingSize {
    std::optional<printready::ProfileLength> width;
    std::optional<printready::ProfileLength> height;
};
StartingSize StartingSizeOf(const printready::JobExport& start, double panelWidth, int widthUnit,
                            double panelHeight, int heightUnit);

// A finished size given on both sides whose aspect (width over height) differs from the frames'
// by more than this, in percent of the frames', prints them stretched: the form says so.
constexpr double kAspectTolerancePercent = 0.5;
// How far the aspect of widthInches x heightInches is from the frames', in percent of the
// frames' aspect (always 0 or more).
double AspectDifferencePercent(double widthInches, double heightInches, std::int64_t frameWidth,
                               std::int64_t frameHeight);

// A length in `unit` (mm, cm, inches) as a size field shows a side that follows the other: at
// most two decimals, no trailing zeros ("158.75", "12", "0.5").
std::string LengthText(double inches, int unit);

// A number of bytes as a person reads it, in the decimal units file managers use, with three
// figures: "850 B", "12.3 KB", "233 MB", "1.34 GB", "21.0 GB".
std::string ByteSizeText(std::uint64_t bytes);

// Above this an export asks before it starts: a file the user may not have meant, and more than
// some file systems (FAT) hold.
constexpr std::uint64_t kLargeExportBytes = 4000000000;

// Whether the output's folder takes the file, and whether to ask first.
enum class SpaceVerdict {
    kFits,          // written without a question
    kAskLarge,      // above kLargeExportBytes: asked first
    kAskMayNotFit,  // compressed, and larger than the free space before compression: asked first
    kNoRoom,        // larger than the free space: refused before any work
};
SpaceVerdict JudgeSpace(const printready::OutputFileSize& size,
                        std::optional<std::uint64_t> freeBytes);

// Whether writing `output` would replace one of `inputs` (the composition's frames, its job): the
// same file by any path, through a link or a hard link (the same device and inode). An output
// that does not exist yet replaces nothing.
bool ReplacesAnInput(const std::string& output, const std::vector<std::string>& inputs);
