// `tavelin-cli interlace` run as a print maker runs it: the built program on real files in a
// private folder, its exit status, its messages and the files it leaves checked afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "image/bmp_codec.h"
#include "image/image_slot.h"
#include "image/png_codec.h"
#include "printready/job_file.h"
#include "printready_fixtures.h"
#include "tests/support/cli_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace printready;
using namespace printready_test;

using Outcome = cli_test::RunResult;
using cli_test::Concat;
using fixtures::ReadText;
using fixtures::WriteText;

// Fixture that runs the built program with "interlace" put before the given arguments. Start and
// Finish are separate so a test can act on the running process between them, as the signal test
// does; Run is simply both in turn. The tests expect Out() to hold only what a run wrote, so
// OutFiles() listing anything unexpected means something was left behind.
class InterlaceCommandTest : public cli_test::CliTest {
  protected:
    // The program started as `tavelin-cli interlace ARGS`.
    pid_t Start(const std::vector<std::string>& args) { return Spawn(Concat({"interlace"}, args)); }
    Outcome Finish(pid_t pid) { return Wait(pid); }
    Outcome Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

    // Frame k of the given size as a BMP file; its pixels tell the frame and position.
    std::string WriteFrame(int k, int width, int height, const std::string& name = "") {
        // Rows are stored bottom-up, so picture row y goes into stored row height-1-y. Each pixel
        // is three bytes in blue, green, red order, so the file's top row is the one Telltale
        // gives for y = 0.
        DibImage* image = DibImage::Create(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb c = Telltale(k, x, y);
                std::uint8_t* p = image->StoredRow(height - 1 - y) + 3 * x;
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            }
        }
        // Without a name the file is frameK.bmp. A name lets a second frame with the same k sit
        // beside it, as "odd.bmp" does.
        const fs::path path = dir_ / (name.empty() ? "frame" + std::to_string(k) + ".bmp" : name);
        // EXPECT rather than ASSERT because the helper returns a value. A failed write is
        // recorded, but the path is still returned.
        EXPECT_TRUE(WriteBmpFile(image->InfoHeader(), image->Pixels(), path.string(), {}));
        DibImage::Free(image);
        return path.string();
    }

    // Frames 0 to count-1, all the same size, returned in the order of k so a command line keeps
    // that order.
    std::vector<std::string> WriteFrames(int count, int width, int height) {
        std::vector<std::string> paths;
        for (int k = 0; k < count; ++k) {
            paths.push_back(WriteFrame(k, width, height));
        }
        return paths;
    }

    // Lists Out() one level deep, with no recursion. An empty result means the run wrote nothing
    // there.
    std::vector<fs::path> OutFiles() const {
        return {fs::directory_iterator(Out()), fs::directory_iterator()};
    }
};

// --- What is written is the engine's print, and the run says what it wrote ----------------------

TEST_F(InterlaceCommandTest, WritesTheEnginesPrintAndReportsItsSize) {
    // Three 40 x 30 frames, a 4:3 picture that sets whichever print side is not given.
    const std::vector<std::string> frames = WriteFrames(3, 40, 30);
    struct Case {
        std::vector<std::string> options;
        InterlaceSettings settings;  // what the options mean
        const char* out;
    };
    // 2 in at 300 dpi is 600 dots. The height follows from the frames: 600 * 30 / 40 = 450 dots,
    // which is 1.5 in. The second case gives 38.1 mm (1.5 in) instead and reaches the same 600 x
    // 450.
    InterlaceSettings plain;
    plain.lpi = 60.12;
    plain.dpiX = plain.dpiY = 300;
    plain.printWidth = 600;   // 2 in
    plain.printHeight = 450;  // from the frames' 4:3
    // Here 5.08 cm (2 in) at 600 dpi across is 1200 dots, and 2 in at 4:3 is 1.5 in, or 450 dots
    // at 300 dpi down. The crop becomes 300 and 150 dots of offset and a 600 x 150 dot part, whose
    // finished size is 1 x 0.5 in, reported as 2.54 x 1.27 cm.
    InterlaceSettings all = plain;
    all.dpiX = 600;
    all.printWidth = 1200;
    all.direction = kLensHorizontal;
    all.reverse = true;
    all.phase = 0.3;
    all.mirror = true;
    all.sampling = Sampling::kBlend;
    all.part = {300, 150, 600, 150};  // 0.5in,0.5in,1in,0.5in at 600 x 300 dpi
    // The expected report gives the finished size in the unit of the size option given. With
    // --crop it describes the cropped part and where it lies in the whole print.
    const Case cases[] = {
        {{"--lpi", "60.12", "--dpi", "300", "--width", "2in"},
         plain,
         "output: 600 x 450 dots\nfinished size: 2 x 1.5 in\nresolution: 300 x 300 dpi\n"},
        {{"--lpi", "60.12", "--dpi", "300", "--height=38.1mm"},
         plain,
         "output: 600 x 450 dots\nfinished size: 50.8 x 38.1 mm\nresolution: 300 x 300 dpi\n"},
        {{"--lpi=60.12", "--dpi", "600x300", "--width", "5.08cm", "--direction", "horizontal",
          "--reverse", "--phase", "0.3", "--mirror", "--sampling", "blend", "--crop",
          "0.5in,12.7mm,1in,0.5in"},
         all,
         "output: 600 x 150 dots (at 300, 150 of the 1200 x 450 dot print)\n"
         "finished size: 2.54 x 1.27 cm\nresolution: 600 x 300 dpi\n"},
    };
    // Each case is written both as PNG and as BMP, and both must hold the same dots.
    for (const char* extension : {".png", ".bmp"}) {
        for (const Case& c : cases) {
            const fs::path output = Out() / (std::string("print") + extension);
            const Outcome run = Run(Concat(Concat({"-o", output.string()}, c.options), frames));
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, c.out);
            // No warning is expected: 300 / 60.12 is about 4.99, so 4 whole dots lie under a lens,
            // which is enough for 3 frames.
            EXPECT_EQ(run.err, "");

            // The same three frames are rebuilt in memory from Telltale, and the engine is run
            // directly on them. Its result is the print the command must have written.
            std::vector<std::unique_ptr<FrameSource>> sources;
            for (int k = 0; k < 3; ++k) {
                sources.push_back(
                    MakeFrame(40, 30, [k](int x, int y) { return Telltale(k, x, y); }));
            }
            const MemoryWriter expected = RunOver(c.settings, sources);
            const DotRect part = WrittenPart(c.settings);
            ImageSlot slot;
            ASSERT_TRUE(slot.LoadImageFile(output.string()));
            ASSERT_EQ(slot.image->Width(), part.width);
            ASSERT_EQ(slot.image->Height(), part.height);
            for (int y = 0; y < part.height; ++y) {
                // The loaded image is stored bottom-up with blue first, so the red of pixel x is
                // at byte 3x+2 of stored row height-1-y.
                const std::uint8_t* row =
                    slot.image->StoredRow(static_cast<int>(part.height) - 1 - y);
                for (int x = 0; x < part.width; ++x) {
                    const Rgb want = expected.At(x, y);
                    ASSERT_TRUE((Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]} == want))
                        << extension << " " << c.out << " at " << x << "," << y;
                }
            }
            // The output is removed so the next case's file is checked fresh.
            fs::remove(output);
        }
    }
}

// A saved job runs as the same command spelt out would; the command line wins over its keys.
TEST_F(InterlaceCommandTest, RunsASavedJobWithTheCommandLineOverIt) {
    // The job lists the frames as 2, 0, 1, so a run that ignored the job's order would give a
    // different print.
    const std::vector<std::string> frames = WriteFrames(3, 40, 30);
    Job job;
    job.frames = {frames[2], frames[0], frames[1]};
    job.exportSettings.lens.lpi = 60.12;
    job.exportSettings.lens.dpiX = job.exportSettings.lens.dpiY = 300;
    job.exportSettings.lens.reverse = true;
    job.exportSettings.width = ProfileLength{2, "in"};
    job.exportSettings.output = (Out() / "job-print.bmp").string();
    const std::string jobPath = (dir_ / "card.tavelin").string();
    std::string error;
    ASSERT_TRUE(SaveJob(jobPath, job, error)) << error;
    // The job's settings spelt out as options, with the frames in the job's order.
    const std::vector<std::string> spelt = {"--lpi",   "60.12", "--dpi",   "300",     "--reverse",
                                            "--width", "2in",   frames[2], frames[0], frames[1]};
    struct Case {
        std::vector<std::string> jobArgs;
        std::vector<std::string> spelt;
        std::string jobOutput;
    };
    // The first case uses the job alone. The second overrides the output and lpi; its --height
    // replaces the job's width, so no --width appears in the spelt run. The third clears the job's
    // reverse with --no-reverse, and its frames replace the job's list.
    const Case cases[] = {
        {{"--job", jobPath}, spelt, "job-print.bmp"},
        {{"--job", jobPath, "-o", (Out() / "other.bmp").string(), "--lpi", "50", "--height", "1in"},
         {"--lpi", "50", "--dpi", "300", "--reverse", "--height", "1in", frames[2], frames[0],
          frames[1]},
         "other.bmp"},
        {{"--job", jobPath, "-o", (Out() / "other.bmp").string(), "--no-reverse", frames[1],
          frames[0]},
         {"--lpi", "60.12", "--dpi", "300", "--width", "2in", frames[1], frames[0]},
         "other.bmp"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.jobArgs);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The job's output is read and removed before the direct run, so the two files are
        // compared byte for byte.
        const std::string fromJob = ReadText(Out() / c.jobOutput);
        fs::remove(Out() / c.jobOutput);
        const Outcome direct = Run(Concat({"-o", (Out() / "direct.bmp").string()}, c.spelt));
        ASSERT_EQ(direct.exitCode, 0) << direct.err;
        EXPECT_EQ(run.out, direct.out);
        // Guards against both files being empty and comparing equal.
        EXPECT_FALSE(fromJob.empty());
        EXPECT_TRUE(fromJob == ReadText(Out() / "direct.bmp")) << c.jobOutput;
        fs::remove(Out() / "direct.bmp");
    }

    // A frame that moved is named (exit 1); a bad line names the job's file and line (exit 2).
    fs::rename(frames[0], dir_ / "moved.bmp");
    // The job still names the moved frame. The run fails with status 1, and stderr begins with
    // that frame's path.
    Outcome run = Run({"--job", jobPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind(frames[0] + ": cannot be loaded: ", 0), 0u) << run.err;
    WriteText(jobPath, "# tavelin job 1\nframe = a.bmp\nphase = 2\n");
    run = Run({"--job", jobPath, "-o", (Out() / "x.bmp").string(), "--width", "1in"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(jobPath + ":3: phase: '2'"), std::string::npos) << run.err;
    // Neither x.bmp nor any earlier output may be present.
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(InterlaceCommandTest, WarnsWhenALensHasFewerDotsThanFrames) {
    // Five frames: at 75 lpi and 300 dpi each lens gets 4 dots, one too few.
    const std::vector<std::string> frames = WriteFrames(5, 20, 10);
    const fs::path output = Out() / "print.bmp";
    // 300 / 75 = 4 dots under a lens for 5 frames.
    const Outcome run = Run(
        Concat({"-o", output.string(), "--lpi", "75", "--dpi", "300", "--width", "1in"}, frames));
    // The warning does not stop the run: it succeeds and writes the print.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at most 4 frames"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(output));
    // Enough dots: no warning.
    const Outcome quiet = Run(
        Concat({"-o", output.string(), "--lpi", "60", "--dpi", "300", "--width", "1in"}, frames));
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// Frame k as a TIFF file as a camera or renderer might write it: `bits` per sample, in strips or
// tiles, and stored turned half way with the Orientation tag saying so.
void WriteTiffFrame(const std::string& path, int k, int width, int height, int bits, bool tiled,
                    bool turned) {
    // The file is written strip by strip or tile by tile, each block filled in memory first.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // BOTRIGHT records that the stored picture is turned half way, so a reader that honours the
    // tag sees it upright.
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, turned ? ORIENTATION_BOTRIGHT : ORIENTATION_TOPLEFT);
    // A block is a 16 x 16 tile, or one full row in strip mode. In strip mode rows are still
    // written one scanline at a time, and libtiff groups them into strips of 7.
    const int side = tiled ? 16 : 1;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7u);
    }
    // One or two bytes per sample.
    const int bytes = bits / 8;
    for (int ty = 0; ty < height; ty += side) {
        for (int tx = 0; tx < width; tx += (tiled ? side : width)) {
            const int w = tiled ? side : width;
            // Every tile buffer is full size. At 40 x 30 the tiles at x = 32 and y = 16 run past
            // the picture, and their unused part stays zero.
            std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * side * 3 * bytes);
            // Both loops stop at the picture's edge, so partial edge tiles only fill their inside
            // part.
            for (int y = 0; y < side && ty + y < height; ++y) {
                for (int x = 0; x < w && tx + x < width; ++x) {
                    // The stored pixel (sx, sy) shows at (width-1-sx, height-1-sy) when turned.
                    const int ux = turned ? width - 1 - (tx + x) : tx + x;
                    const int uy = turned ? height - 1 - (ty + y) : ty + y;
                    const Rgb c = Telltale(k, ux, uy);
                    const std::uint8_t v[3] = {c.r, c.g, c.b};
                    for (int s = 0; s < 3; ++s) {
                        const std::size_t at = ((static_cast<std::size_t>(y) * w + x) * 3 + s);
                        if (bits == 16) {
                            // Multiplying by 257 spreads 0 to 255 over 0 to 65535 (255 * 257 =
                            // 65535), so scaling back gives the same 8-bit value. The sample is
                            // copied in host byte order, the order libtiff takes its buffers in.
                            const std::uint16_t wide = static_cast<std::uint16_t>(v[s] * 257);
                            std::memcpy(&block[2 * at], &wide, 2);
                        } else {
                            block[at] = v[s];
                        }
                    }
                }
            }
            // TIFFWriteTile returns -1 on failure; TIFFWriteScanline returns 1 on success.
            const bool ok =
                tiled
                    ? TIFFWriteTile(tiff, block.data(), static_cast<std::uint32_t>(tx),
                                    static_cast<std::uint32_t>(ty), 0, 0) >= 0
                    : TIFFWriteScanline(tiff, block.data(), static_cast<std::uint32_t>(ty), 0) == 1;
            ASSERT_TRUE(ok);
        }
    }
    // Closing completes the file; the command reads it only after this.
    TIFFClose(tiff);
}

TEST_F(InterlaceCommandTest, TiffFramesGiveTheSamePrintAsTheSameFramesInBmp) {
    const std::vector<std::string> bmpFrames = WriteFrames(3, 40, 30);
    std::vector<std::string> tiffFrames;
    // Each frame uses a different layout: 8-bit strips, 16-bit tiles, and 8-bit stored turned. One
    // run therefore reads all three.
    const struct {
        int bits;
        bool tiled;
        bool turned;
    } layouts[] = {{8, false, false}, {16, true, false}, {8, false, true}};
    for (int k = 0; k < 3; ++k) {
        tiffFrames.push_back((dir_ / ("frame" + std::to_string(k) + ".tif")).string());
        WriteTiffFrame(tiffFrames.back(), k, 40, 30, layouts[k].bits, layouts[k].tiled,
                       layouts[k].turned);
    }
    // Blend with a phase, so any difference in a frame's pixels changes the mixed dots.
    const std::vector<std::string> job = {"--lpi", "60.12",   "--dpi", "300",        "--width",
                                          "2in",   "--phase", "0.3",   "--sampling", "blend"};
    const fs::path fromBmp = Out() / "from-bmp.bmp";
    const fs::path fromTiff = Out() / "from-tiff.bmp";
    const Outcome bmpRun = Run(Concat(Concat({"-o", fromBmp.string()}, job), bmpFrames));
    ASSERT_EQ(bmpRun.exitCode, 0) << bmpRun.err;
    const Outcome tiffRun = Run(Concat(Concat({"-o", fromTiff.string()}, job), tiffFrames));
    ASSERT_EQ(tiffRun.exitCode, 0) << tiffRun.err;
    EXPECT_EQ(tiffRun.err, "");
    EXPECT_EQ(tiffRun.out, bmpRun.out);
    // Both outputs are BMP, so equal bytes mean equal prints.
    EXPECT_EQ(ReadText(fromTiff), ReadText(fromBmp));
}

// --- Bad usage: status 2, the reason, and nothing written ----------------------------------------

TEST_F(InterlaceCommandTest, BadUsageExitsWith2NamingTheProblem) {
    const std::vector<std::string> frames = WriteFrames(2, 16, 12);
    // 16 x 13, one row taller than the other frames, so it does not match them.
    const std::string odd = WriteFrame(2, 16, 13, "odd.bmp");
    const std::string out = (Out() / "print.png").string();
    const std::vector<std::string> job = {"--lpi", "60", "--dpi", "300", "--width", "1in"};
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Each case lacks or spoils exactly one thing, and named is text stderr must contain. The
    // out-of-range cases: lpi 0 and 1000.01, dpi 0 and 9601, "720x" and 72.5, a height "3" with no
    // unit, phase 1 and -0.2. A crop of 0.5in + 0.6in ends past the 1 in print.
    const std::vector<Case> cases = {
        {Concat({"--lpi", "60", "--dpi", "300", "--width", "1in"}, frames), "-o"},
        {Concat({"-o", out, "--dpi", "300", "--width", "1in"}, frames), "--lpi"},
        {Concat({"-o", out, "--lpi", "60", "--width", "1in"}, frames), "--dpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "300"}, frames), "--width or --height"},
        {Concat({"-o", out}, job), "no frames"},
        {Concat(Concat({"-o", out, "--lpi", "0"}, {"--dpi", "300", "--width", "1in"}), frames),
         "--lpi"},
        {Concat({"-o", out, "--lpi", "1000.01", "--dpi", "300", "--width", "1in"}, frames),
         "--lpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "0", "--width", "1in"}, frames), "--dpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "9601", "--width", "1in"}, frames), "--dpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "720x", "--width", "1in"}, frames), "--dpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "72.5", "--width", "1in"}, frames), "--dpi"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "300", "--width", "0in"}, frames), "--width"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "300", "--height", "3"}, frames), "--height"},
        {Concat(Concat({"-o", out, "--phase", "1"}, job), frames), "--phase"},
        {Concat(Concat({"-o", out, "--phase", "-0.2"}, job), frames), "--phase"},
        {Concat(Concat({"-o", out, "--direction", "diagonal"}, job), frames), "--direction"},
        {Concat(Concat({"-o", out, "--sampling", "cubic"}, job), frames), "--sampling"},
        {Concat(Concat({"-o", out, "--crop", "0,0,1in"}, job), frames), "--crop"},
        {Concat(Concat({"-o", out, "--crop", "0,0,0in,1in"}, job), frames), "--crop"},
        {Concat(Concat({"-o", out, "--crop", "-1in,0,1in,1in"}, job), frames), "--crop"},
        {Concat(Concat({"-o", out, "--crop", "0.5in,0,0.6in,0.5in"}, job), frames), "--crop"},
        {Concat(Concat({"-o", out, "--format", "gif"}, job), frames), "--format"},
        {Concat(Concat({"-o", (Out() / "print.gif").string()}, job), frames), "print.gif"},
        {Concat(Concat({"-o", out, "--compression", "lzw"}, job), frames), "--compression"},
        {Concat(Concat({"-o", out, "--format", "tiff", "--compression", "zip"}, job), frames),
         "--compression"},
        {Concat(Concat({"-o", out, "--quality", "90"}, job), frames), "--quality"},
        {Concat(Concat({"-o", out, "--format", "jpeg", "--quality", "0"}, job), frames),
         "--quality"},
        {Concat(Concat({"-o", out, "--max-pixels", "0"}, job), frames), "--max-pixels"},
        {Concat(Concat({"-o", out, "--mirror=yes"}, job), frames), "--mirror"},
        {Concat(Concat({"-o", out}, job), {frames[0], frames[1], odd}), odd},
        // Under one dot, and beyond what the engine takes on a side.
        {Concat({"-o", out, "--lpi", "60", "--dpi", "1", "--width", "0.4in"}, frames), "one dot"},
        {Concat({"-o", out, "--lpi", "60", "--dpi", "9600", "--width", "200in"}, frames),
         "1000000"},
        // 100 in at 720 dpi: 72,000 dots, more than a JPEG can hold.
        {Concat({"-o", (Out() / "print.jpg").string(), "--lpi", "60", "--dpi", "720", "--width",
                 "100in"},
                frames),
         "JPEG"},
    };
    // Every refusal gives status 2, the reason, the usage line, nothing on stdout, and no file in
    // Out().
    for (const Case& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.named << "\n" << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: tavelin-cli"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(OutFiles().empty()) << c.named;
    }
}

TEST_F(InterlaceCommandTest, HelpExitsWith0) {
    const Outcome run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Help goes to stdout with status 0, unlike the usage text shown on errors.
    EXPECT_NE(run.out.find("tavelin-cli interlace -o OUT --lpi L --dpi D[xD]"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("--max-pixels N"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

// --- Failures: status 1, the reason, no output, an existing one untouched ------------------------

TEST_F(InterlaceCommandTest, FramesThatCannotBeLoadedExitWith1) {
    // notes.bmp has an image extension but holds text. missing.png does not exist. The output
    // already exists, to show that a failed run leaves it alone.
    const std::vector<std::string> frames = WriteFrames(2, 16, 12);
    const fs::path text = dir_ / "notes.bmp";
    std::ofstream(text) << "not an image";
    const std::string missing = (dir_ / "missing.png").string();
    const fs::path output = Out() / "print.png";
    std::ofstream(output) << "an earlier print";
    const std::vector<std::string> job = {"-o",    output.string(), "--lpi",   "60",
                                          "--dpi", "300",           "--width", "1in"};
    struct Case {
        std::vector<std::string> args;
        std::string err;  // how it begins
    };
    // A missing frame in the middle is the one named. A directory given as a frame is also
    // refused. With --max-pixels 191, a 16 x 12 frame's 192 pixels are one too many.
    const Case cases[] = {
        {Concat(job, {frames[0], missing, frames[1]}), missing + ": cannot be loaded: "},
        {Concat(job, {frames[0], text.string()}), text.string() + ": cannot be loaded: "},
        {Concat(job, {dir_.string()}), dir_.string() + ": cannot be loaded: "},
        // 16 x 12 = 192 pixels a frame.
        {Concat(Concat(job, {"--max-pixels", "191"}), frames), frames[0] + ": cannot be loaded: "},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        // The earlier output is unchanged, and it is still the only file in Out().
        EXPECT_EQ(ReadText(output), "an earlier print");
        EXPECT_EQ(OutFiles().size(), 1u);
    }
    // 192 is accepted, so the limit itself is allowed.
    const Outcome fits = Run(Concat(Concat(job, {"--max-pixels", "192"}), frames));
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
}

TEST_F(InterlaceCommandTest, OutputThatCannotBeWrittenExitsWith1) {
    const std::vector<std::string> frames = WriteFrames(2, 16, 12);
    // Two outputs that cannot be created: one in a folder that does not exist, and one whose path
    // is an existing directory. create_directory makes "dir.png" on each pass and returns false
    // once it already exists.
    for (const fs::path& output : {Out() / "no-such-folder" / "print.png", Out() / "dir.png"}) {
        fs::create_directory(Out() / "dir.png");
        const Outcome run = Run(Concat(
            {"-o", output.string(), "--lpi", "60", "--dpi", "300", "--width", "1in"}, frames));
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_EQ(run.err.rfind(output.string() + ": cannot be written", 0), 0u) << run.err;
    }
}

// A termination signal cancels the run: the process ends by that signal and leaves no temporary
// file, and either no output or, when the signal came while the file was being completed, the
// whole output.
TEST_F(InterlaceCommandTest, TerminationLeavesNothingBehind) {
    // 8 in at 720 dpi is 5760 dots, and 5760 * 600 / 800 = 4320 dots down. That print is large
    // enough that the signal usually lands while the run is working.
    const std::vector<std::string> frames = WriteFrames(4, 800, 600);
    for (int signal : {SIGTERM, SIGINT}) {
        const fs::path output = Out() / "print.bmp";
        const pid_t pid = Start(Concat(
            {"-o", output.string(), "--lpi", "60.12", "--dpi", "720", "--width", "8in"}, frames));
        // The signal may come before or after the run ends, so both a normal finish and death by
        // the signal are accepted.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        const Outcome run = Finish(pid);
        EXPECT_TRUE(run.exitCode == 0 || run.signal == signal) << run.exitCode << " " << run.err;
        // An output that exists must be whole: it must load, at the full 5760 x 4320.
        if (fs::exists(output)) {
            ImageSlot slot;
            ASSERT_TRUE(slot.LoadImageFile(output.string())) << "incomplete output";
            EXPECT_EQ(slot.image->Width(), 5760);
            EXPECT_EQ(slot.image->Height(), 4320);
            fs::remove(output);
        }
        // After the output is removed, anything else in Out(), such as a temporary file, is a
        // failure.
        for (const fs::path& left : OutFiles()) {
            ADD_FAILURE() << "left behind: " << left;
        }
        // Records which way the race went, for reading in the test report.
        RecordProperty(signal == SIGTERM ? "sigterm_outcome" : "sigint_outcome",
                       run.exitCode == 0 ? "finished first" : "ended by the signal");
    }
}

}  // namespace
