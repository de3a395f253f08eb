// tavelin-cli run as a user runs it: the built program started with an argument vector (no
// shell), on real files in a private temporary directory, its exit status, its output and the
// files it leaves checked afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/device_context.h"
#include "document/tavelin_doc.h"
#include "image/image_slot.h"
#include "tests/support/cli_test_support.h"

namespace {

using namespace cli_test;

// Assembles four bytes starting at `at`, least significant first, as BMP headers store them. Each
// char goes through unsigned char so that bytes of 0x80 and above are not sign-extended into the
// upper bits. There is no bounds check, so callers check the file's size first.
std::uint32_t LE32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Same assembly with the most significant byte first, the order of PNG chunk fields.
std::uint32_t BE32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Two big-endian bytes, the width of JPEG markers and JFIF densities. The result is widened to 32
// bits so it compares directly with Stored's fields.
std::uint32_t BE16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1]));
}

// The resolution fields as stored: BMP biX/YPelsPerMeter, PNG pHYs (unit 1), JPEG JFIF density
// (unit 2). Nothing when the file records none.
struct Stored {
    // Horizontal value as read from the file, with no conversion between units.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    // -1 until a format fills it in. BMP has no unit byte, so StoredResolution sets 0 for it, and
    // the test expects that 0.
    int unit = -1;
};

// Returns nothing when the bytes do not start like the given format, or when a PNG reaches its
// image data or its end without a pHYs chunk.
std::optional<Stored> StoredResolution(Kind kind, const std::string& file) {
    if (kind == Kind::kBmp) {
        // 54 bytes are the 14-byte file header plus the 40-byte info header, which hold both
        // resolution fields at offsets 38 and 42.
        if (file.size() < 54 || file.compare(0, 2, "BM") != 0) {
            return std::nullopt;
        }
        return Stored{LE32(file, 38), LE32(file, 42), 0};
    }
    if (kind == Kind::kPng) {
        // Walks the chunks after the 8-byte signature. The condition keeps each chunk's length and
        // type readable.
        for (std::size_t at = 8; at + 8 <= file.size();) {
            const std::uint32_t length = BE32(file, at);
            const std::string type = file.substr(at + 4, 4);
            // The pHYs data is 9 bytes (x, y, unit), so at + 17 must still lie inside the file
            // before they are read.
            if (type == "pHYs" && at + 17 <= file.size()) {
                return Stored{BE32(file, at + 8), BE32(file, at + 12),
                              static_cast<unsigned char>(file[at + 16])};
            }
            if (type == "IDAT") {
                // The walk stops at image data, so a pHYs placed later is reported as no
                // resolution.
                break;  // pHYs must come before the image data
            }
            // A chunk is 4 length bytes, 4 type bytes, `length` data bytes and a 4-byte CRC.
            at += 12 + length;
        }
        return std::nullopt;
    }
    // JPEG: SOI, then the JFIF APP0 segment.
    if (file.size() < 18 || BE16(file, 0) != 0xFFD8 || BE16(file, 2) != 0xFFE0 ||
        file.compare(6, 5, std::string("JFIF\0", 5)) != 0) {
        return std::nullopt;
    }
    // In the JFIF header the density unit is at offset 13, followed by the X and Y densities as
    // 16-bit big-endian values.
    return Stored{BE16(file, 14), BE16(file, 16), static_cast<unsigned char>(file[13])};
}

// Win32-style rounding of a * b / d for the expected values, written out independently of the
// library's MulDiv.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t b, std::int64_t d) {
    // Adding half the divisor rounds halves upwards, which equals rounding away from zero only
    // because every call here has positive operands. Example: 300 * 1000 / 10160 gives (300000 +
    // 5080) / 10160 = 30, where the exact value is 29.53.
    return (a * b + d / 2) / d;
}

// --- The composite is the document's, byte for byte --------------------------------------------

struct IdentityCase {
    const char* name;
    Kind output;
    // Passed both to the tool's --direction option and to the document's lensDirection setting.
    int direction;  // 0 vertical, 1 horizontal
    int pixelsPerLens;
};

void PrintTo(const IdentityCase& c, std::ostream* os) {
    *os << c.name;
}

// CliTest supplies the temporary folders and the Run helpers. The parameter interface adds one
// IdentityCase per instance.
class ComposeIdentityTest : public CliTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(ComposeIdentityTest, OutputIsTheDocumentsSavedComposite) {
    const IdentityCase& c = GetParam();
    // Five frames of different sizes and all three formats, so that both decoding threads get
    // frames, the composite is larger than every single frame, and each frame's position in the
    // list decides its bands.
    const std::vector<std::string> frames = WriteFrames({{Kind::kBmp, 37, 20},
                                                         {Kind::kPng, 30, 26},
                                                         {Kind::kJpeg, 41, 17},
                                                         {Kind::kPng, 23, 23},
                                                         {Kind::kBmp, 40, 25}});
    // Indexed by format - 1. Kind's order must therefore match this list: BMP, PNG, JPEG.
    static const char* const kExtensions[] = {".bmp", ".png", ".jpg"};
    // Assumes Kind numbers BMP, PNG and JPEG from 0, so adding 1 gives the document's format
    // number.
    const int format = static_cast<int>(c.output) + 1;  // SaveFormat: 1 BMP, 2 PNG, 3 JPEG
    // The tool gets no --format option, so the extension alone chooses its writer.
    const fs::path toolOutput = Out() / (std::string("tool") + kExtensions[format - 1]);
    const fs::path docOutput = Out() / (std::string("doc") + kExtensions[format - 1]);

    // Options come first and the frames after them. A fractional LPI checks that the pitch reaches
    // both sides unrounded.
    const RunResult run = Run(Concat({"compose", "-o", toolOutput.string(), "--lpi", "47.5",
                                      "--ppl", std::to_string(c.pixelsPerLens), "--direction",
                                      c.direction == 0 ? "vertical" : "horizontal"},
                                     frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The composite takes the widest frame's width (41, the JPEG) and the tallest frame's height
    // (26, the first PNG).
    EXPECT_NE(run.out.find("composite: 41 x 26 pixels\n"), std::string::npos) << run.out;

    // The same composite built through the document in this process, with the same frames, in the
    // same order and with the same settings, as the reference for the tool's bytes.
    CTavelinDoc doc;
    for (const std::string& frame : frames) {
        // A negative index means the frame was not added. The frame's path is printed so the
        // failing one can be found.
        ASSERT_GE(doc.AddSourceImage(frame), 0) << frame;
    }
    doc.m_settings.lensPitch = 47.5;
    doc.m_settings.pixelsPerLens = c.pixelsPerLens;
    doc.m_settings.lensDirection = c.direction;
    // Runs once the pitch, pixels per lens and direction are in place, as the tool's options set
    // them.
    doc.DeriveFinishedSize();
    BackgroundOnlyDC dc;
    ASSERT_TRUE(doc.ComposeFinishedImage(dc));
    ASSERT_TRUE(doc.SaveImage(-1, docOutput.string(), format));

    // Both files are read whole as bytes, so any difference in header, resolution or pixels fails
    // the test.
    const std::string expected = ReadText(docOutput);
    const std::string actual = ReadText(toolOutput);
    ASSERT_FALSE(expected.empty());
    // Compared with == rather than EXPECT_EQ, so a failure prints the two sizes instead of dumping
    // both binaries.
    EXPECT_TRUE(actual == expected) << "the tool's " << actual.size()
                                    << " bytes differ from the document's " << expected.size();
}

INSTANTIATE_TEST_SUITE_P(Outputs, ComposeIdentityTest,
                         ::testing::Values(IdentityCase{"BmpVerticalP1", Kind::kBmp, 0, 1},
                                           IdentityCase{"BmpVerticalP3", Kind::kBmp, 0, 3},
                                           IdentityCase{"BmpHorizontalP1", Kind::kBmp, 1, 1},
                                           IdentityCase{"BmpHorizontalP3", Kind::kBmp, 1, 3},
                                           IdentityCase{"PngVerticalP1", Kind::kPng, 0, 1},
                                           IdentityCase{"PngVerticalP3", Kind::kPng, 0, 3},
                                           IdentityCase{"PngHorizontalP1", Kind::kPng, 1, 1},
                                           IdentityCase{"PngHorizontalP3", Kind::kPng, 1, 3},
                                           IdentityCase{"JpegVerticalP3", Kind::kJpeg, 0, 3}),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                             // The case name becomes the test's name suffix, so each name must be
                             // unique and a valid identifier.
                             return info.param.name;
                         });

// --- The recorded resolution --------------------------------------------------------------------

struct ResolutionCase {
    const char* name;
    Kind output;
    std::vector<std::string> options;
    // Compared verbatim inside the tool's "finished size:" line.
    const char* finishedLine;    // as printed
    std::int64_t physicalWidth;  // the finished size in 0.01 mm the writer is given
    std::int64_t physicalHeight;
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.name;
}

class ComposeResolutionTest : public CliTest,
                              public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ComposeResolutionTest, RecordsTheResolutionOfTheFinishedSize) {
    const ResolutionCase& c = GetParam();
    // The first frame is the largest, so the composite is 300 x 200 pixels. The smaller frame only
    // adds a second source.
    const std::vector<std::string> frames =
        WriteFrames({{Kind::kBmp, 300, 200}, {Kind::kBmp, 120, 80}});
    // JPEG uses ".jpeg" here and ".jpg" in the identity test, so the tool has to take both
    // spellings.
    static const char* const kExtensions[] = {".bmp", ".png", ".jpeg"};
    const fs::path output =
        Out() / (std::string("composite") + kExtensions[static_cast<int>(c.output)]);
    // Each case's options sit between -o and the frames, in both their "--opt value" and
    // "--opt=value" spellings.
    const RunResult run =
        Run(Concat(Concat({"compose", "-o", output.string()}, c.options), frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Pixels per metre (BMP, PNG) or dots per centimetre (JPEG), rounded as the writers round.
    const bool jpeg = c.output == Kind::kJpeg;
    // A metre is 100000 hundredths of a mm and a centimetre 1000. Example BmpDerived: 300 * 100000
    // / 12700 rounds to 2362 pixels per metre.
    const std::int64_t perUnit = jpeg ? 1000 : 100000;
    const std::int64_t x = RoundedQuotient(300, perUnit, c.physicalWidth);
    const std::int64_t y = RoundedQuotient(200, perUnit, c.physicalHeight);
    // The whole standard output is compared, so extra or reordered lines fail the test as well.
    const std::string expectedOut =
        "composite: 300 x 200 pixels\nfinished size: " + std::string(c.finishedLine) +
        "\nresolution: " + std::to_string(x) + " x " + std::to_string(y) +
        (jpeg ? " dots per centimetre\n" : " pixels per metre\n");
    EXPECT_EQ(run.out, expectedOut);

    // Reads the written file and checks that the values printed are the ones stored.
    const std::optional<Stored> stored = StoredResolution(c.output, ReadText(output));
    ASSERT_TRUE(stored.has_value()) << "no resolution recorded in " << output;
    EXPECT_EQ(stored->x, x);
    EXPECT_EQ(stored->y, y);
    // BMP reports 0 (no unit byte), PNG's pHYs unit 1 is the metre, and JFIF's unit 2 is dots per
    // centimetre.
    EXPECT_EQ(stored->unit, c.output == Kind::kBmp ? 0 : c.output == Kind::kPng ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ComposeResolutionTest,
    ::testing::Values(
        // 300 x 200 pixels at 60 LPI, 1 pixel per lens: 300 lenses are 127.00 mm, 200 lenses
        // 84.666.. mm, rounded to 84.67.
        ResolutionCase{"BmpDerived", Kind::kBmp, {"--lpi", "60"}, "127.00 x 84.67 mm", 12700, 8467},
        ResolutionCase{"PngDerived", Kind::kPng, {"--lpi=60"}, "127.00 x 84.67 mm", 12700, 8467},
        // Both given, in different units: 1 inch is 2540 hundredths, 16.933 mm truncates to
        // 1693: 11811 and 11813 pixels per metre.
        ResolutionCase{"BmpBothGiven",
                       Kind::kBmp,
                       {"--width", "1in", "--height", "16.933mm"},
                       "1.00 in x 16.933 mm",
                       2540,
                       1693},
        ResolutionCase{"PngBothGiven",
                       Kind::kPng,
                       {"--width=2.54cm", "--height=16.933mm"},
                       "2.54 cm x 16.933 mm",
                       2540,
                       1693},
        // Only the width given: the height is derived in mm (2 pixels per lens at 30 LPI: 100
        // lenses, 84.67 mm). JPEG stores dots per centimetre: 30 and 24.
        ResolutionCase{"JpegWidthGiven",
                       Kind::kJpeg,
                       {"--width", "10.16cm", "--ppl", "2"},
                       "10.16 cm x 84.67 mm",
                       10160,
                       8467},
        ResolutionCase{"JpegHeightGiven",
                       Kind::kJpeg,
                       {"--height", "16.933mm"},
                       "254.00 x 16.933 mm",
                       25400,
                       1693}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

// --- Bad usage ----------------------------------------------------------------------------------

struct UsageCase {
    std::vector<std::string> args;
    // Any substring of the error message. It may be an option, a word, or an argument echoed back.
    const char* named;  // what the message must name
};

// Quotes each argument, so empty ones and ones with spaces stay visible in failure output.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "tavelin-cli";
    for (const std::string& arg : c.args) {
        *os << " '" << arg << "'";
    }
}

class UsageErrorTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

// Each case must fail on its arguments alone, before any output exists.
TEST_P(UsageErrorTest, ExitsWithStatus2AndAUsageMessage) {
    const UsageCase& c = GetParam();
    // A real frame, so that nothing but the arguments can be at fault.
    const std::vector<std::string> frames = WriteFrames({{Kind::kBmp, 8, 6}});
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        // "FRAME" stands for the real frame's path, and an argument starting with "OUT" becomes
        // that name inside the output folder. rfind(…, 0) == 0 is a prefix test.
        args.push_back(arg == "FRAME"             ? frames[0]
                       : arg.rfind("OUT", 0) == 0 ? (Out() / arg.substr(3)).string()
                                                  : arg);
    }
    const RunResult run = Run(args);
    // Status 2 is the usage error, as distinct from 1, the status for outputs that cannot be
    // written.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("usage: tavelin-cli"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // Errors must be found before an output or temporary file is created in the folder.
    EXPECT_TRUE(fs::is_empty(Out())) << "an output was written";
}

// No name generator is passed, so these instances are numbered. PrintTo shows the arguments of a
// failing one.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(
        UsageCase{{}, "no command"}, UsageCase{{"frobnicate"}, "frobnicate"},
        UsageCase{{"compose", "FRAME"}, "-o"}, UsageCase{{"compose", "-o", "OUTa.bmp"}, "frames"},
        UsageCase{{"compose", "--bogus", "-o", "OUTa.bmp", "FRAME"}, "--bogus"},
        UsageCase{{"compose", "-x", "-o", "OUTa.bmp", "FRAME"}, "-x"},
        UsageCase{{"compose", "-o", "OUTa.bmp", "FRAME", "--lpi"}, "--lpi"},
        UsageCase{{"compose", "-o", "OUTa.bmp", "-o", "OUTb.bmp", "FRAME"}, "more than once"},
        UsageCase{{"compose", "--lpi", "abc", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "0.5", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "250.5", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "nan", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "inf", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "1e400", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "60x", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", " 60", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi", "60,5", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--lpi=", "-o", "OUTa.bmp", "FRAME"}, "--lpi"},
        UsageCase{{"compose", "--ppl", "0", "-o", "OUTa.bmp", "FRAME"}, "--ppl"},
        UsageCase{{"compose", "--ppl", "-2", "-o", "OUTa.bmp", "FRAME"}, "--ppl"},
        UsageCase{{"compose", "--ppl", "1.5", "-o", "OUTa.bmp", "FRAME"}, "--ppl"},
        UsageCase{{"compose", "--ppl", "99999999999999999999", "-o", "OUTa.bmp", "FRAME"}, "--ppl"},
        UsageCase{{"compose", "--direction", "diagonal", "-o", "OUTa.bmp", "FRAME"}, "--direction"},
        UsageCase{{"compose", "--width", "100", "-o", "OUTa.bmp", "FRAME"}, "--width"},
        UsageCase{{"compose", "--width", "100km", "-o", "OUTa.bmp", "FRAME"}, "--width"},
        UsageCase{{"compose", "--width", "0mm", "-o", "OUTa.bmp", "FRAME"}, "--width"},
        UsageCase{{"compose", "--width", "-5mm", "-o", "OUTa.bmp", "FRAME"}, "--width"},
        UsageCase{{"compose", "--height", "0.001mm", "-o", "OUTa.bmp", "FRAME"}, "--height"},
        UsageCase{{"compose", "--height", "1e12mm", "-o", "OUTa.bmp", "FRAME"}, "--height"},
        UsageCase{{"compose", "--height", "nanmm", "-o", "OUTa.bmp", "FRAME"}, "--height"},
        // 8 pixels over 200 mm: below 1 dot per centimetre, which a JPEG file cannot record.
        UsageCase{{"compose", "--width", "200mm", "-o", "OUTa.jpg", "FRAME"}, "resolution"},
        UsageCase{{"compose", "--format", "gif", "-o", "OUTa.bmp", "FRAME"}, "--format"},
        UsageCase{{"compose", "--max-pixels", "0", "-o", "OUTa.bmp", "FRAME"}, "--max-pixels"},
        UsageCase{{"compose", "--max-pixels", "1e9", "-o", "OUTa.bmp", "FRAME"}, "--max-pixels"},
        UsageCase{{"compose", "--max-pixels=", "-o", "OUTa.bmp", "FRAME"}, "--max-pixels"},
        UsageCase{{"compose", "-o", "OUTa.gif", "FRAME"}, "a.gif"},
        UsageCase{{"compose", "-o", "OUTnoextension", "FRAME"}, "noextension"},
        UsageCase{{"calc", "--ppl", "2", "--size", "100mm"}, "--lpi"},
        UsageCase{{"calc", "--lpi", "60", "--size", "100mm"}, "--ppl"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2"}, "--size or --pixels"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "1mm", "--pixels", "4"},
                  "--size or --pixels"},
        UsageCase{{"calc", "--lpi", "251", "--ppl", "2", "--size", "100mm"}, "--lpi"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "0", "--size", "100mm"}, "--ppl"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "100"}, "--size"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "0mm"}, "--size"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "1e30mm"},
                  "'1e30mm' is too large"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "1e-320mm"},
                  "'1e-320mm' is too small"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--pixels", "0"}, "--pixels"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--pixels", "12abc"}, "--pixels"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--pixels", "2147483648"}, "--pixels"},
        UsageCase{{"calc", "--lpi", "1", "--ppl", "1", "--pixels", "2147483647"}, "--pixels"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--pixels", "4", "--unit", "km"}, "--unit"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "1mm", "--unit", "cm"}, "--unit"},
        UsageCase{{"calc", "--lpi", "60", "--ppl", "2", "--size", "1mm", "extra"}, "extra"}));

// --- Outputs that cannot be written, frames as odd as files allow
// ---------------------------------

TEST_F(CliTest, OutputThatCannotBeWrittenExitsWith1) {
    const std::vector<std::string> frames = WriteFrames({{Kind::kBmp, 10, 10}});
    // One path whose parent folder does not exist, and one that names the output folder itself.
    // Each maps to the errno whose strerror text must appear in the message.
    const std::pair<fs::path, int> cases[] = {{Out() / "no-such-dir" / "a.bmp", ENOENT},
                                              {Out(), EISDIR}};
    for (const auto& [output, reason] : cases) {
        // --format png is given with a .bmp name, so the format comes from the option and not from
        // the extension.
        const RunResult run = Run({"compose", "--format", "png", "-o", output.string(), frames[0]});
        EXPECT_EQ(run.exitCode, 1) << output;
        // The whole of standard error is compared: the path, the fixed words and the system's text
        // for the errno.
        EXPECT_EQ(run.err,
                  output.string() + ": cannot be written: " + std::strerror(reason) + "\n");
    }
    // Neither failure may leave a partial or temporary file behind.
    EXPECT_TRUE(fs::is_empty(Out()));
}

// The composite's size comes from the frames' headers before they are decoded; a BMP stored
// top-down (negative height) is as tall as its height's magnitude, as the reader reads it.
TEST_F(CliTest, TopDownBmpFrameIsComposedUpright) {
    const DibPtr frame = MakeFrame(0, 7, 5);
    const fs::path bottomUp = Frames() / "bottom-up.bmp";
    ASSERT_TRUE(WriteImage(Kind::kBmp, *frame, bottomUp));
    std::string bytes = ReadText(bottomUp);
    // The BMP file header stores the pixel data's offset at byte 10.
    const std::size_t offset = LE32(bytes, 10);
    const std::size_t stride = 24;  // 7 pixels of 3 bytes, padded to 4
    // Holds only if the writer produced 24-bit rows with nothing after the pixels, which the row
    // reversal below relies on.
    ASSERT_EQ(bytes.size(), offset + 5 * stride);
    std::string topDown = bytes.substr(0, offset);
    // BMP rows are stored from the bottom up, so copying them from the last stored row to the
    // first yields top-down order.
    for (int row = 4; row >= 0; --row) {
        topDown += bytes.substr(offset + row * stride, stride);
    }
    // The height field at byte 22 gets -5 in two's complement, least significant byte first,
    // marking the rows as top-down.
    const std::uint32_t minusFive = static_cast<std::uint32_t>(-5);
    for (int i = 0; i < 4; ++i) {
        topDown[22 + i] = static_cast<char>((minusFive >> (8 * i)) & 0xFF);
    }
    const fs::path frameFile = Frames() / "top-down.bmp";
    WriteText(frameFile, topDown);

    const fs::path output = Out() / "composite.bmp";
    const RunResult run = Run({"compose", "-o", output.string(), frameFile.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("composite: 7 x 5 pixels\n"), std::string::npos) << run.out;
    // One frame: the composite is that frame, the same pixels as the bottom-up original.
    const std::string written = ReadText(output);
    // The pixel data is compared from each file's own offset. The output being bottom-up again
    // shows the frame was read upright.
    EXPECT_EQ(written.substr(LE32(written, 10)), bytes.substr(offset));
}

TEST_F(CliTest, FormatOptionOverridesTheExtensionAndDashFramesFollowDoubleDash) {
    const DibPtr frame = MakeFrame(0, 12, 9);
    // The leading "-" would read as an option unless it comes after "--".
    const fs::path dashed = Frames() / "-frame.bmp";
    ASSERT_TRUE(WriteImage(Kind::kBmp, *frame, dashed));
    const fs::path output = Out() / "composite.dat";
    // Run from the frames folder so that the frame's name really begins with "-".
    const RunResult run = [&] {
        const fs::path previous = fs::current_path();
        // The working directory is changed for the whole test process, so the frame can be named
        // relatively. It is restored at once after the run.
        fs::current_path(Frames());
        RunResult result =
            Run({"compose", "--format", "PNG", "-o", output.string(), "--", "-frame.bmp"});
        fs::current_path(previous);
        return result;
    }();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = ReadText(output);
    ASSERT_GE(bytes.size(), 8u);
    // Bytes 1 to 3 of the PNG signature spell "PNG", although the name ends in .dat.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    ImageSlot slot;
    // Loading the ".dat" file must still succeed, with the frame's 12 x 9 size.
    ASSERT_TRUE(slot.LoadImageFile(output.string()));
    EXPECT_EQ(slot.image->Width(), 12);
    EXPECT_EQ(slot.image->Height(), 9);
}

// An interruption while the output is being written leaves no temporary file: the complete output
// or nothing is there afterwards. The signal is sent only once the program holds a file in the
// output's folder open (a named temporary file or an unnamed one, seen through /proc), that is
// while it writes, and the test fails if that moment never comes.
TEST_F(CliTest, TerminationWhileSavingLeavesNoTemporaryFile) {
    // Three large frames make the write last long enough for the polling loop to see it.
    const DibPtr frame = MakeFrame(0, 1600, 1200);
    std::vector<std::string> frames;
    for (int k = 0; k < 3; ++k) {
        frames.push_back((Frames() / ("big" + std::to_string(k) + ".bmp")).string());
        ASSERT_TRUE(WriteImage(Kind::kBmp, *frame, frames.back()));
    }
    // The /proc links show resolved paths, hence canonical. The trailing "/" stops a sibling
    // folder that shares the prefix from matching.
    const std::string folder = fs::canonical(Out()).string() + "/";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const fs::path output = Out() / "interrupted.png";
        std::error_code ignored;
        // The previous signal's round may have left a complete output, which would otherwise count
        // as this round's.
        fs::remove(output, ignored);
        const pid_t pid = Spawn(Concat({"compose", "-o", output.string()}, frames));
        ASSERT_GT(pid, 0);
        const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
        bool writing = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!writing && std::chrono::steady_clock::now() < deadline) {
            // Given an error code, the iteration yields nothing once the process's fd folder is
            // gone, instead of throwing.
            for (const auto& entry : fs::directory_iterator(descriptors, ignored)) {
                const fs::path target = fs::read_symlink(entry.path(), ignored);
                // Any open descriptor that points into the output folder counts, whatever the file
                // is named.
                writing = writing || target.string().rfind(folder, 0) == 0;
            }
            siginfo_t info{};
            // WNOWAIT only looks at the child without reaping it, so Wait(pid) below can still
            // collect its status. A nonzero si_pid means it has exited.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0) {
                break;  // the run ended before it was seen writing
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(pid, signal);
        const RunResult run = Wait(pid);
        ASSERT_TRUE(writing) << "the signal did not arrive while the output was written";
        // The signal took effect (once the output was safe), and nothing else is left.
        EXPECT_EQ(run.signal, signal);
        // The finished output is the only entry allowed in the folder.
        for (const auto& entry : fs::directory_iterator(Out())) {
            EXPECT_EQ(entry.path(), output) << "left behind";
        }
        // Depending on timing, either no output exists or it is complete, and a complete one must
        // load.
        if (fs::exists(output)) {
            ImageSlot slot;
            ASSERT_TRUE(slot.LoadImageFile(output.string())) << "incomplete output";
            EXPECT_EQ(slot.image->Width(), 1600);
        }
    }
}

// --- The calculator ------------------------------------------------------------------------------

TEST_F(CliTest, CalcConvertsBothWaysWithTheCalculatorsRounding) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // Example for 4in: 400 hundredths of an inch is exactly 240 lenses at 60 LPI, and at 2 pixels
    // per lens that is 480 pixels.
    const std::vector<Case> cases = {
        // 10000 hundredths of a mm give MulDiv(10000, 60000, 2540000) = 236 lenses.
        {{"--size", "100mm"}, "472 pixels\n"},
        {{"--size", "10cm"}, "472 pixels\n"},
        {{"--size", "4in"}, "480 pixels\n"},
        {{"--size=100.3mm"}, "474 pixels\n"},  // 236.93 lenses round to 237
        // 473 pixels are 237 lenses, rounded up.
        {{"--pixels", "473"}, "100.33 mm\n"},
        {{"--pixels", "473", "--unit", "mm"}, "100.33 mm\n"},
        {{"--pixels", "473", "--unit", "cm"}, "10.03 cm\n"},
        {{"--pixels", "473", "--unit", "in"}, "3.95 in\n"},
        {{"--pixels", "472"}, "99.91 mm\n"},
    };
    for (const Case& c : cases) {
        // All cases share 60 LPI and 2 pixels per lens, so each lens is 2 pixels.
        const RunResult run = Run(Concat({"calc", "--lpi", "60", "--ppl", "2"}, c.args));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0];
    }
}

// `-o /dev/stdout` into a pipe: standard output carries the image alone, byte for byte the file
// the same command writes by name, and the summary goes to standard error instead.
TEST_F(CliTest, OutputToAPipeCarriesTheImageAloneAndTheSummaryGoesToStderr) {
    const std::vector<std::string> frames = WriteFrames({{Kind::kBmp, 12, 9}, {Kind::kBmp, 12, 9}});
    const std::vector<std::vector<std::string>> commands = {
        {"compose", "--format", "png", "--lpi", "60", "--ppl", "2"},
        {"interlace", "--format", "png", "--lpi", "60", "--dpi", "300", "--width", "10mm"},
        {"chart", "order", "--format", "png", "--frames", "2", "--lpi", "60", "--dpi", "300",
         "--width", "10mm", "--height", "8mm"},
    };
    for (const std::vector<std::string>& command : commands) {
        // The chart command produces its image without reading frames, so it gets none.
        const bool takesFrames = command[0] != "chart";
        std::vector<std::string> named = command;
        // The same command written to a named file gives the reference bytes and the summary
        // printed on stdout.
        named.insert(named.end(), {"-o", (Out() / "named.png").string()});
        std::vector<std::string> piped = command;
        piped.insert(piped.end(), {"-o", "/dev/stdout"});
        if (takesFrames) {
            named.insert(named.end(), frames.begin(), frames.end());
            piped.insert(piped.end(), frames.begin(), frames.end());
        }
        const RunResult byName = Run(named);
        ASSERT_EQ(byName.exitCode, 0) << command[0] << ": " << byName.err;

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ArgumentVector argv(piped);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Standard error goes to a file so that only one pipe has to be drained. The parent
            // could not safely read both at once without polling.
            const int errFd =
                ::open((Out() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // _exit rather than exit, so the forked copy does not run the test process's exit
            // handlers or flush its buffers.
            if (errFd < 0 || ::dup2(fds[1], 1) < 0 || ::dup2(errFd, 2) < 0) {
                ::_exit(127);
            }
            ::close(fds[0]);
            ::execv(kTool, argv.get());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        ::close(fds[1]);
        std::string pipedOut;
        char buffer[4096];
        // Reads until end of file (0) or an error (-1), appending only the bytes actually
        // received.
        for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
            pipedOut.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fds[0]);
        int status = 0;
        // Reaped after draining the pipe, because a child writing more than the pipe holds would
        // block forever otherwise.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string err = ReadText(Out() / "stderr");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command[0] << ": " << err;
        EXPECT_TRUE(pipedOut == ReadText(Out() / "named.png")) << command[0];
        // The summary the named run printed on stdout must appear unchanged on stderr.
        EXPECT_EQ(err, byName.out) << command[0];
    }
}

// --- Help and version ----------------------------------------------------------------------------

TEST_F(CliTest, HelpAndVersion) {
    // Each help form, global or per command, prints the same usage text to stdout and nothing to
    // stderr.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"compose", "--help"}, {"calc", "--help"}}) {
        const RunResult help = Run(args);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("usage: tavelin-cli compose"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--direction vertical|horizontal"), std::string::npos);
        EXPECT_EQ(help.err, "");
    }
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // TAVELIN_VERSION is the macro the build passes in. The regex then checks that it starts with
    // two dotted numbers.
    EXPECT_EQ(version.out, std::string("tavelin-cli ") + TAVELIN_VERSION + "\n");
    EXPECT_TRUE(std::regex_match(version.out, std::regex("tavelin-cli [0-9]+\\.[0-9]+.*\n")));
}

}  // namespace
