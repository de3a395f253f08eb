// Helpers for the print-ready engine's tests: frames in memory, a writer that keeps the rows it
// is given, and a source that fails on purpose.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "printready/dib_frame_source.h"
#include "printready/interlacer.h"
#include "printready/row_writer.h"

extern "C" char** environ;

namespace printready_test {

// Starts the program `words` names (its path first) with its standard output and error going to
// the files `out` and `err`, created or emptied; the process id, or -1 when it cannot start.
inline pid_t SpawnProgram(std::vector<std::string> words, const std::string& out,
                          const std::string& err) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

using printready::FrameSource;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A frame given as a function of its pixel position, held as the application holds frames.
inline std::unique_ptr<FrameSource> MakeFrame(int width, int height,
                                              const std::function<Rgb(int x, int y)>& pixel) {
    DibImage* image = DibImage::Create(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->StoredRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    return printready::DibFrameSource::Owning(image);
}

// Frame k's colour in the solid-colour tests: distinct in every channel for up to 16 frames.
inline Rgb SolidColour(int k) {
    return {static_cast<std::uint8_t>(10 + 15 * k), static_cast<std::uint8_t>(240 - 13 * k),
            static_cast<std::uint8_t>((70 + 97 * k) % 256)};
}

// A pixel that says which frame and position it came from.
inline Rgb Telltale(int frame, int x, int y) {
    return {static_cast<std::uint8_t>(40 * frame + 10), static_cast<std::uint8_t>(x * 7),
            static_cast<std::uint8_t>(y * 11)};
}

// Keeps every row it is given; can be told to fail.
class MemoryWriter : public printready::RowWriter {
  public:
    explicit MemoryWriter(std::int64_t width) : width_(width) {}
    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        if (onWrite) {
            onWrite(rows);
        }
        if (failAtRow >= 0 && rows + count > failAtRow) {
            error = "disk full";
            return false;
        }
        bytes.insert(bytes.end(), rgb, rgb + 3 * width_ * count);
        rows += count;
        return true;
    }
    bool Finish() override {
        if (failFinish) {
            error = "cannot rename";
            return false;
        }
        finished = true;
        return true;
    }
    std::string Error() const override { return error; }

    Rgb At(std::int64_t x, std::int64_t y) const {
        const std::size_t i = 3 * static_cast<std::size_t>(y * width_ + x);
        return {bytes[i], bytes[i + 1], bytes[i + 2]};
    }

    std::vector<std::uint8_t> bytes;
    std::int64_t rows = 0;
    bool finished = false;
    std::int64_t failAtRow = -1;
    bool failFinish = false;
    std::string error;
    std::function<void(std::int64_t rowsSoFar)> onWrite;

  private:
    std::int64_t width_;
};

// Passes a frame through, counting the rows read and passed over, and fails once `failAfter`
// rows are.
class CountingSource : public FrameSource {
  public:
    CountingSource(std::unique_ptr<FrameSource> inner, std::int64_t failAfter = -1)
        : inner_(std::move(inner)), failAfter_(failAfter) {}
    std::int32_t Width() const override { return inner_->Width(); }
    std::int32_t Height() const override { return inner_->Height(); }
    bool ReadRows(std::uint8_t* rgb, std::int32_t count) override {
        if (failAfter_ >= 0 && rowsRead + rowsSkipped + count > failAfter_) {
            return false;
        }
        rowsRead += count;
        return inner_->ReadRows(rgb, count);
    }
    bool SkipRows(std::int32_t count) override {
        if (failAfter_ >= 0 && rowsRead + rowsSkipped + count > failAfter_) {
            return false;
        }
        rowsSkipped += count;
        return inner_->SkipRows(count);
    }
    std::string Error() const override {
        return failAfter_ >= 0 ? "truncated data" : inner_->Error();
    }
    std::int64_t rowsRead = 0;
    std::int64_t rowsSkipped = 0;

  private:
    std::unique_ptr<FrameSource> inner_;
    std::int64_t failAfter_;
};

inline std::vector<FrameSource*> Pointers(const std::vector<std::unique_ptr<FrameSource>>& frames) {
    std::vector<FrameSource*> pointers;
    for (const auto& frame : frames) {
        pointers.push_back(frame.get());
    }
    return pointers;
}

// Runs the interlacer over fresh frames made by `makeFrames` and returns the writer.
inline MemoryWriter RunOver(const printready::InterlaceSettings& settings,
                            const std::vector<std::unique_ptr<FrameSource>>& frames,
                            printready::InterlaceResult* result = nullptr) {
    MemoryWriter writer(printready::WrittenPart(settings).width);
    const printready::InterlaceResult r = printready::Interlace(settings, Pointers(frames), writer);
    if (result != nullptr) {
        *result = r;
    }
    return writer;
}

// The strips the definition allows at lens coordinate u: the one it falls in and, within 1e-6
// lens of a boundary, the one across it. Frame numbers, reversed if asked.
inline std::vector<int> AllowedFrames(long double u, int frames, bool reverse) {
    const long double fraction = u - std::floor(u);
    const long double position = fraction * frames;
    std::vector<int> strips = {static_cast<int>(std::floor(position)) % frames};
    const long double boundary = std::round(position);
    if (std::fabs(position - boundary) / frames < 1e-6L) {
        const int after = static_cast<int>(boundary) % frames;
        strips = {after, (after + frames - 1) % frames};
    }
    for (int& s : strips) {
        s = reverse ? frames - 1 - s : s;
    }
    return strips;
}

}  // namespace printready_test
