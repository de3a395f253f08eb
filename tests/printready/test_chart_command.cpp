// The calibration kit from the command line, run as a print maker runs it: `chart pitch` and
// `chart order` write what the engine draws, the order chart is exactly what `interlace` makes of
// its frames, `--margin`, `--bleed` and `--profile` on `interlace`, the help texts, and every
// refusal exits 2 with nothing written.
#include <gtest/gtest.h>

#include "printready/charts/order_chart.h"
#include "printready/charts/pitch_chart.h"
#include "printready_fixtures.h"
#include "tests/support/cli_test_support.h"
#include "writer_fixtures.h"

namespace {

using namespace printready;
using cli_test::Concat;
using cli_test::RunResult;
using printready_test::MemoryWriter;
namespace fs = std::filesystem;

// Fixture for running the command-line program through Run and checking what it prints and what it
// leaves in the Out() folder; frames, profiles and other inputs are kept outside Out(), so Out()
// holds only what a command wrote.
class ChartCommandTest : public cli_test::CliTest {
  protected:
    // Lists only the top level of Out(), since directory_iterator does not recurse. The refusal
    // and help tests expect it empty, so any file a refused command leaves behind, even a partial
    // one, shows up here.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Out())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Frame k of the order chart as a PNG file of the print's size, as a renderer would save it.
    std::string SaveOrderFrame(int k, const InterlaceSettings& print) {
        // Rows come from the chart frame top to bottom in RGB order, but the DIB keeps its rows
        // bottom-up in BGR order. So row y goes to stored row height-1-y, and bytes 0 and 2 of
        // each pixel swap. For example, with height 150, row 0 lands in stored row 149.
        const auto frame = OrderChartFrame(k, print);
        const int width = frame->Width();
        const int height = frame->Height();
        cli_test::DibPtr image(DibImage::Create(width, height));
        std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // A failed read is recorded but the loop goes on, so the saved frame may hold a stale
            // row; the failure still fails the test.
            EXPECT_TRUE(frame->ReadRows(rgb.data(), 1));
            std::uint8_t* row = image->StoredRow(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                row[3 * x] = rgb[3 * x + 2];
                row[3 * x + 1] = rgb[3 * x + 1];
                row[3 * x + 2] = rgb[3 * x];
            }
        }
        // Saved as order0.png to order4.png in the frames folder, outside Out().
        const fs::path path = Frames() / ("order" + std::to_string(k) + ".png");
        EXPECT_TRUE(cli_test::WriteImage(cli_test::Kind::kPng, *image, path));
        return path.string();
    }

    // Always the same path, so a second profile in one test replaces the first.
    fs::path WriteProfile(const std::string& text) {
        const fs::path path = dir_ / "sheet.profile";
        cli_test::WriteText(path, text);
        return path;
    }
};

// Records a failure naming the path when the file does not decode, but still returns the result,
// so callers go on to compare its fields.
writer_fixtures::Decoded ReadPng(const fs::path& path) {
    writer_fixtures::Decoded d = writer_fixtures::ReadPng(path.string());
    EXPECT_TRUE(d.ok) << path;
    return d;
}

// Each help text must exit 0, print nothing on stderr and mention every listed phrase. The third
// case puts --help after -o, and it still wins.
TEST_F(ChartCommandTest, HelpTextsExitWith0) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{"chart", "--help"}, {"chart pitch -o OUT", "chart order -o OUT", "--profile FILE"}},
        {{"chart", "pitch", "--help"}, {"--from A, --to B", "--step S", "--margin SIZE"}},
        {{"chart", "order", "-o", "x.png", "--help"}, {"--frames N", "--phase P"}},
        {{"interlace", "--help"},
         {"--margin SIZE", "--bleed SIZE", "--profile FILE", "--no-reverse", "--no-mirror"}},
        {{"--help"}, {"tavelin-cli chart pitch", "tavelin-cli chart order"}},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0];
        EXPECT_EQ(run.err, "");
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(run.out.find(mention), std::string::npos) << mention << " in\n" << run.out;
        }
    }
    EXPECT_TRUE(OutFiles().empty());
}

// The settings the engine is given directly. 2 in at 300 dpi is 600 dots, and 60 mm is 60/25.4*300
// = 708.7, or 709 dots. The margin is 5 mm in inches, which is 59 dots, so the file is 600+2*59 =
// 718 by 709+2*59 = 827. The range 74.8 to 75.2 in steps of 0.05 gives 9 bands.
TEST_F(ChartCommandTest, PitchChartIsTheEnginesChartWithItsResolution) {
    PitchChartSettings chart;
    chart.from = 74.8;
    chart.to = 75.2;
    chart.step = 0.05;
    chart.dpi = 300;
    chart.width = 600;   // 2in
    chart.height = 709;  // 60mm
    chart.marginInches = 5 / 25.4;
    const fs::path output = Out() / "pitch.png";
    const std::vector<std::string> args = {
        "chart",   "pitch", "-o",       output.string(), "--dpi",    "300",
        "--from",  "74.8",  "--to",     "75.2",          "--step",   "0.05",
        "--width", "2in",   "--height", "60mm",          "--margin", "5mm"};
    const RunResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "output: 718 x 827 dots (the 600 x 709 dot print in a margin of 5 mm)\n"
              "finished size: 2 x 2.363 in\nresolution: 300 x 300 dpi\n"
              "bands: 9 of 65 dots, 74.80 to 75.20 LPI in steps of 0.05\n");
    const writer_fixtures::Decoded file = ReadPng(output);
    // Sized to the margined width, 718 here, so the expected bytes line up row for row with the
    // decoded file.
    MemoryWriter expected(PitchChartMargin(chart).Width());
    ASSERT_EQ(WritePitchChart(chart, expected).status, InterlaceResult::Status::kDone);
    EXPECT_EQ(file.width, 718);
    EXPECT_EQ(file.height, 827);
    EXPECT_TRUE(file.rgb == expected.bytes);
    // 300 dots per inch over 0.0254 metres per inch is 11811.02, so 11811 dots per metre.
    EXPECT_EQ(file.perMetreX, 11811u);  // 300 dpi
    // The same command, the same bytes.
    const std::string first = cli_test::ReadText(output);
    ASSERT_EQ(Run(args).exitCode, 0);
    EXPECT_TRUE(cli_test::ReadText(output) == first);
}

// The order chart is exactly what `interlace` makes of the chart's frames saved as files, with
// the same settings, margin and bleed.
TEST_F(ChartCommandTest, OrderChartIsWhatInterlaceMakesOfItsFrames) {
    // The five frames are made once at 240 x 150 dots with these settings and reused for all three
    // settings sets below.
    InterlaceSettings print;
    print.dpiX = 300;
    print.dpiY = 300;
    print.printWidth = 240;   // 0.8in
    print.printHeight = 150;  // 0.5in
    std::vector<std::string> frames;
    for (int k = 0; k < 5; ++k) {
        frames.push_back(SaveOrderFrame(k, print));
    }
    const std::vector<std::vector<std::string>> settings = {
        {"--lpi", "41.3", "--dpi", "300", "--phase", "0.3"},
        {"--lpi", "41.3", "--dpi", "300", "--reverse", "--mirror", "--sampling", "blend"},
        {"--lpi", "60", "--dpi", "300", "--direction", "horizontal", "--margin", "6mm", "--bleed",
         "2mm"},
    };
    const std::vector<std::string> size = {"--width", "0.8in", "--height", "0.5in"};
    for (const std::vector<std::string>& s : settings) {
        // This `print` is an output path and hides the settings variable of the same name above.
        const fs::path chart = Out() / "chart.png";
        const fs::path print = Out() / "print.png";
        const RunResult charted =
            Run(Concat(Concat({"chart", "order", "-o", chart.string(), "--frames", "5"}, s), size));
        ASSERT_EQ(charted.exitCode, 0) << charted.err;
        EXPECT_NE(charted.out.find("frames: 5\n"), std::string::npos) << charted.out;
        const RunResult interlaced =
            Run(Concat(Concat(Concat({"interlace", "-o", print.string()}, s), size), frames));
        ASSERT_EQ(interlaced.exitCode, 0) << interlaced.err;
        const writer_fixtures::Decoded a = ReadPng(chart);
        const writer_fixtures::Decoded b = ReadPng(print);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        // On failure the first and last words of the settings set show which case failed.
        EXPECT_TRUE(a.rgb == b.rgb) << s[0] << " " << s.back();
    }
}

// Two 30 x 20 frames printed 1 in wide at 300 dpi give 300 x 200 dots, the height following the
// frames' 3:2 shape.
TEST_F(ChartCommandTest, MarginZeroIsNoMarginAndTheSummarySaysTheMargin) {
    const std::vector<std::string> frames =
        WriteFrames({{cli_test::Kind::kBmp, 30, 20}, {cli_test::Kind::kBmp, 30, 20}});
    const std::vector<std::string> job = {"--lpi", "50", "--dpi", "300", "--width", "1in"};
    // Returns the run and its output path together, so the cases below can compare both what was
    // printed and the file.
    const auto run = [&](const std::string& name, std::vector<std::string> extra) {
        const fs::path out = Out() / name;
        return std::pair{
            Run(Concat(Concat(Concat({"interlace", "-o", out.string()}, job), extra), frames)),
            out};
    };
    const auto [plain, plainPath] = run("plain.png", {});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Three spellings of zero must print the same summary and write the same bytes as no --margin
    // at all. The same zero.png is overwritten each time.
    for (const char* zero : {"0", "0mm", "0in"}) {
        const auto [zeroRun, zeroPath] = run("zero.png", {"--margin", zero});
        ASSERT_EQ(zeroRun.exitCode, 0) << zeroRun.err;
        EXPECT_EQ(zeroRun.out, plain.out);
        EXPECT_TRUE(cli_test::ReadText(zeroPath) == cli_test::ReadText(plainPath)) << zero;
    }
    // A 4 mm margin is 47.2, so 47 dots a side: 300+94 = 394 and 200+94 = 294. The bleed leaves
    // the output size as it is, and the finished size stays the print's 300 x 200 dots, 1 x 0.667
    // in.
    const auto [framed, framedPath] = run("framed.png", {"--margin", "4mm", "--bleed", "1mm"});
    ASSERT_EQ(framed.exitCode, 0) << framed.err;
    EXPECT_EQ(framed.out,
              "output: 394 x 294 dots (the 300 x 200 dot print in a margin of 4 mm, bled 1 mm)\n"
              "finished size: 1 x 0.667 in\nresolution: 300 x 300 dpi\n");
}

// Options given on the command line win over the profile's keys; --no-reverse and --no-mirror
// switch a profile's true off; the rest comes from the profile.
TEST_F(ChartCommandTest, CommandLineOptionsWinOverTheProfile) {
    const std::vector<std::string> frames = WriteFrames({{cli_test::Kind::kPng, 30, 20},
                                                         {cli_test::Kind::kPng, 30, 20},
                                                         {cli_test::Kind::kPng, 30, 20}});
    // Line one is a # comment; the rest are key = value lines. The dpi has different x and y
    // values, so the two axes are kept apart.
    const fs::path profile = WriteProfile(
        "# sheet A on printer B\nlpi = 40.5\ndpi = 300x150\ndirection = vertical\n"
        "phase = 0.3\nreverse = true\nmirror = true\nsampling = blend\nmargin = 4mm\n"
        "bleed = 1mm\n");
    struct Case {
        std::vector<std::string> withProfile;
        std::vector<std::string> spelledOut;
    };
    const std::vector<std::string> all = {"--lpi",   "40.5", "--dpi",      "300x150",
                                          "--phase", "0.3",  "--sampling", "blend"};
    // Each case pairs flags given with the profile against the full spelled-out equivalent without
    // it. No case spells out --direction, so they pass only if leaving it out gives the same as
    // the profile's vertical. The second case also sets --bleed 0 along with --margin 0, since a
    // bleed without a margin is refused. The third keeps the profile's 4 mm margin but drops its
    // bleed.
    const Case cases[] = {
        {{}, Concat(all, {"--reverse", "--mirror", "--margin", "4mm", "--bleed", "1mm"})},
        {{"--no-reverse", "--no-mirror", "--lpi", "45", "--margin", "0", "--bleed", "0"},
         {"--lpi", "45", "--dpi", "300x150", "--phase", "0.3", "--sampling", "blend"}},
        {{"--phase", "0", "--sampling", "nearest", "--bleed", "0"},
         {"--lpi", "40.5", "--dpi", "300x150", "--reverse", "--mirror", "--margin", "4mm"}},
    };
    for (const Case& c : cases) {
        const fs::path a = Out() / "profiled.png";
        const fs::path b = Out() / "spelled.png";
        const std::vector<std::string> size = {"--width", "1in"};
        const RunResult profiled =
            Run(Concat(Concat(Concat({"interlace", "-o", a.string(), "--profile", profile.string()},
                                     c.withProfile),
                              size),
                       frames));
        ASSERT_EQ(profiled.exitCode, 0) << profiled.err;
        const RunResult spelled = Run(
            Concat(Concat(Concat({"interlace", "-o", b.string()}, c.spelledOut), size), frames));
        ASSERT_EQ(spelled.exitCode, 0) << spelled.err;
        EXPECT_EQ(profiled.out, spelled.out);
        // The size of the profile-side flags, 0, 8 or 6, tells the cases apart.
        EXPECT_TRUE(ReadPng(a).rgb == ReadPng(b).rgb) << c.withProfile.size();
    }
    // The order chart takes the same profile.
    const RunResult chart =
        Run({"chart", "order", "-o", (Out() / "order.png").string(), "--frames", "3", "--profile",
             profile.string(), "--width", "1in", "--height", "0.5in"});
    EXPECT_EQ(chart.exitCode, 0) << chart.err;
    EXPECT_NE(chart.out.find("margin of 4 mm, bled 1 mm"), std::string::npos) << chart.out;
}

// Every case must exit 2, name the listed text and print the usage line on stderr, print nothing
// on stdout and leave Out() empty.
TEST_F(ChartCommandTest, RefusalsExitWith2AndWriteNothing) {
    const std::vector<std::string> frames =
        WriteFrames({{cli_test::Kind::kBmp, 30, 20}, {cli_test::Kind::kBmp, 30, 20}});
    const fs::path badProfile = dir_ / "bad.profile";
    // The bad value is on the third line, which the expected message below names as :3:.
    cli_test::WriteText(badProfile, "lpi = 60\ndpi = 300\nmirror = maybe\n");
    const fs::path bleedProfile = dir_ / "bleed.profile";
    // The blank third line still counts, so bleed is reported at :4:.
    cli_test::WriteText(bleedProfile, "lpi = 60\ndpi = 300\n\nbleed = 5mm\n");
    const std::string png = (Out() / "out.png").string();
    const std::vector<std::string> pitch = {"chart", "pitch", "-o", png, "--dpi", "300"};
    const std::vector<std::string> range = {"--from", "74.8", "--to", "75.2", "--step", "0.05"};
    const std::vector<std::string> size = {"--width", "60mm", "--height", "60mm"};
    const std::vector<std::string> order = {"chart", "order", "-o", png, "--frames", "4"};
    const std::vector<std::string> lens = {"--lpi", "60", "--dpi", "300"};
    const std::vector<std::string> interlace =
        Concat({"interlace", "-o", png, "--lpi", "60", "--dpi", "300", "--width", "1in"}, frames);
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Among the cases: 50 to 70 in steps of 0.1 is 201 bands and must be refused naming 200. 70 to
    // 75 gives 51 bands across 60 mm. Margins of 2 mm and 2.9 mm are refused, while 4 to 6 mm pass
    // in other tests. A frame count of 1 or 17 is refused, while 3 to 5 pass elsewhere. A bleed or
    // a unitless margin without a valid margin, a margin together with --crop, and a value given
    // to --no-mirror are all refused.
    const std::vector<Case> cases = {
        {{"chart"}, "pitch or order"},
        {{"chart", "zigzag"}, "zigzag"},
        {Concat(pitch, size), "--from, --to and --step"},
        {Concat(Concat(pitch, range), {"--width", "60mm"}), "--height"},
        {Concat(Concat(pitch, size), {"--from", "75", "--to", "76", "--step", "0"}), "step"},
        {Concat(Concat(pitch, size), {"--from", "75", "--to", "75", "--step", "0.1"}), "start"},
        {Concat(Concat(pitch, size), {"--from", "50", "--to", "70", "--step", "0.1"}), "200"},
        {Concat(Concat(pitch, size), {"--from", "70", "--to", "75", "--step", "0.1"}), "3 mm"},
        {Concat(Concat(pitch, size), {"--from", "999", "--to", "1001", "--step", "1"}), "1000"},
        {Concat(Concat(Concat(pitch, range), size), {"--margin", "2mm"}), "--margin"},
        {Concat(Concat({"chart", "pitch", "-o", png, "--dpi", "720x360"}, range), size), "--dpi"},
        {Concat(Concat(Concat(pitch, range), size), {frames[0]}), "no frames"},
        {Concat(Concat(order, lens), {"--width", "1in"}), "--height"},
        {Concat(Concat({"chart", "order", "-o", png, "--frames", "1"}, lens), size), "--frames"},
        {Concat(Concat({"chart", "order", "-o", png, "--frames", "17"}, lens), size), "--frames"},
        {Concat(Concat(order, {"--dpi", "300"}), size), "--lpi"},
        {Concat(Concat(Concat(order, lens), size), {"--margin", "2.9mm"}), "--margin"},
        {Concat(Concat(Concat(order, lens), size), {"--margin", "8mm", "--bleed", "5.5mm"}),
         "--bleed"},
        {Concat(Concat(order, size), {"--profile", badProfile.string()}),
         badProfile.string() + ":3: mirror: 'maybe'"},
        {Concat(Concat(order, size), {"--profile", (dir_ / "none.profile").string()}),
         (dir_ / "none.profile").string() + ": cannot be read"},
        {Concat(Concat(order, size), {"--profile", bleedProfile.string(), "--margin", "7mm"}),
         bleedProfile.string() + ":4: bleed: '5 mm' with a margin of '7 mm'"},
        {Concat(interlace, {"--margin", "2mm"}), "--margin"},
        {Concat(interlace, {"--margin", "8"}), "--margin"},
        {Concat(interlace, {"--bleed", "1mm"}), "--bleed"},
        {Concat(interlace, {"--margin", "5mm", "--crop", "0,0,0.5in,0.5in"}), "--crop"},
        {Concat(interlace, {"--no-mirror=yes"}), "--no-mirror"},
        {Concat(interlace, {"--profile", badProfile.string()}), ":3: mirror"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.named << "\n" << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: tavelin-cli"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(OutFiles().empty()) << c.named;
    }
}

// A profile's margin is left out of a test piece cut with --crop, and said so.
TEST_F(ChartCommandTest, ACropLeavesOutTheProfilesMargin) {
    // Unlike a --margin flag given with --crop, which is refused above, a margin that comes from
    // the profile is dropped with a warning.
    const std::vector<std::string> frames =
        WriteFrames({{cli_test::Kind::kBmp, 30, 20}, {cli_test::Kind::kBmp, 30, 20}});
    const fs::path profile = WriteProfile("lpi = 60\ndpi = 300\nmargin = 5mm\n");
    const RunResult run =
        Run(Concat({"interlace", "-o", (Out() / "piece.png").string(), "--profile",
                    profile.string(), "--width", "1in", "--crop", "0,0,0.5in,0.5in"},
                   frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("left out of a --crop part"), std::string::npos) << run.err;
    // 0.5 in at 300 dpi is 150 dots. A 5 mm margin would have added 59 dots a side, giving 268.
    EXPECT_EQ(ReadPng(Out() / "piece.png").width, 150);
}

// The arguments are valid, so this is not a refusal. The failure comes only when the file is
// written, and it exits 1 rather than 2.
TEST_F(ChartCommandTest, AChartThatCannotBeWrittenExitsWith1) {
    const fs::path output = Out() / "no-such-folder" / "pitch.png";
    const RunResult run =
        Run({"chart", "pitch", "-o", output.string(), "--dpi", "300", "--from", "74", "--to", "75",
             "--step", "0.5", "--width", "60mm", "--height", "60mm"});
    EXPECT_EQ(run.exitCode, 1);
    // An rfind from position 0 returns 0 only when stderr begins with the path and the message.
    EXPECT_EQ(run.err.rfind(output.string() + ": cannot be written", 0), 0u) << run.err;
}

}  // namespace
