// SafeFileWriter: the new file appears at the target only when complete; on every failure the
// new file is removed and any earlier file stays as it was. Links are followed only as the
// kernel's protected_symlinks rule would, and FIFOs and devices are written in place, never
// replaced.
#include "image/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fixtures.h"
#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

using fixtures::Bytes;
using Access = SafeFileWriter::Access;
using NewFile = SafeFileWriter::NewFile;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

void WriteText(int fd, const char* text) {
    ASSERT_EQ(::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
}

Bytes Text(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

class SafeFileTest : public ::testing::Test {
  protected:
    fixtures::TempDir dir_;
};

// --- Both ways of making the new file ------------------------------------------------------------

class NewFileTest : public SafeFileTest, public ::testing::WithParamInterface<NewFile> {};

// The unnamed file shows nowhere until Commit; the named fallback shows under a short name. Either
// way a target name of the file system's full 255 bytes works.
TEST_P(NewFileTest, CommitReplacesTheTargetAndLeavesNothingBeside) {
    for (const std::string& name : {std::string("picture.bmp"), std::string(251, 'n') + ".bmp"}) {
        const std::string target = dir_.File(name);
        fixtures::WriteFile(target, Text("old"));
        SafeFileWriter writer(target, Access::kSequential, GetParam());
        const int fd = writer.Open();
        ASSERT_GE(fd, 0) << writer.Error();
        EXPECT_EQ(writer.Open(), fd);  // opening again hands back the same file
        WriteText(fd, "new");
        const std::vector<std::string> during = dir_.Entries();
        if (GetParam() == NewFile::kNamedOnly) {
            ASSERT_EQ(during.size(), 2u);
            const std::string& temporary = during[0] == name ? during[1] : during[0];
            EXPECT_LE(temporary.size(), 32u) << temporary;
        } else {
            EXPECT_EQ(during, std::vector<std::string>{name});
        }
        EXPECT_EQ(fixtures::ReadFile(target), Text("old"));
        ASSERT_TRUE(writer.Commit()) << writer.Error();
        EXPECT_EQ(writer.Error(), "");
        EXPECT_EQ(fixtures::ReadFile(target), Text("new"));
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{name});
        ::unlink(target.c_str());
    }
}

TEST_P(NewFileTest, WriterDroppedWithoutCommitRemovesTheNewFile) {
    const std::string target = dir_.File("picture.bmp");
    fixtures::WriteFile(target, Text("old"));
    {
        SafeFileWriter writer(target, Access::kSequential, GetParam());
        WriteText(writer.Open(), "half");
    }
    EXPECT_EQ(fixtures::ReadFile(target), Text("old"));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});

    {
        SafeFileWriter writer(dir_.File("fresh.png"), Access::kSequential, GetParam());
        std::FILE* stream = writer.OpenStream();
        ASSERT_NE(stream, nullptr);
        std::fputs("half", stream);
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
}

// A write that fails (here: past the file size limit) keeps its reason, whether it went through
// the stream or the descriptor; the old file stays and the new one goes.
TEST_P(NewFileTest, FailedWriteKeepsItsReasonAndTheOldFile) {
    const std::string target = dir_.File("picture.png");
    fixtures::WriteFile(target, Text("old"));
    const std::vector<char> data(20000, 'x');
    // Files larger than 4 KiB fail with EFBIG while this lives (SIGXFSZ ignored).
    struct SmallFileLimit {
        SmallFileLimit() {
            ::getrlimit(RLIMIT_FSIZE, &before);
            struct rlimit small = before;
            small.rlim_cur = 4096;
            handler = ::signal(SIGXFSZ, SIG_IGN);
            ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        }
        ~SmallFileLimit() {
            ::setrlimit(RLIMIT_FSIZE, &before);
            ::signal(SIGXFSZ, handler);
        }
        struct rlimit before {};
        void (*handler)(int) = nullptr;
        bool ok = false;
    } limit;
    ASSERT_TRUE(limit.ok);
    for (const bool stream : {true, false}) {
        SafeFileWriter writer(target, Access::kSequential, GetParam());
        if (stream) {
            std::FILE* file = writer.OpenStream();
            ASSERT_NE(file, nullptr);
            std::fwrite(data.data(), 1, data.size(), file);
        } else {
            ASSERT_GE(writer.Open(), 0);
            EXPECT_FALSE(writer.Write(data.data(), data.size()));
        }
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(writer.Error(), std::strerror(EFBIG));
    }
    EXPECT_EQ(fixtures::ReadFile(target), Text("old"));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.png"});
}

INSTANTIATE_TEST_SUITE_P(Unnamed, NewFileTest, ::testing::Values(NewFile::kUnnamedWherePossible));
INSTANTIATE_TEST_SUITE_P(NamedFallback, NewFileTest, ::testing::Values(NewFile::kNamedOnly));

// A save killed halfway leaves nothing beside the old file: the new file had no name yet.
TEST_F(SafeFileTest, KilledSaveLeavesNothingBehind) {
    const std::string target = dir_.File("picture.bmp");
    fixtures::WriteFile(target, Text("old"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        SafeFileWriter writer(target);
        const int fd = writer.Open();
        const char chunk[4096] = {};
        bool told = false;
        while (fd >= 0 && ::write(fd, chunk, sizeof chunk) == sizeof chunk) {
            if (!told) {
                told = ::write(ready[1], "w", 1) == 1;
            }
            ::usleep(10000);  // a slow writer, killed at some point in the middle
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the child could not start writing";
    ::close(ready[0]);
    ::usleep(30000);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
    EXPECT_EQ(fixtures::ReadFile(target), Text("old"));
}

TEST_F(SafeFileTest, StreamIsFlushedBeforeTheRename) {
    const std::string target = dir_.File("picture.png");
    SafeFileWriter writer(target);
    std::FILE* stream = writer.OpenStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(writer.OpenStream(), stream);
    std::fputs("buffered", stream);  // still in the stdio buffer
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(fixtures::ReadFile(target), Text("buffered"));
}

TEST_F(SafeFileTest, CommitWithoutOpenFails) {
    SafeFileWriter writer(dir_.File("never.bmp"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_NE(writer.Error(), "");
    EXPECT_TRUE(dir_.Entries().empty());
}

// The rename fails (a non-empty folder took the target's place after Open): Commit reports it
// and removes the new file; the folder and its content stay.
TEST_F(SafeFileTest, FailedRenameRemovesTheNewFile) {
    for (const NewFile newFile : {NewFile::kUnnamedWherePossible, NewFile::kNamedOnly}) {
        const std::string target = dir_.File("picture.bmp");
        SafeFileWriter writer(target, Access::kSequential, newFile);
        WriteText(writer.Open(), "new");
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        fixtures::WriteFile(target + "/inside", {'x'});
        EXPECT_FALSE(writer.Commit());
        EXPECT_NE(writer.Error(), "");
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"picture.bmp"});
        EXPECT_EQ(fixtures::ReadFile(target + "/inside"), (Bytes{'x'}));
        std::filesystem::remove_all(target);
    }
}

// --- Permissions -----------------------------------------------------------------------------

TEST_F(SafeFileTest, NewFileGetsTheUsualPermissions) {
    const mode_t old = ::umask(022);
    const std::string target = dir_.File("picture.bmp");
    SafeFileWriter writer(target);
    ASSERT_GE(writer.Open(), 0);
    ASSERT_TRUE(writer.Commit());
    ::umask(old);
    EXPECT_EQ(ModeOf(target) & 07777, 0644u);
}

// A replaced file keeps its permission bits, except setuid and setgid: the new file belongs to
// whoever saved it, and must not run with their rights.
TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissionsButNotSetuidOrSetgid) {
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0640, 0640}, {0755, 0755}, {04755, 0755}, {02750, 0750}, {06711, 0711}};
    const std::string target = dir_.File("picture.bmp");
    for (const auto& c : cases) {
        fixtures::WriteFile(target, Text("old"));
        ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        ASSERT_EQ(ModeOf(target) & 07777, c.before);
        SafeFileWriter writer(target);
        ASSERT_GE(writer.Open(), 0);
        ASSERT_TRUE(writer.Commit());
        EXPECT_EQ(ModeOf(target) & 07777, c.after) << std::oct << c.before;
    }
}

// --- Symbolic links --------------------------------------------------------------------------

TEST_F(SafeFileTest, SavingThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
    const std::string real = dir_.File("real.bmp");
    const std::string link = dir_.File("link.bmp");
    fixtures::WriteFile(real, Text("old"));
    ASSERT_EQ(::symlink("real.bmp", link.c_str()), 0);
    SafeFileWriter writer(link);
    const int fd = writer.Open();
    ASSERT_GE(fd, 0);
    WriteText(fd, "new");
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(fixtures::ReadFile(real), Text("new"));
    EXPECT_EQ(dir_.Entries().size(), 2u);
}

// A chain of links across folders ends at the file that is replaced; the new file is made in
// that file's folder, and each relative link is read from its own folder.
TEST_F(SafeFileTest, ChainOfLinksIsFollowedToItsEnd) {
    ASSERT_EQ(::mkdir(dir_.File("a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir_.File("b").c_str(), 0700), 0);
    fixtures::WriteFile(dir_.File("b/real.png"), Text("old"));
    ASSERT_EQ(::symlink("../b/step.png", dir_.File("a/first.png").c_str()), 0);
    ASSERT_EQ(::symlink("real.png", dir_.File("b/step.png").c_str()), 0);
    ASSERT_EQ(SafeFileWriter::Check(dir_.File("a/first.png")), "");
    SafeFileWriter writer(dir_.File("a/first.png"), Access::kSequential, NewFile::kNamedOnly);
    ASSERT_GE(writer.Open(), 0) << writer.Error();
    EXPECT_EQ(EntriesOf(dir_.File("b")).size(), 3u);  // the named file sits beside real.png
    ASSERT_TRUE(writer.Write("new", 3));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    EXPECT_EQ(fixtures::ReadFile(dir_.File("b/real.png")), Text("new"));
    EXPECT_EQ(EntriesOf(dir_.File("a")), std::vector<std::string>{"first.png"});
    EXPECT_EQ(EntriesOf(dir_.File("b")), (std::vector<std::string>{"real.png", "step.png"}));
}

// Who owns the link and its folder, and whether the folder is shared (sticky, writable by all).
struct LinkCase {
    const char* name;
    mode_t folderMode;
    bool otherOwnsFolder;
    bool otherOwnsLink;
    bool followed;
};

class LinkRuleTest : public SafeFileTest, public ::testing::WithParamInterface<LinkCase> {};

// A link is followed only where the kernel's protected_symlinks rule would follow it; otherwise
// the save is refused with its reason, and nothing is created or changed anywhere. The link
// points to a file beside it and to a name that does not exist (which a followed link creates).
TEST_P(LinkRuleTest, LinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    const LinkCase& c = GetParam();
    if ((c.otherOwnsFolder || c.otherOwnsLink) && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const std::string folder = dir_.File("shared");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.otherOwnsFolder) {
        ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string victim = folder + "/victim.png";
    fixtures::WriteFile(victim, Text("old"));
    for (const char* pointsTo : {"victim.png", "absent.png"}) {
        const std::string link = folder + "/out.png";
        ASSERT_EQ(::symlink(pointsTo, link.c_str()), 0);
        if (c.otherOwnsLink) {
            ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }
        const std::string check = SafeFileWriter::Check(link);
        SafeFileWriter writer(link);
        const bool opened = writer.Open() >= 0;
        EXPECT_EQ(opened, c.followed) << pointsTo << ": " << writer.Error();
        if (opened) {
            EXPECT_EQ(check, "");
            ASSERT_TRUE(writer.Write("new", 3));
            ASSERT_TRUE(writer.Commit()) << writer.Error();
            EXPECT_EQ(fixtures::ReadFile(folder + "/" + pointsTo), Text("new"));
        } else {
            EXPECT_EQ(writer.Error(), check);
            EXPECT_NE(writer.Error().find("not followed"), std::string::npos) << writer.Error();
            EXPECT_EQ(fixtures::ReadFile(victim), Text("old"));
            EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"out.png", "victim.png"}));
        }
        EXPECT_TRUE(S_ISLNK(ModeOf(link)));
        ::unlink(link.c_str());
        ::unlink((folder + "/absent.png").c_str());
        fixtures::WriteFile(victim, Text("old"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRuleTest,
    ::testing::Values(LinkCase{"OwnLinkInSharedFolder", 01777, false, false, true},
                      LinkCase{"OthersLinkInSharedFolder", 01777, false, true, false},
                      LinkCase{"FolderOwnersLinkInSharedFolder", 01777, true, true, true},
                      LinkCase{"OthersLinkInFolderWritableByAll", 0777, false, true, true},
                      LinkCase{"OthersLinkInStickyGroupFolder", 01770, false, true, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// --- Targets that are not regular files ------------------------------------------------------

// A FIFO, a link to one, and a link to a process's pipe in /proc (as /dev/stdout is when the
// output goes into a pipe) are written into, never replaced. The FIFO's reader is opened first
// (without waiting), so that the writer's open does not wait for one.
TEST_F(SafeFileTest, FifoAndPipeAreWrittenInPlace) {
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", dir_.File("link.png").c_str()), 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string stdoutLike = "/proc/self/fd/" + std::to_string(pipe[1]);
    ASSERT_EQ(::symlink(stdoutLike.c_str(), dir_.File("stdout.png").c_str()), 0);
    const std::vector<std::string> entries = {"fifo", "link.png", "stdout.png"};
    for (const std::string& name : entries) {
        const int reader = name == "stdout.png"
                               ? pipe[0]
                               : ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(SafeFileWriter::Check(dir_.File(name)), "") << name;
        SafeFileWriter writer(dir_.File(name));
        std::FILE* stream = writer.OpenStream();
        ASSERT_NE(stream, nullptr) << name << ": " << writer.Error();
        std::fputs("streamed", stream);
        ASSERT_TRUE(writer.Commit()) << name << ": " << writer.Error();
        char received[32] = {};
        EXPECT_EQ(::read(reader, received, sizeof received), 8) << name;
        EXPECT_STREQ(received, "streamed");
        if (reader != pipe[0]) {
            ::close(reader);
        }
        EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
        EXPECT_TRUE(S_ISLNK(ModeOf(dir_.File("stdout.png"))));
        EXPECT_EQ(dir_.Entries(), entries);
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// Targets refused at once, with their reason, by Check and by Open alike; nothing is created,
// nothing is changed, and a FIFO that needs a regular file is not even opened (no waiting).
TEST_F(SafeFileTest, TargetsThatCannotBeWrittenAreRefusedWithTheirReason) {
    ASSERT_EQ(::mkdir(dir_.File("folder").c_str(), 0700), 0);
    fixtures::WriteFile(dir_.File("file.bmp"), Text("old"));
    ASSERT_EQ(::mkfifo(dir_.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("loop.png", dir_.File("loop.png").c_str()), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir_.File("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::vector<std::string> before = dir_.Entries();

    const struct {
        std::string target;
        Access access;
        std::string reason;
    } cases[] = {
        {dir_.File("missing/picture.bmp"), Access::kSequential, std::strerror(ENOENT)},
        {dir_.File("folder"), Access::kSequential, std::strerror(EISDIR)},
        {dir_.File("folder/"), Access::kSequential, std::strerror(EISDIR)},
        {dir_.File("file.bmp/"), Access::kSequential, std::strerror(ENOTDIR)},
        {dir_.File("file.bmp/picture.bmp"), Access::kSequential, std::strerror(ENOTDIR)},
        {dir_.File("loop.png"), Access::kSequential, std::strerror(ELOOP)},
        {"", Access::kSequential, std::strerror(ENOENT)},
        {socketPath, Access::kSequential, "it is a socket, which cannot be opened as a file"},
        {dir_.File("fifo"), Access::kRegularFile,
         "it is a FIFO, and this format can be written only to a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileWriter::Check(c.target, c.access), c.reason) << c.target;
        SafeFileWriter writer(c.target, c.access);
        EXPECT_LT(writer.Open(), 0) << c.target;
        EXPECT_EQ(writer.Error(), c.reason) << c.target;
        EXPECT_EQ(writer.OpenStream(), nullptr) << c.target;
        EXPECT_FALSE(writer.Commit()) << c.target;
        EXPECT_EQ(writer.Error(), c.reason) << c.target;
    }
    ::close(listener);
    EXPECT_EQ(dir_.Entries(), before);
    EXPECT_EQ(fixtures::ReadFile(dir_.File("file.bmp")), Text("old"));
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir_.File("fifo"))));
    EXPECT_TRUE(S_ISSOCK(ModeOf(socketPath)));
}

// Check also finds a folder the caller may not write in, before any work is done. Root may write
// anywhere, so there the check runs as another user.
TEST_F(SafeFileTest, CheckFindsAFolderThatCannotBeWritten) {
    const std::string folder = dir_.File("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
    const std::string target = folder + "/picture.bmp";
    // Run in a child, which may drop its rights; the child exits with 1 when the check refused.
    const bool refused =
        fixtures::RunInChild([&] {
            if (::geteuid() == 0 && ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
                return false;
            }
            SafeFileWriter writer(target);
            return SafeFileWriter::Check(target) == std::strerror(EACCES) && writer.Open() < 0 &&
                   writer.Error() == std::strerror(EACCES);
        }) == 1;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(EntriesOf(folder).empty());
}

// --- The three writers ----------------------------------------------------------------------

using Writer = bool (*)(const std::uint8_t*, const std::uint8_t*, const std::string&, PhysicalSize,
                        std::string&);

// Each writer streams, so a FIFO receives exactly the file it would write to disk; and a save
// that cannot be made hands its reason to the caller.
TEST_F(SafeFileTest, EachWriterStreamsIntoAFifoAndReportsWhyItCannotSave) {
    const fixtures::ImagePtr image(DibImage::Create(9, 7));
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < image->Stride() * 7; ++i) {
        image->Pixels()[i] = static_cast<std::uint8_t>(i * 37);
    }
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Writer write : {Writer{WriteBmpFile}, Writer{WritePngFile}, Writer{WriteJpegFile}}) {
        std::string error = "stale";
        ASSERT_TRUE(write(image->InfoHeader(), image->Pixels(), dir_.File("file"), {}, error));
        EXPECT_EQ(error, "");
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_TRUE(write(image->InfoHeader(), image->Pixels(), fifo, {}, error)) << error;
        Bytes received(1 << 16);
        const ssize_t got = ::read(reader, received.data(), received.size());
        ::close(reader);
        ASSERT_GT(got, 0);
        received.resize(static_cast<std::size_t>(got));
        EXPECT_EQ(received, fixtures::ReadFile(dir_.File("file")));
        EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));

        EXPECT_FALSE(write(image->InfoHeader(), image->Pixels(), dir_.File("no/file"), {}, error));
        EXPECT_EQ(error, std::strerror(ENOENT));
        EXPECT_FALSE(write(image->InfoHeader(), image->Pixels(), dir_.path(), {}, error));
        EXPECT_EQ(error, std::strerror(EISDIR));
    }
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"fifo", "file"}));
}

}  // namespace
