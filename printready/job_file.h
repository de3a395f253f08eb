// A job: a composition kept in a `.tavelin` file so that a print maker returns to it after each
// test print. It holds the frames in their order, the composition panel's settings and the
// print-ready export's settings. The file is `key = value` text read as a lens profile is (the
// export's lens keys are the profile's own), with a first line `# tavelin job 1`. Frame paths
// sit relative to the job's folder when the frame lies below it, absolute otherwise; `%`, `#`,
// line breaks and spaces at either end of a path are written as %XX.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/units.h"
#include "printready/lens_profile.h"
#include "printready/row_writer.h"

namespace printready {

// The composition panel's settings, as the document holds them.
struct JobPanel {
    double pitch = 30.0;  // lenses per inch
    int pixelsPerLens = 1;
    int direction = kLensVertical;
    double finishedWidth = 0.0;  // 0: not set
    int widthUnit = kUnitMillimetre;
    double finishedHeight = 0.0;
    int heightUnit = kUnitMillimetre;

    bool operator==(const JobPanel& o) const;
};

// The print-ready export's settings: the lens profile's keys and the print's size and file.
struct JobExport {
    LensProfile lens;
    std::optional<ProfileLength> width;  // above 0
    std::optional<ProfileLength> height;
    std::string output;  // as a path relative to the job's folder or absolute; empty: not set
    std::optional<OutputFormat> format;
};

struct Job {
    std::vector<std::string> frames;  // as read: absolute, or relative to the current folder
    JobPanel panel;
    JobExport exportSettings;
};

// Reads a job's text. `folder` is the job file's folder: relative paths are taken from it. False
// at the first bad line, with `error` saying which and why.
bool ParseJob(const std::string& text, const std::string& folder, Job& job, ProfileError& error);

// Reads a job file. False with `error` naming the file and the line ("a.tavelin:4: frame: ...").
bool LoadJob(const std::string& path, Job& job, std::string& error);

// The job's text as it is saved at `path`: frames below its folder are written relative to it.
std::string FormatJob(const Job& job, const std::string& path);

// Writes the job to `path` safely (a new file moved into place when complete).
bool SaveJob(const std::string& path, const Job& job, std::string& error);

// The folder of `path` as an absolute path, and `path` made absolute against the current folder.
std::string JobFolder(const std::string& path);

}  // namespace printready
