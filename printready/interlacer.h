// The print-ready interlacer: the frames, resampled to the printer's dots, laid under the lenses
// strip by strip at any pitch. The output is produced in bands of rows, top to bottom, and handed
// to a row writer as it goes; each frame is read row by row in step with it, so memory does not
// grow with the frames' size or the print's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/reason.h"
#include "base/units.h"
#include "printready/frame_source.h"
#include "printready/row_writer.h"

namespace printready {

using ::LensDirection;  // base/units.h: vertical lenses make the strips columns
enum class Sampling { kNearest, kBlend };

// A rectangle of the print in dots, from its top-left corner.
struct DotRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

struct InterlaceSettings {
    double lpi = 0.0;  // lenses per inch, 0 < lpi <= 1000
    int dpiX = 0;      // printer resolution, 1..9600 each
    int dpiY = 0;
    LensDirection direction = kLensVertical;
    bool reverse = false;  // the last frame takes the first strip of every lens
    double phase = 0.0;    // in lenses, 0 <= phase < 1
    bool mirror = false;   // the finished output flipped left to right; lenses as unflipped
    Sampling sampling = Sampling::kNearest;
    std::int64_t printWidth = 0;  // the whole print in dots
    std::int64_t printHeight = 0;
    // The part of the (flipped, if mirrored) print that is written; a width of 0 means all of it.
    DotRect part;
    // How far the part may reach past the print's edges, in dots, for a bleed: there the lens
    // grid goes on and each frame shows the print's nearest edge dot.
    std::int64_t bleedX = 0;
    std::int64_t bleedY = 0;
    int threads = 0;  // 0: one per core
};

struct InterlaceControl {
    // Called on the calling thread after each band with the rows done and the rows in all.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // Checked before each band; once set, the run stops and the writer is left unfinished.
    const std::atomic<bool>* cancel = nullptr;
};

struct InterlaceResult {
    enum class Status { kDone, kInvalid, kFrameFailed, kWriterFailed, kCancelled, kOutOfMemory };
    Status status = Status::kDone;
    int frame = -1;     // the frame that failed (the first in order, if several did)
    std::string error;  // why, in a few words
};

// Why the settings cannot be run over `frameCount` frames of frameWidth x frameHeight pixels, or
// an empty text.
std::string CheckSettings(const InterlaceSettings& settings, int frameCount,
                          std::int64_t frameWidth, std::int64_t frameHeight);
// The same reason, to be said in the interface's language.
Reason SettingsReason(const InterlaceSettings& settings, int frameCount, std::int64_t frameWidth,
                      std::int64_t frameHeight);

// The part that is written: settings.part, or the whole print when its width is 0.
DotRect WrittenPart(const InterlaceSettings& settings);

// Runs the interlacer: writes WrittenPart(settings).height rows to `writer` and finishes it. The
// frames must all be of one size. The same settings and frames give the same bytes whatever the
// number of threads. A writer left unfinished (any status but kDone) discards its file when it is
// destroyed.
InterlaceResult Interlace(const InterlaceSettings& settings,
                          const std::vector<FrameSource*>& frames, RowWriter& writer,
                          const InterlaceControl& control = {});

}  // namespace printready
