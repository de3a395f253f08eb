/*
 * PlanExport turns a request into interlace settings and sizes in steps. The print size comes in
 * dots, then an optional crop is checked in dots against the print and, if given, takes the
 * margin's place. The margin layout and output size follow, and last the output spec is checked.
 * The first failing step sets problem and returns the plan as far as it got. The other functions
 * check the output path's folder, estimate the file's size and read the free space.
 */
#include "printready/export_plan.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "printready/format_writers.h"

namespace printready {

ExportPlan PlanExport(const ExportRequest& request) {
    ExportPlan plan;
    plan.settings = request.settings;
    InterlaceSettings& settings = plan.settings;
    plan.print = ComputePrintSize(request.widthInches, request.heightInches, request.frameWidth,
                                  request.frameHeight, settings.dpiX, settings.dpiY);
    if (plan.print.width < 1 || plan.print.height < 1) {
        plan.problem = ExportPlan::Problem::kPrintSize;
        return plan;
    }
    settings.printWidth = plan.print.width;
    settings.printHeight = plan.print.height;
    // Clears any part the request's settings carried, so only a crop sets one.
    settings.part = {};
    if (request.crop) {
        const std::array<double, 4>& c = *request.crop;
        // The crop is x, y, width and height in inches. At 300 dpi, x 1 and width 2 become 300 and
        // 600 dots, and on a print 800 dots wide 300 + 600 > 800 is refused.
        const std::int64_t dots[4] = {DotsOf(c[0], settings.dpiX), DotsOf(c[1], settings.dpiY),
                                      DotsOf(c[2], settings.dpiX), DotsOf(c[3], settings.dpiY)};
        if (dots[2] < 1 || dots[3] < 1 || dots[0] < 0 || dots[1] < 0 ||
            dots[0] + dots[2] > plan.print.width || dots[1] + dots[3] > plan.print.height) {
            plan.problem = ExportPlan::Problem::kCrop;
            return plan;
        }
        settings.part = {dots[0], dots[1], dots[2], dots[3]};
    } else {
        // Without a crop the request's margin is used; with one the plan keeps its default margin.
        plan.margin = request.margin;
    }
    plan.part = WrittenPart(settings);
    plan.framed = LayOutMargin(settings, request.frameCount, plan.margin);
    plan.output = request.output;
    plan.output.dpiX = settings.dpiX;
    plan.output.dpiY = settings.dpiY;
    // A cropped output is the part alone, while otherwise the chart with its margin is used, and
    // each side must fit kMaxPrintSide.
    if (request.crop) {
        plan.output.width = plan.part.width;
        plan.output.height = plan.part.height;
    } else {
        const MarginLayout& framed = plan.framed;
        if (framed.marginX < 0 || framed.marginY < 0 || framed.Width() > kMaxPrintSide ||
            framed.Height() > kMaxPrintSide) {
            plan.problem = ExportPlan::Problem::kFramedSize;
            return plan;
        }
        plan.output.width = framed.Width();
        plan.output.height = framed.Height();
    }
    // An empty text means the spec passed.
    plan.outputProblem = CheckOutputSpec(plan.output);
    if (!plan.outputProblem.empty()) {
        plan.problem = ExportPlan::Problem::kOutput;
    }
    return plan;
}

namespace {

// The folder a path names its file in.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "a.png" gives ".", "/a.png" gives "/" and "x/y/a.png" gives "x/y".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string OutputPlaceProblem(const std::string& output) {
    const std::string folder = FolderOf(output);
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "no folder " + folder;
    }
    // A missing output file is fine, but a folder by that name is not.
    if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return "a folder";
    }
    return {};
}

OutputFileSize EstimateOutputFile(const OutputSpec& spec) {
    OutputFileSize size;
    // Negative sizes count as 0.
    const auto width = static_cast<std::uint64_t>(std::max<std::int64_t>(spec.width, 0));
    const auto height = static_cast<std::uint64_t>(std::max<std::int64_t>(spec.height, 0));
    switch (spec.format) {
        case OutputFormat::kBmp:
            // The 54-byte headers, then rows padded to whole 4-byte words.
            size.bytes = 54 + (3 * width + 3) / 4 * 4 * height;
            return size;
        case OutputFormat::kTiff:
            if (spec.compression == TiffCompression::kNone) {
                // The writer's own bound: the dots, the strip tables and a directory.
                size.bytes = TiffSizeBound(spec);
                return size;
            }
            break;
        case OutputFormat::kPng:
        case OutputFormat::kJpeg:
            break;
    }
    // PNG, JPEG and compressed TIFF are estimated at 3 bytes a dot and flagged as compressed.
    size.bytes = 3 * width * height;
    size.compressed = true;
    return size;
}

std::optional<std::uint64_t> FreeBytesFor(const std::string& output) {
    struct statvfs info;
    if (::statvfs(FolderOf(output).c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Counts the blocks free to ordinary users times the fragment size, or nullopt when statvfs
    // fails.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace printready
