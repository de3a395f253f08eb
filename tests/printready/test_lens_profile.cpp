// Lens profiles: the `key = value` format with comments and blank lines, every key's values and
// refusals (naming the line and the key), the writer's text read back exactly, and files that
// cannot be read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "printready/lens_profile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace printready;

TEST(LensProfile, ReadsEveryKeyAroundCommentsAndBlankLines) {
    // Each line tries a different layout: a leading byte sequence before the first comment, a
    // trailing comment, a CRLF ending, a blank line, no spaces around '=', leading spaces and a
    // tab, a unit after a space and one without, and no final newline.
    const std::string text =
        "\xEF\xBB\xBF# Lens sheet A, printer B\n"
        "lpi = 74.87   # measured with the charts\r\n"
        "\n"
        "   dpi=1440x720\n"
        "direction = horizontal\n"
        "\t phase = 0.35\n"
        "reverse = true\n"
        "mirror = false\n"
        "sampling = blend\n"
        "margin = 8 mm\n"
        "bleed = 0.1in";  // no newline at the end
    LensProfile p;
    ProfileError error;
    ASSERT_TRUE(ParseLensProfile(text, p, error)) << error.line << " " << error.message;
    EXPECT_EQ(p.lpi, 74.87);
    EXPECT_EQ(p.dpiX, 1440);
    EXPECT_EQ(p.dpiY, 720);
    EXPECT_EQ(p.direction, kLensHorizontal);
    EXPECT_EQ(p.phase, 0.35);
    EXPECT_EQ(p.reverse, true);
    EXPECT_EQ(p.mirror, false);
    EXPECT_EQ(p.sampling, Sampling::kBlend);
    EXPECT_EQ(p.margin, (ProfileLength{8.0, "mm"}));
    EXPECT_EQ(p.bleed, (ProfileLength{0.1, "in"}));
    EXPECT_EQ(p.lines.at("lpi"), 2);
    EXPECT_EQ(p.lines.at("bleed"), 11);
    // Keys left out stay unset, so that the command line's defaults hold.
    LensProfile few;
    ASSERT_TRUE(ParseLensProfile("# nothing but\n\nlpi = 60\n", few, error));
    EXPECT_EQ(few.lpi, 60.0);
    // Each field left out tests false, which is how the caller tells a key the profile never gave.
    EXPECT_FALSE(few.dpiX || few.direction || few.phase || few.reverse || few.mirror ||
                 few.sampling || few.margin || few.bleed);
}

TEST(LensProfile, RefusesABadLineNamingItsNumberAndKey) {
    struct Case {
        std::string line;
        std::string key;
    };
    // The cases cover unknown keys (case counts, so "LPI" is unknown), values out of range or
    // badly formed, missing units, and lines with no key at all, which report an empty key.
    const Case cases[] = {
        {"pitch = 75", "pitch"},
        {"LPI = 75", "LPI"},
        {"lpi = 0", "lpi"},
        {"lpi = 1000.5", "lpi"},
        {"lpi = 75,2", "lpi"},
        {"lpi =", "lpi"},
        {"dpi = 0", "dpi"},
        {"dpi = 720x", "dpi"},
        {"dpi = 9601", "dpi"},
        {"dpi = 72.5", "dpi"},
        {"direction = diagonal", "direction"},
        {"phase = 1", "phase"},
        {"phase = -0.1", "phase"},
        {"reverse = yes", "reverse"},
        {"mirror = 1", "mirror"},
        {"sampling = cubic", "sampling"},
        {"margin = 2mm", "margin"},
        {"margin = 8", "margin"},
        {"margin = 8 km", "margin"},
        {"bleed = -1mm", "bleed"},
        {"just words", ""},
        {"= 75", ""},
        {"lpi = 60", "lpi"},  // given twice: line 2 repeats line 1
    };
    for (const Case& c : cases) {
        LensProfile p;
        ProfileError error;
        const std::string text = "lpi = 75\n" + c.line + "\n";
        EXPECT_FALSE(ParseLensProfile(text, p, error)) << c.line;
        EXPECT_EQ(error.line, 2) << c.line;
        EXPECT_EQ(error.key, c.key) << c.line;
        EXPECT_FALSE(error.message.empty()) << c.line;
    }
}

TEST(LensProfile, WhatTheWriterWritesReadsBackExactly) {
    LensProfile p;
    p.lpi = 74.873;
    p.dpiX = 1440;
    p.dpiY = 720;
    p.direction = kLensVertical;
    p.phase = 0.1 + 0.2;  // 0.30000000000000004: every bit must come back
    p.reverse = false;
    p.mirror = true;
    p.sampling = Sampling::kNearest;
    p.margin = ProfileLength{0.8, "cm"};
    p.bleed = ProfileLength{};
    // The written text must parse back to equal values for every key, including a phase whose
    // decimal form needs all its digits.
    const std::string text = FormatLensProfile(p);
    LensProfile back;
    ProfileError error;
    ASSERT_TRUE(ParseLensProfile(text, back, error)) << text << error.message;
    EXPECT_EQ(back.lpi, p.lpi);
    EXPECT_EQ(back.dpiX, p.dpiX);
    EXPECT_EQ(back.dpiY, p.dpiY);
    EXPECT_EQ(back.direction, p.direction);
    EXPECT_EQ(back.phase, p.phase);
    EXPECT_EQ(back.reverse, p.reverse);
    EXPECT_EQ(back.mirror, p.mirror);
    EXPECT_EQ(back.sampling, p.sampling);
    EXPECT_EQ(back.margin, p.margin);
    EXPECT_EQ(back.bleed, p.bleed);
    // Written as a print maker would write it by hand.
    EXPECT_NE(text.find("\nlpi = 74.873\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ndpi = 1440x720\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmargin = 0.8cm\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbleed = 0\n"), std::string::npos) << text;
    // Keys not set are left out; a square resolution is one number.
    LensProfile few;
    // With dpiX equal to dpiY the writer prints one number; with every other key unset, the text
    // is the header comment and that line alone.
    few.dpiX = few.dpiY = 720;
    EXPECT_EQ(FormatLensProfile(few), "# tavelin lens profile\ndpi = 720\n");
}

// Each test gets its own temporary directory; dir_ is set after tempDir_ because members are
// initialised in declaration order.
class ProfileFileTest : public ::testing::Test {
  protected:
    fixtures::TempDir tempDir_;
    fs::path dir_ = tempDir_.path();
};

TEST_F(ProfileFileTest, SavesAndLoadsAndNamesTheFileInErrors) {
    LensProfile p;
    p.lpi = 60.12;
    p.margin = ProfileLength{8, "mm"};
    const std::string path = (dir_ / "sheet.profile").string();
    std::string error;
    ASSERT_TRUE(SaveLensProfile(path, p, error)) << error;
    LensProfile back;
    ASSERT_TRUE(LoadLensProfile(path, back, error)) << error;
    EXPECT_EQ(back.lpi, 60.12);
    EXPECT_EQ(back.margin, p.margin);
    // Saving leaves exactly one entry in the directory, so no side file survives a successful
    // save.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    std::ofstream(dir_ / "bad.profile") << "lpi = 60\n\n# phase next\nphase = 2\n";
    EXPECT_FALSE(LoadLensProfile((dir_ / "bad.profile").string(), back, error));
    EXPECT_EQ(error,
              (dir_ / "bad.profile").string() + ":4: phase: '2' is not a number from 0 to below 1");
    // A missing file and a directory are both unreadable; rfind at position 0 checks only that the
    // error begins with the path and the "cannot be read" prefix, since the rest depends on the
    // system.
    for (const fs::path& unreadable : {dir_ / "missing.profile", dir_}) {
        EXPECT_FALSE(LoadLensProfile(unreadable.string(), back, error));
        EXPECT_EQ(error.rfind(unreadable.string() + ": cannot be read: ", 0), 0u) << error;
    }
    // A folder that does not exist: nothing written, the reason given.
    EXPECT_FALSE(SaveLensProfile((dir_ / "no" / "p.profile").string(), p, error));
    // The save fails because the parent folder is absent, and only the "cannot be written" phrase
    // is checked.
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

}  // namespace
