// Job files: a round trip of frames (relative below the job's folder, absolute elsewhere, names
// with the characters a line would lose), the panel's and the export's settings; the refusals,
// which name the line and the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "printready/job_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace printready;

// Frames inside "prints" are saved relative to the job's folder. Paths elsewhere in the temporary
// folder lie outside it and stay absolute.
class JobFileTest : public ::testing::Test {
  protected:
    fixtures::TempDir tempDir_;
    fs::path dir_ = fs::path(tempDir_.path()) / "prints";
    void SetUp() override { fs::create_directory(dir_); }
};

TEST_F(JobFileTest, RoundTripKeepsFramesInOrderAndEverySetting) {
    Job job;
    // The first name holds '#', '%', a space and a trailing space. In the file they appear as %23,
    // %25 and %20, with spaces inside the name kept, as the text checked below shows.
    job.frames = {(dir_ / "sub" / "b #2 100%.png ").string(), (dir_ / "a.png").string(),
                  (fs::path(tempDir_.path()) / "elsewhere" / "c.jpg").string()};
    // Set in field order, and compared back as a whole.
    job.panel = {74.5, 3, kLensHorizontal, 210.0, kUnitCentimetre, 0.0, kUnitInch};
    LensProfile& lens = job.exportSettings.lens;
    lens.lpi = 74.87;
    lens.dpiX = 1440;
    lens.dpiY = 720;
    lens.phase = 0.25;
    lens.mirror = true;
    lens.margin = ProfileLength{8, "mm"};
    job.exportSettings.width = ProfileLength{300, "mm"};
    // The output is saved relative as well: "out/print.tif".
    job.exportSettings.output = (dir_ / "out" / "print.tif").string();
    // PNG despite the .tif name: the format is kept as given, not taken from the extension.
    job.exportSettings.format = OutputFormat::kPng;

    const std::string path = (dir_ / "card.tavelin").string();
    std::string error;
    ASSERT_TRUE(SaveJob(path, job, error)) << error;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind(..., 0) == 0 checks that the file begins with the header and the three frame lines in
    // order.
    EXPECT_EQ(text.rfind("# tavelin job 1\n"
                         "frame = sub/b %232 100%25.png%20\n"
                         "frame = a.png\n"
                         "frame = " +
                             (fs::path(tempDir_.path()) / "elsewhere" / "c.jpg").string() + "\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("output = out/print.tif\n"), std::string::npos) << text;

    Job back;
    ASSERT_TRUE(LoadJob(path, back, error)) << error;
    EXPECT_EQ(back.frames, job.frames);
    EXPECT_TRUE(back.panel == job.panel);
    EXPECT_EQ(back.exportSettings.lens.lpi, 74.87);
    EXPECT_EQ(back.exportSettings.lens.dpiY, 720);
    EXPECT_EQ(back.exportSettings.lens.phase, 0.25);
    EXPECT_EQ(back.exportSettings.lens.mirror, true);
    // Reverse and height were never set, so they must come back as empty optionals, not as
    // defaults.
    EXPECT_FALSE(back.exportSettings.lens.reverse.has_value());
    EXPECT_EQ(back.exportSettings.lens.margin, lens.margin);
    EXPECT_EQ(back.exportSettings.width, job.exportSettings.width);
    EXPECT_FALSE(back.exportSettings.height.has_value());
    EXPECT_EQ(back.exportSettings.output, job.exportSettings.output);
    EXPECT_EQ(back.exportSettings.format, OutputFormat::kPng);

    // Moved together with its frames, the job finds them in the new folder.
    const fs::path moved = fs::path(tempDir_.path()) / "moved";
    // The whole folder moves, job included. Relative frames now resolve under the new folder,
    // while the absolute one keeps its path.
    fs::rename(dir_, moved);
    ASSERT_TRUE(LoadJob((moved / "card.tavelin").string(), back, error)) << error;
    EXPECT_EQ(back.frames[1], (moved / "a.png").string());
    EXPECT_EQ(back.frames[2], job.frames[2]);
}

TEST(JobFile, RefusesABadLineNamingItsNumberAndKey) {
    struct Case {
        std::string text;
        int line;
        std::string key;
    };
    const std::string head = "# tavelin job 1\n";
    const Case cases[] = {
        {"lpi = 60\n", 1, ""},  // not a job
        {"# tavelin job 2\nframe = a.png\n", 1, ""},
        {head + "frame = a.png\nzoom = 2\n", 3, "zoom"},
        {head + "frame = %2\n", 2, "frame"},
        {head + "frame = %zz.png\n", 2, "frame"},
        {head + "panel-pitch = 300\n", 2, "panel-pitch"},
        {head + "panel-pixels-per-lens = 0\n", 2, "panel-pixels-per-lens"},
        {head + "panel-direction = up\n", 2, "panel-direction"},
        {head + "panel-width = 100\n", 2, "panel-width"},
        {head + "panel-pitch = 60\npanel-pitch = 61\n", 3, "panel-pitch"},
        {head + "width = 0\n", 2, "width"},
        {head + "format = gif\n", 2, "format"},
        {head + "phase = 1\n", 2, "phase"},
    };
    for (const Case& c : cases) {
        Job job;
        // The job starts with a frame so the test can check that a failed parse changes nothing in
        // it.
        job.frames = {"kept"};
        ProfileError error;
        EXPECT_FALSE(ParseJob(c.text, "/jobs", job, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << ": " << error.message;
        EXPECT_EQ(error.key, c.key) << c.text << ": " << error.message;
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(job.frames, std::vector<std::string>{"kept"}) << "changed on failure";
    }
    // Frames repeat; a hand-written job may leave every setting out.
    Job job;
    ProfileError error;
    // A repeated frame is kept twice. Relative names resolve against "/jobs", and "frame=" with no
    // spaces is read too.
    ASSERT_TRUE(
        ParseJob(head + "frame = a.png\nframe = a.png\nframe=/x/b.png\n", "/jobs", job, error))
        << error.message;
    EXPECT_EQ(job.frames, (std::vector<std::string>{"/jobs/a.png", "/jobs/a.png", "/x/b.png"}));
    EXPECT_TRUE(job.panel == JobPanel{});
}

TEST_F(JobFileTest, NamesTheFileAndLineInErrors) {
    std::ofstream(dir_ / "bad.tavelin") << "# tavelin job 1\nframe = a.png\npanel-pitch = x\n";
    Job job;
    std::string error;
    EXPECT_FALSE(LoadJob((dir_ / "bad.tavelin").string(), job, error));
    EXPECT_EQ(error.rfind((dir_ / "bad.tavelin").string() + ":3: panel-pitch: 'x' ", 0), 0u)
        << error;
    // A missing job file is refused as unreadable rather than as bad content.
    EXPECT_FALSE(LoadJob((dir_ / "missing.tavelin").string(), job, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
