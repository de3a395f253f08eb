// The print-ready export's form rules without a window: the size it starts from, the aspect
// note, the sizes shown and the verdict on the output folder's free space, as tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include "dialogs/export_rules.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using printready::ProfileLength;

TEST(ExportRules, StartsFromTheSizeTheUserSetLast) {
    struct Case {
        const char* name;
        std::optional<ProfileLength> jobWidth, jobHeight;
        double panelWidth;
        int widthUnit;
        double panelHeight;
        int heightUnit;
        std::optional<ProfileLength> width, height;
    };
    const ProfileLength eight{8.0, "in"};
    const ProfileLength tall{120.0, "cm"};
    const Case cases[] = {
        // The panel's two sides follow the frames: one of them is enough, and the other must
        // follow whatever the user types.
        {"the panel's width alone",
         {},
         {},
         211.67,
         kUnitMillimetre,
         158.75,
         kUnitMillimetre,
         ProfileLength{211.67, "mm"},
         {}},
        {"in the panel's unit",
         {},
         {},
         8.33,
         kUnitInch,
         25.0,
         kUnitCentimetre,
         ProfileLength{8.33, "in"},
         {}},
        {"its height when no width is set",
         {},
         {},
         0.0,
         kUnitMillimetre,
         120.0,
         kUnitCentimetre,
         {},
         tall},
        {"nothing set", {}, {}, 0.0, kUnitMillimetre, 0.0, kUnitMillimetre, {}, {}},
        // What the job names was set in the export: as it stands, one side or both.
        {"the job's width", eight, {}, 211.67, kUnitMillimetre, 158.75, kUnitMillimetre, eight, {}},
        {"the job's height", {}, tall, 211.67, kUnitMillimetre, 158.75, kUnitMillimetre, {}, tall},
        {"the job's two sides", eight, tall, 211.67, kUnitMillimetre, 0.0, kUnitMillimetre, eight,
         tall},
    };
    for (const Case& c : cases) {
        printready::JobExport job;
        job.width = c.jobWidth;
        job.height = c.jobHeight;
        const StartingSize size =
            StartingSizeOf(job, c.panelWidth, c.widthUnit, c.panelHeight, c.heightUnit);
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }
}

TEST(ExportRules, AspectDifferenceOfBothSidesAgainstTheFrames) {
    struct Case {
        double width, height;  // inches
        std::int64_t frameWidth, frameHeight;
        double percent;
    };
    const Case cases[] = {
        {12.0, 9.0, 4000, 3000, 0.0},
        {12.0, 6.25, 4000, 3000, 43.999999},  // the report's stretched 8640 x 4500 print
        {12.0, 9.04, 4000, 3000, 0.442478},   // within the tolerance
        {12.0, 8.95, 4000, 3000, 0.558659},   // beyond it
        {6.0, 8.0, 3000, 4000, 0.0},
        {8.0, 6.0, 3000, 4000, 77.777778},
        {0.0, 6.0, 3000, 4000, 0.0},  // one side follows: nothing to compare
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AspectDifferencePercent(c.width, c.height, c.frameWidth, c.frameHeight),
                    c.percent, 1e-5)
            << c.width << " x " << c.height;
    }
    EXPECT_LT(AspectDifferencePercent(12.0, 9.04, 4000, 3000), kAspectTolerancePercent);
    EXPECT_GT(AspectDifferencePercent(12.0, 8.95, 4000, 3000), kAspectTolerancePercent);
}

TEST(ExportRules, TextsOfLengthsAndFileSizes) {
    EXPECT_EQ(LengthText(6.25, kUnitMillimetre), "158.75");
    EXPECT_EQ(LengthText(6.3, kUnitCentimetre), "16");
    EXPECT_EQ(LengthText(12.0, kUnitInch), "12");
    EXPECT_EQ(LengthText(0.5, kUnitInch), "0.5");
    EXPECT_EQ(LengthText(1.0 / 3.0, kUnitInch), "0.33");

    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.00 KB"},
        {12345, "12.3 KB"},
        {999499, "999 KB"},
        {999500, "1.00 MB"},
        {233280000, "233 MB"},
        {1343734476, "1.34 GB"},
        {20965473000ULL, "21.0 GB"},
        {4000000000ULL, "4.00 GB"},
        {UINT64_MAX, "18.4 EB"},
    };
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
    }
}

TEST(ExportRules, FreeSpaceRefusesWhatCannotFitAndLargeFilesAreAsked) {
    struct Case {
        std::uint64_t bytes;
        bool compressed;
        std::optional<std::uint64_t> free;
        SpaceVerdict verdict;
    };
    const std::uint64_t gb = 1000000000;
    const Case cases[] = {
        {1 * gb, false, 10 * gb, SpaceVerdict::kFits},
        {10 * gb, false, 10 * gb, SpaceVerdict::kAskLarge},  // just fits, but large
        {4 * gb, false, 10 * gb, SpaceVerdict::kFits},       // 4 GB itself is not above
        {4 * gb + 1, false, 10 * gb, SpaceVerdict::kAskLarge},
        {21 * gb, false, 10 * gb, SpaceVerdict::kNoRoom},
        {3 * gb, false, 2 * gb, SpaceVerdict::kNoRoom},
        {21 * gb, true, 10 * gb, SpaceVerdict::kAskMayNotFit},  // may compress to fit
        {21 * gb, true, 30 * gb, SpaceVerdict::kAskLarge},
        {21 * gb, false, std::nullopt, SpaceVerdict::kAskLarge},  // free space not known
        {1 * gb, false, std::nullopt, SpaceVerdict::kFits},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeSpace({c.bytes, c.compressed}, c.free), c.verdict)
            << c.bytes << (c.compressed ? " compressed" : "");
    }
}

// An export never replaces a frame of its composition or its job, by whatever path it is named.
TEST(ExportRules, OutputThatIsAFrameOrTheJobByAnyPath) {
    fixtures::TempDir dir;
    const std::string frame = dir.File("left.png");
    const std::string job = dir.File("self.tavelin");
    const std::string other = dir.File("other.png");
    for (const std::string& path : {frame, job, other}) {
        fixtures::WriteText(path, path);
    }
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::link(frame.c_str(), dir.File("hard.png").c_str()), 0);
    ASSERT_EQ(::symlink(job.c_str(), dir.File("link.tavelin").c_str()), 0);
    const std::vector<std::string> inputs = {frame, job};
    const std::pair<std::string, bool> cases[] = {
        {frame, true},
        {job, true},
        {dir.File("sub/../left.png"), true},
        {dir.File("hard.png"), true},
        {dir.File("link.tavelin"), true},
        {other, false},
        {dir.File("new.tif"), false},  // does not exist: replaces nothing
        {"", false},
    };
    for (const auto& [output, replaces] : cases) {
        EXPECT_EQ(ReplacesAnInput(output, inputs), replaces) << output;
    }
    EXPECT_FALSE(ReplacesAnInput(frame, {}));
}

}  // namespace
