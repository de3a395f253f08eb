// SafeFileWriter: the new file appears at the target only when complete; on every failure the
// new file is removed and any earlier file stays as it was.
#include "image/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fixtures.h"

using fixtures::Bytes;

namespace {

class SafeFileTest : public ::testing::Test {
  protected:
    fixtures::TempDir dir_;
};

void WriteText(int fd, const char* text) {
    ASSERT_EQ(::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
}

TEST_F(SafeFileTest, CommitReplacesTheTargetAndLeavesNothingBeside) {
    const std::string target = dir_.File("picture.bmp");
    fixtures::WriteFile(target, {'o', 'l', 'd'});
    SafeFileWriter writer(target);
    const int fd = writer.Open();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(writer.Open(), fd);  // opening again hands back the same file
    WriteText(fd, "new");
    ASSERT_EQ(dir_.Entries().size(), 2u);  // the new file sits beside the old one
    EXPECT_EQ(fixtures::ReadFile(target), (Bytes{'o', 'l', 'd'}));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(fixtures::ReadFile(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
}

TEST_F(SafeFileTest, WriterDroppedWithoutCommitRemovesTheNewFile) {
    const std::string target = dir_.File("picture.bmp");
    fixtures::WriteFile(target, {'o', 'l', 'd'});
    {
        SafeFileWriter writer(target);
        WriteText(writer.Open(), "half");
    }
    EXPECT_EQ(fixtures::ReadFile(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});

    {
        SafeFileWriter writer(dir_.File("fresh.png"));
        std::FILE* stream = writer.OpenStream();
        ASSERT_NE(stream, nullptr);
        std::fputs("half", stream);
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
}

TEST_F(SafeFileTest, StreamIsFlushedBeforeTheRename) {
    const std::string target = dir_.File("picture.png");
    SafeFileWriter writer(target);
    std::FILE* stream = writer.OpenStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(writer.OpenStream(), stream);
    std::fputs("buffered", stream);  // still in the stdio buffer
    ASSERT_TRUE(writer.Commit());
    const Bytes expected = {'b', 'u', 'f', 'f', 'e', 'r', 'e', 'd'};
    EXPECT_EQ(fixtures::ReadFile(target), expected);
}

TEST_F(SafeFileTest, CommitWithoutOpenFails) {
    SafeFileWriter writer(dir_.File("never.bmp"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SafeFileTest, MissingFolderCannotBeOpened) {
    SafeFileWriter writer(dir_.File("missing/picture.bmp"));
    EXPECT_LT(writer.Open(), 0);
    EXPECT_EQ(writer.OpenStream(), nullptr);
    EXPECT_FALSE(writer.Commit());
}

// The rename fails (a non-empty folder sits at the target): Commit reports it and removes the
// new file; the folder and its content stay.
TEST_F(SafeFileTest, FailedRenameRemovesTheNewFile) {
    const std::string target = dir_.File("picture.bmp");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    fixtures::WriteFile(target + "/inside", {'x'});
    SafeFileWriter writer(target);
    WriteText(writer.Open(), "new");
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
    EXPECT_EQ(fixtures::ReadFile(target + "/inside"), (Bytes{'x'}));
}

TEST_F(SafeFileTest, NewFileGetsTheUsualPermissions) {
    const mode_t old = ::umask(022);
    const std::string target = dir_.File("picture.bmp");
    SafeFileWriter writer(target);
    ASSERT_GE(writer.Open(), 0);
    ASSERT_TRUE(writer.Commit());
    ::umask(old);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissions) {
    const std::string target = dir_.File("picture.bmp");
    fixtures::WriteFile(target, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    SafeFileWriter writer(target);
    ASSERT_GE(writer.Open(), 0);
    ASSERT_TRUE(writer.Commit());
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(SafeFileTest, SavingThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
    const std::string real = dir_.File("real.bmp");
    const std::string link = dir_.File("link.bmp");
    fixtures::WriteFile(real, {'o', 'l', 'd'});
    ASSERT_EQ(::symlink("real.bmp", link.c_str()), 0);
    SafeFileWriter writer(link);
    const int fd = writer.Open();
    ASSERT_GE(fd, 0);
    WriteText(fd, "new");
    ASSERT_TRUE(writer.Commit());
    struct stat status {};
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(fixtures::ReadFile(real), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(dir_.Entries().size(), 2u);
}

}  // namespace
