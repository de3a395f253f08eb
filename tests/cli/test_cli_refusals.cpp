// tavelin-cli against the files and conditions a print maker's machine can throw at it: frames
// that cannot be loaded (missing, FIFOs, headers the readers refuse), files that claim enormous
// pictures or hold thousands of scans, an output that names a frame, names with control
// characters, and no thread or no memory to spare. Each is refused in its own words, at once,
// without touching what was there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/image/jpeg_fixtures.h"
#include "tests/image/png_fixtures.h"
#include "tests/support/cli_test_support.h"

namespace {

using namespace cli_test;

TEST_F(CliTest, UnloadableFrameWritesNothingAndKeepsAnExistingOutput) {
    const std::vector<std::string> good = WriteFrames({{Kind::kBmp, 30, 20}, {Kind::kPng, 30, 20}});
    // A PNG cut off in its pixel data passes the header probe and fails while it is decoded,
    // after other frames have been composed.
    const fs::path truncated = Frames() / "truncated.png";
    const std::string png = ReadText(good[1]);
    WriteText(truncated, png.substr(0, png.size() - 40));
    const fs::path text = Frames() / "notes.png";
    WriteText(text, "not an image at all");
    const fs::path missing = Frames() / "missing.bmp";
    // Headers the BMP reader refuses, which a raw reading of the size fields took for a frame of
    // a negative or enormous size.
    Bytes offset = BmpOfSize(30, 20);
    fixtures::PutLE32(offset, fixtures::bmp::kPixelOffset, 0x7FFFFFF0u);
    const fs::path badOffset = Frames() / "bad-offset.bmp";
    fixtures::WriteFile(badOffset.string(), offset);
    const fs::path column = Frames() / "column.bmp";
    fixtures::WriteFile(column.string(), BmpOfSize(1, 2147483647));
    // A FIFO would keep open() waiting for a writer for ever.
    const fs::path fifo = Frames() / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::vector<std::string> frames;
        std::string message;  // empty: any reason after "TRUNCATED: cannot be loaded: "
    };
    const std::string loaded = ": cannot be loaded: ";
    const std::vector<Case> cases = {
        {{good[0], missing.string(), good[1]},
         missing.string() + loaded + "No such file or directory\n"},
        {{good[0], text.string()}, text.string() + loaded + "not a BMP, JFIF JPEG or PNG file\n"},
        {{good[0], good[1], truncated.string(), good[0]}, ""},
        // Every frame that fails the header check is named.
        {{missing.string(), good[0], text.string()},
         missing.string() + loaded + "No such file or directory\n" + text.string() + loaded +
             "not a BMP, JFIF JPEG or PNG file\n"},
        {{Frames().string()}, Frames().string() + loaded + "Is a directory\n"},
        {{good[0], fifo.string()}, fifo.string() + loaded + "not a regular file\n"},
        {{good[0], badOffset.string()},
         badOffset.string() + loaded +
             "the BMP pixel offset 2147483632 is not between the headers and the end of the "
             "file\n"},
        {{column.string(), good[0]},
         column.string() + loaded +
             "1 x 2147483647 pixels are more than one image can hold (4 "
             "GiB)\n"},
    };
    for (const char* name : {"new.bmp", "kept.png"}) {
        const fs::path output = Out() / name;
        const bool existing = std::string(name) == "kept.png";
        if (existing) {
            WriteText(output, "the print maker's earlier composite");
        }
        for (const Case& c : cases) {
            const RunResult run =
                Wait(Spawn(Concat({"compose", "-o", output.string()}, c.frames)), 30);
            ASSERT_FALSE(run.timedOut) << c.frames.back();
            EXPECT_EQ(run.exitCode, 1) << c.message;
            if (c.message.empty()) {
                const std::string prefix = truncated.string() + loaded;
                EXPECT_EQ(run.err.compare(0, prefix.size(), prefix), 0) << run.err;
                EXPECT_GT(run.err.size(), prefix.size() + 1);
                EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            } else {
                EXPECT_EQ(run.err, c.message);
            }
            EXPECT_EQ(run.out, "");
            if (existing) {
                EXPECT_EQ(ReadText(output), "the print maker's earlier composite");
            } else {
                EXPECT_FALSE(fs::exists(output)) << c.message;
            }
        }
        // Nothing else appeared beside the output: no temporary file was left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(Out()), fs::directory_iterator()),
                  existing ? 1 : 0);
    }
}

// Frames that fit one by one whose widest and tallest together would make a composite beyond one
// image or beyond the pixel limit: the message names the frames responsible.
TEST_F(CliTest, CompositeTooLargeNamesTheFramesResponsible) {
    struct Case {
        std::int32_t side;
        const char* reason;
    };
    for (const Case& c :
         {Case{60000, "60000 x 60000 pixels are more than one image can hold (4 GiB)"},
          Case{20000,
               "20000 x 20000 pixels are more than the limit of 268435456 (--max-pixels raises "
               "it)"}}) {
        const fs::path wide = Frames() / "wide.bmp";
        const fs::path tall = Frames() / "tall.bmp";
        fixtures::WriteFile(wide.string(), BmpOfSize(c.side, 1));
        fixtures::WriteFile(tall.string(), BmpOfSize(1, c.side));
        const RunResult run =
            Run({"compose", "-o", (Out() / "c.png").string(), tall.string(), wide.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "tavelin-cli: the composite, as wide as '" + wide.string() +
                               "' and as tall as '" + tall.string() +
                               "', is too large: " + c.reason + "\n");
        EXPECT_LT(run.maxRssMb, 200) << "the composite was allocated and written";
        EXPECT_TRUE(fs::is_empty(Out()));
    }
}

// A few bytes that claim a huge picture are refused before anything of that size exists; the
// limit is tavelin-cli's own, stated in the message, and --max-pixels moves it.
TEST_F(CliTest, FramesBeyondThePixelLimitAreRefused) {
    const fs::path huge = Frames() / "huge.png";
    fixtures::WriteFile(huge.string(), fixtures::PngWithUndecodableData(20000, 20000));
    const RunResult run = Run({"compose", "-o", (Out() / "c.png").string(), huge.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, huge.string() +
                           ": cannot be loaded: 20000 x 20000 pixels are more than the limit of "
                           "268435456 (--max-pixels raises it)\n");
    EXPECT_LT(run.maxRssMb, 200);

    const std::vector<std::string> frame = WriteFrames({{Kind::kPng, 10, 10}});
    for (const char* limit : {"99", "100"}) {
        const RunResult limited =
            Run({"compose", "--max-pixels", limit, "-o", (Out() / "c.png").string(), frame[0]});
        if (std::string(limit) == "99") {
            EXPECT_EQ(limited.exitCode, 1);
            EXPECT_EQ(limited.err, frame[0] +
                                       ": cannot be loaded: 10 x 10 pixels are more than the "
                                       "limit of 99 (--max-pixels raises it)\n");
        } else {
            EXPECT_EQ(limited.exitCode, 0) << limited.err;
        }
    }
}

// A frame whose pixels cannot be decoded fails before the composite is filled: here a composite
// of 675 MB, of which nothing but a small frame's bands is ever written.
TEST_F(CliTest, UndecodableFrameFailsBeforeTheCompositeIsFilled) {
    const std::vector<std::string> good = WriteFrames({{Kind::kBmp, 64, 48}});
    const fs::path bomb = Frames() / "bomb.png";
    fixtures::WriteFile(bomb.string(), fixtures::PngWithUndecodableData(15000, 15000));
    const RunResult run =
        Run({"compose", "-o", (Out() / "c.png").string(), good[0], bomb.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind(bomb.string() + ": cannot be loaded: ", 0), 0u) << run.err;
    EXPECT_LT(run.maxRssMb, 200) << "the composite was filled";
    EXPECT_TRUE(fs::is_empty(Out()));
}

// A progressive JPEG of a few kilobytes can hold thousands of scans, each a pass over the whole
// picture: beyond 500 the frame is refused, as libjpeg-turbo's own tools refuse it.
TEST_F(CliTest, ProgressiveScanLimit) {
    for (const int bits : {6, 8}) {  // 442 and 568 scans
        const fs::path frame = Frames() / "scans.jpg";
        fixtures::WriteFile(frame.string(), fixtures::ProgressiveGreyJpeg(bits));
        const RunResult run = Run({"compose", "-o", (Out() / "c.png").string(), frame.string()});
        if (bits == 6) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, frame.string() +
                                   ": cannot be loaded: a progressive JPEG of more than 500 "
                                   "scans\n");
        }
    }
}

// The output must not be one of the frames under any name: the composite would replace it.
TEST_F(CliTest, OutputNamingAFrameIsRefused) {
    const std::vector<std::string> frames = WriteFrames({{Kind::kBmp, 12, 8}, {Kind::kPng, 12, 8}});
    const std::string before = ReadText(frames[1]);
    const fs::path link = Out() / "link.png";
    fs::create_symlink(frames[1], link);
    const fs::path hard = Out() / "hard.png";
    fs::create_hard_link(frames[1], hard);
    const fs::path detour = Frames() / ".." / "frames" / fs::path(frames[1]).filename();
    for (const fs::path& output : {fs::path(frames[1]), detour, link, hard}) {
        SCOPED_TRACE(output);
        const RunResult run = Run(Concat({"compose", "-o", output.string()}, frames));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(
            run.err.find("-o/--output: '" + output.string() + "' is the frame '" + frames[1] + "'"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(ReadText(frames[1]), before);
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// Names are shown with their control characters escaped, so that a file name cannot drive the
// terminal; other characters, Japanese among them, are shown as they are.
TEST_F(CliTest, ControlCharactersInEchoedNamesAreEscaped) {
    const std::string hostile = (Frames() / "a\x1b]0;owned\x07\nb\xc2\x9b.png").string();
    const std::string shown = (Frames() / "a\\x1B]0;owned\\x07\\x0Ab\\xC2\\x9B.png").string();
    const std::string japanese =
        (Frames() / "\xe3\x83\x95\xe3\x83\xac\xe3\x83\xbc\xe3\x83\xa0.png").string();
    const RunResult run = Run({"compose", "-o", (Out() / "c.png").string(), hostile, japanese});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, shown + ": cannot be loaded: No such file or directory\n" + japanese +
                           ": cannot be loaded: No such file or directory\n");

    const RunResult usage = Run({"compose", "-o", (Out() / "c\x1b[2J").string(), "frame.png"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("'" + (Out() / "c\\x1B[2J").string() + "'"), std::string::npos)
        << usage.err;
    EXPECT_EQ(usage.err.find('\x1b'), std::string::npos);
}

// A second decoding thread that cannot start (too little address space for its stack, as with a
// low `ulimit -v`, or a process limit) leaves the work to the first: the same output.
TEST_F(CliTest, ThreadThatCannotStartLeavesTheWorkToOne) {
#ifdef TAVELIN_UNDER_ASAN
    GTEST_SKIP() << "an address-space cap does not work under AddressSanitizer";
#endif
    const std::vector<std::string> frames =
        WriteFrames({{Kind::kBmp, 40, 30}, {Kind::kPng, 40, 30}, {Kind::kJpeg, 40, 30}});
    const fs::path normal = Out() / "normal.bmp";
    const RunResult reference = Run(Concat({"compose", "-o", normal.string()}, frames));
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    // A thread's stack is as large as the stack limit: 1 GiB does not fit in 512 MiB.
    const fs::path single = Out() / "single.bmp";
    const RunResult run =
        Wait(SpawnLimited(Concat({"compose", "-o", single.string()}, frames),
                          {{RLIMIT_STACK, rlim_t{1} << 30}, {RLIMIT_AS, rlim_t{512} << 20}}));
    EXPECT_EQ(run.signal, 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, reference.out);
    EXPECT_TRUE(ReadText(single) == ReadText(normal));
}

// Memory that runs out (for the composite, or for a frame after the composite) is reported as
// such, not as a frame that cannot be loaded: the frame here is fine, only large.
TEST_F(CliTest, RunningOutOfMemoryIsReportedAsSuch) {
#ifdef TAVELIN_UNDER_ASAN
    GTEST_SKIP() << "an address-space cap does not work under AddressSanitizer";
#endif
    // 12000 x 12000 pixels: the composite and the frame each take 432 MB.
    const fs::path frame = Frames() / "large.bmp";
    fixtures::WriteFile(frame.string(), BmpOfSize(12000, 12000));
    for (const rlim_t megabytes : {300, 700}) {
        SCOPED_TRACE(testing::Message() << megabytes << " MB");
        const RunResult run =
            Wait(SpawnLimited({"compose", "-o", (Out() / "c.bmp").string(), frame.string()},
                              {{RLIMIT_AS, megabytes << 20}}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "tavelin-cli: out of memory\n");
        EXPECT_TRUE(fs::is_empty(Out()));
    }
}

}  // namespace
