// The streamed pipeline: parts of the print equal to the same part of the whole, the mirror, the
// same bytes on any number of threads, frames read in step with the output, and every way a run
// can stop: refused settings, a failing frame, a failing writer, cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "printready_fixtures.h"

namespace {

using namespace printready;
using namespace printready_test;

constexpr int kFrameWidth = 53;
constexpr int kFrameHeight = 41;

std::vector<std::unique_ptr<FrameSource>> TelltaleFrames(int count, int width = kFrameWidth,
                                                         int height = kFrameHeight) {
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back(MakeFrame(width, height, [k](int x, int y) { return Telltale(k, x, y); }));
    }
    return frames;
}

InterlaceSettings BaseSettings() {
    InterlaceSettings settings;
    settings.lpi = 61.37;
    settings.dpiX = 720;
    settings.dpiY = 600;
    settings.phase = 0.3;
    settings.printWidth = 211;
    settings.printHeight = 157;
    return settings;
}

// Every combination that changes how the dots are found.
std::vector<InterlaceSettings> Variants() {
    std::vector<InterlaceSettings> variants;
    for (LensDirection direction : {kLensVertical, kLensHorizontal}) {
        for (Sampling sampling : {Sampling::kNearest, Sampling::kBlend}) {
            for (bool mirror : {false, true}) {
                InterlaceSettings settings = BaseSettings();
                settings.direction = direction;
                settings.sampling = sampling;
                settings.mirror = mirror;
                settings.reverse = mirror;
                variants.push_back(settings);
            }
        }
    }
    return variants;
}

std::string Describe(const InterlaceSettings& s) {
    return std::string(s.direction == kLensVertical ? "vertical" : "horizontal") +
           (s.sampling == Sampling::kBlend ? " blend" : " nearest") + (s.mirror ? " mirror" : "");
}

TEST(Pipeline, APartIsDotForDotThatPartOfTheWholePrint) {
    for (const InterlaceSettings& whole : Variants()) {
        const MemoryWriter all = RunOver(whole, TelltaleFrames(5));
        ASSERT_EQ(all.rows, whole.printHeight);
        // A corner, a strip through the middle, one dot, the bottom right; bands start at row 0
        // of a part, so the part's rows meet the bands differently from the whole's.
        for (const DotRect part : {DotRect{0, 0, 40, 30}, DotRect{17, 33, 150, 101},
                                   DotRect{100, 80, 1, 1}, DotRect{180, 120, 31, 37}}) {
            InterlaceSettings settings = whole;
            settings.part = part;
            const MemoryWriter piece = RunOver(settings, TelltaleFrames(5));
            ASSERT_EQ(piece.rows, part.height);
            for (std::int64_t y = 0; y < part.height; ++y) {
                for (std::int64_t x = 0; x < part.width; ++x) {
                    ASSERT_TRUE(piece.At(x, y) == all.At(part.left + x, part.top + y))
                        << Describe(whole) << ": part at " << part.left << "," << part.top
                        << " differs at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Pipeline, MirrorFlipsTheFinishedPrintLeftToRight) {
    for (InterlaceSettings settings : Variants()) {
        if (settings.mirror) {
            continue;
        }
        const MemoryWriter plain = RunOver(settings, TelltaleFrames(4));
        settings.mirror = true;
        const MemoryWriter mirrored = RunOver(settings, TelltaleFrames(4));
        for (std::int64_t y = 0; y < settings.printHeight; ++y) {
            for (std::int64_t x = 0; x < settings.printWidth; ++x) {
                ASSERT_TRUE(mirrored.At(x, y) == plain.At(settings.printWidth - 1 - x, y))
                    << Describe(settings) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Pipeline, SameBytesWhateverTheThreads) {
    for (InterlaceSettings settings : Variants()) {
        // Tall enough for many bands, so that the writer thread overlaps the next band.
        settings.printHeight = 700;
        settings.threads = 1;
        const MemoryWriter one = RunOver(settings, TelltaleFrames(6));
        ASSERT_EQ(one.rows, 700);
        for (int threads : {2, 3}) {
            settings.threads = threads;
            const MemoryWriter more = RunOver(settings, TelltaleFrames(6));
            EXPECT_TRUE(more.bytes == one.bytes) << Describe(settings) << ", " << threads;
        }
    }
}

// The frames are read as the output needs them, not first in full: when the first rows reach the
// writer, each frame has been read no further than those rows and the two bands after them need
// (the frames make the next band while a band is mixed, and the one after while it is written).
TEST(Pipeline, FramesAreReadInStepWithTheOutput) {
    InterlaceSettings settings = BaseSettings();
    settings.printHeight = 500;
    std::vector<CountingSource*> counters;
    std::vector<std::unique_ptr<FrameSource>> frames;
    for (int k = 0; k < 3; ++k) {
        auto counter = std::make_unique<CountingSource>(
            MakeFrame(40, 2000, [k](int x, int y) { return Telltale(k, x, y); }));
        counters.push_back(counter.get());
        frames.push_back(std::move(counter));
    }
    MemoryWriter writer(settings.printWidth);
    std::int64_t mostReadAtFirstWrite = -1;
    writer.onWrite = [&](std::int64_t rowsSoFar) {
        if (rowsSoFar == 0) {
            for (CountingSource* counter : counters) {
                mostReadAtFirstWrite = std::max(mostReadAtFirstWrite, counter->rowsRead);
            }
        }
    };
    const InterlaceResult result = Interlace(settings, Pointers(frames), writer);
    ASSERT_EQ(result.status, InterlaceResult::Status::kDone) << result.error;
    // Three bands of at most 64 rows, 4 frame rows a dot, and the filter's reach.
    EXPECT_GT(mostReadAtFirstWrite, 0);
    EXPECT_LE(mostReadAtFirstWrite, 3 * 64 * 4 + 8);
}

// Frame rows above a part of the print, and those between the rows where a frame shows, are
// passed over rather than decoded; the rows read are the few the part's dots sample.
TEST(Pipeline, RowsThePrintDoesNotNeedArePassedOver) {
    for (LensDirection direction : {kLensVertical, kLensHorizontal}) {
        InterlaceSettings settings = BaseSettings();
        settings.direction = direction;
        settings.printHeight = 500;  // 4 frame rows a dot
        settings.part = {0, 450, 100, 10};
        std::vector<CountingSource*> counters;
        std::vector<std::unique_ptr<FrameSource>> frames;
        for (int k = 0; k < 3; ++k) {
            auto counter = std::make_unique<CountingSource>(
                MakeFrame(40, 2000, [k](int x, int y) { return Telltale(k, x, y); }));
            counters.push_back(counter.get());
            frames.push_back(std::move(counter));
        }
        MemoryWriter writer(100);
        ASSERT_EQ(Interlace(settings, Pointers(frames), writer).status,
                  InterlaceResult::Status::kDone);
        for (CountingSource* counter : counters) {
            // 10 dots of 4 rows each, the mean of 4: at most 40 rows, fewer where the frame
            // shows on only some of the rows (horizontal lenses).
            EXPECT_LE(counter->rowsRead, 40);
            EXPECT_GE(counter->rowsSkipped, 1800);
        }
    }
}

TEST(Pipeline, RefusesSettingsOutsideTheirRanges) {
    struct Case {
        const char* what;
        void (*change)(InterlaceSettings&);
    };
    const Case cases[] = {
        {"lpi 0", [](InterlaceSettings& s) { s.lpi = 0; }},
        {"lpi over 1000", [](InterlaceSettings& s) { s.lpi = 1000.5; }},
        {"lpi NaN", [](InterlaceSettings& s) { s.lpi = std::nan(""); }},
        {"dpi 0", [](InterlaceSettings& s) { s.dpiX = 0; }},
        {"dpi 9601", [](InterlaceSettings& s) { s.dpiY = 9601; }},
        {"phase 1", [](InterlaceSettings& s) { s.phase = 1.0; }},
        {"phase below 0", [](InterlaceSettings& s) { s.phase = -0.01; }},
        {"no width", [](InterlaceSettings& s) { s.printWidth = 0; }},
        {"part past the right",
         [](InterlaceSettings& s) {
             s.part = {200, 0, 12, 5};
         }},
        {"part past the bottom",
         [](InterlaceSettings& s) {
             s.part = {0, 150, 5, 8};
         }},
        {"part above the top",
         [](InterlaceSettings& s) {
             s.part = {0, -1, 5, 8};
         }},
        {"part without rows",
         [](InterlaceSettings& s) {
             s.part = {0, 0, 5, 0};
         }},
    };
    for (const Case& c : cases) {
        InterlaceSettings settings = BaseSettings();
        c.change(settings);
        InterlaceResult result;
        const MemoryWriter out = RunOver(settings, TelltaleFrames(2), &result);
        EXPECT_EQ(result.status, InterlaceResult::Status::kInvalid) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(out.rows, 0) << c.what;
        EXPECT_FALSE(out.finished) << c.what;
    }
    // No frames, and frames of two sizes: the second one that differs is named.
    InterlaceResult result;
    RunOver(BaseSettings(), {}, &result);
    EXPECT_EQ(result.status, InterlaceResult::Status::kInvalid);
    std::vector<std::unique_ptr<FrameSource>> frames = TelltaleFrames(2);
    frames.push_back(MakeFrame(kFrameWidth, kFrameHeight + 1, [](int, int) { return Rgb{}; }));
    RunOver(BaseSettings(), frames, &result);
    EXPECT_EQ(result.status, InterlaceResult::Status::kInvalid);
    EXPECT_NE(result.error.find("frame 3"), std::string::npos) << result.error;
}

TEST(Pipeline, AFailingFrameStopsTheRunNamingTheFirstThatFailed) {
    for (int threads : {1, 2}) {
        std::vector<std::unique_ptr<FrameSource>> frames = TelltaleFrames(4);
        // Frames 1 and 3 fail part way down; frame 1 is the one reported.
        frames[1] = std::make_unique<CountingSource>(std::move(frames[1]), 10);
        frames[3] = std::make_unique<CountingSource>(std::move(frames[3]), 12);
        InterlaceSettings settings = BaseSettings();
        settings.threads = threads;
        InterlaceResult result;
        const MemoryWriter out = RunOver(settings, frames, &result);
        EXPECT_EQ(result.status, InterlaceResult::Status::kFrameFailed);
        EXPECT_EQ(result.frame, 1);
        EXPECT_EQ(result.error, "truncated data");
        EXPECT_LT(out.rows, settings.printHeight);
        EXPECT_FALSE(out.finished);
    }
}

TEST(Pipeline, AFailingWriterStopsTheRunWithItsReason) {
    for (int threads : {1, 2}) {
        InterlaceSettings settings = BaseSettings();
        settings.printHeight = 400;
        settings.threads = threads;
        MemoryWriter writer(settings.printWidth);
        writer.failAtRow = 100;
        std::vector<std::unique_ptr<FrameSource>> frames = TelltaleFrames(3);
        InterlaceResult result = Interlace(settings, Pointers(frames), writer);
        EXPECT_EQ(result.status, InterlaceResult::Status::kWriterFailed);
        EXPECT_EQ(result.error, "disk full");
        EXPECT_FALSE(writer.finished);

        MemoryWriter finishFails(settings.printWidth);
        finishFails.failFinish = true;
        frames = TelltaleFrames(3);
        result = Interlace(settings, Pointers(frames), finishFails);
        EXPECT_EQ(result.status, InterlaceResult::Status::kWriterFailed);
        EXPECT_EQ(result.error, "cannot rename");
    }
}

// Cancel before the run, after its first band, and after its last band (before the writer
// finishes): the run stops there and the writer is left unfinished, to discard its file.
TEST(Pipeline, CancelStopsBeforeTheNextBandAndLeavesTheWriterUnfinished) {
    enum When { kBefore, kAfterFirstBand, kAfterLastBand };
    for (When when : {kBefore, kAfterFirstBand, kAfterLastBand}) {
        InterlaceSettings settings = BaseSettings();
        settings.printHeight = 600;
        std::atomic<bool> cancel{when == kBefore};
        InterlaceControl control;
        control.cancel = &cancel;
        std::vector<std::int64_t> progress;
        control.progress = [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, 600);
            progress.push_back(done);
            cancel = cancel || when == kAfterFirstBand || done == total;
        };
        MemoryWriter writer(settings.printWidth);
        std::vector<std::unique_ptr<FrameSource>> frames = TelltaleFrames(3);
        const InterlaceResult result = Interlace(settings, Pointers(frames), writer, control);
        EXPECT_EQ(result.status, InterlaceResult::Status::kCancelled) << when;
        EXPECT_FALSE(writer.finished) << when;
        if (when == kBefore) {
            EXPECT_TRUE(progress.empty());
            EXPECT_EQ(writer.rows, 0);
        } else {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(writer.rows, progress.back()) << when;
            EXPECT_EQ(progress.back() == 600, when == kAfterLastBand) << when;
        }
    }
}

TEST(Pipeline, ProgressCountsUpToEveryRow) {
    InterlaceSettings settings = BaseSettings();
    settings.printHeight = 300;
    std::vector<std::int64_t> done;
    InterlaceControl control;
    control.progress = [&](std::int64_t rows, std::int64_t) { done.push_back(rows); };
    MemoryWriter writer(settings.printWidth);
    std::vector<std::unique_ptr<FrameSource>> frames = TelltaleFrames(2);
    ASSERT_EQ(Interlace(settings, Pointers(frames), writer, control).status,
              InterlaceResult::Status::kDone);
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 300);
}

}  // namespace
