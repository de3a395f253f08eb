// What the tests of tavelin-cli share: the built program started as a user starts it (an argument
// vector, no shell), with its output, exit status and peak memory collected, and frames written
// into a private temporary directory that goes away after each test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "image/bmp_codec.h"
#include "image/dib_image.h"
#include "image/image_formats.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

inline const char* const kTool = TAVELIN_CLI;

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, or 0
    bool timedOut = false;
    long maxRssMb = 0;  // the program's peak resident set
    std::string out;
    std::string err;
};

// A resource limit set in the started program only.
struct Limit {
    int resource;
    rlim_t value;
};

using fixtures::Bytes;
using fixtures::ReadText;
using fixtures::WriteText;

// A 24-bit BMP of width x height whose pixel data is missing: the reader takes it as a black
// picture of that size, so a few bytes stand for a frame of any size.
inline Bytes BmpOfSize(std::int32_t width, std::int32_t height) {
    fixtures::BmpParts parts;
    parts.width = width;
    parts.height = height;
    return fixtures::BuildBmp(parts);
}

using DibPtr = DibImagePtr;

// A frame whose pixels tell where they came from: blue is the frame's number, green and red
// follow x and y, so a band taken from the wrong frame or the wrong place shows at once.
inline DibPtr MakeFrame(int frame, int width, int height) {
    DibPtr image(DibImage::Create(width, height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->StoredRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(40 * frame + 10);
            row[3 * x + 1] = static_cast<std::uint8_t>(x * 7);
            row[3 * x + 2] = static_cast<std::uint8_t>(y * 11);
        }
    }
    return image;
}

enum class Kind { kBmp, kPng, kJpeg };

inline bool WriteImage(Kind kind, const DibImage& image, const fs::path& path) {
    static const ImageFormat kFormats[] = {ImageFormat::kBmp, ImageFormat::kPng,
                                           ImageFormat::kJpeg};
    std::string error;
    return WriteImageFile(kFormats[static_cast<int>(kind)], image.InfoHeader(), image.Pixels(),
                          path.string(), {}, error);
}

// The program's name and `args` as the null-terminated vector execv and posix_spawn take.
class ArgumentVector {
  public:
    explicit ArgumentVector(const std::vector<std::string>& args) : words_{kTool} {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& word : words_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_ / "frames");
        fs::create_directory(dir_ / "out");
    }

    fs::path Frames() const { return dir_ / "frames"; }
    fs::path Out() const { return dir_ / "out"; }

    // Starts the tool with `args`; stdout and stderr go to files in the private directory.
    pid_t Spawn(const std::vector<std::string>& args) {
        ArgumentVector argv(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, kTool, &actions, nullptr, argv.get(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "cannot start " << kTool;
        return error == 0 ? pid : -1;
    }

    // The same with resource limits, which posix_spawn cannot set: fork, limit, exec.
    pid_t SpawnLimited(const std::vector<std::string>& args, const std::vector<Limit>& limits) {
        ArgumentVector argv(args);
        const std::string out = (dir_ / "stdout").string();
        const std::string err = (dir_ / "stderr").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
                ::_exit(127);
            }
            for (const Limit& limit : limits) {
                const rlimit value{limit.value, limit.value};
                if (::setrlimit(limit.resource, &value) != 0) {
                    ::_exit(127);
                }
            }
            ::execv(kTool, argv.get());
            ::_exit(127);
        }
        EXPECT_GT(pid, 0) << "cannot fork";
        return pid;
    }

    // Waits for the program at most `seconds`, then kills it: no run can hang the test.
    RunResult Wait(pid_t pid, int seconds = 120) {
        RunResult result;
        int status = 0;
        rusage usage{};
        if (pid <= 0) {
            return result;
        }
        // SIGCHLD is held back and waited for, so that the wait ends as soon as the program does.
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &child, &previous);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        pid_t done = 0;
        while ((done = ::wait4(pid, &status, WNOHANG, &usage)) == 0) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::seconds(0)) {
                result.timedOut = true;
                ::kill(pid, SIGKILL);
                done = ::wait4(pid, &status, 0, &usage);
                break;
            }
            const auto nanoseconds =
                std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                                   static_cast<long>(nanoseconds % 1000000000)};
            sigtimedwait(&child, nullptr, &timeout);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (done != pid) {
            return result;
        }
        result.maxRssMb = usage.ru_maxrss / 1024;
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
        result.out = ReadText(dir_ / "stdout");
        result.err = ReadText(dir_ / "stderr");
        return result;
    }

    RunResult Run(const std::vector<std::string>& args) { return Wait(Spawn(args)); }

    // Writes the frame fixtures: frame k (0-based) of the given size and format.
    struct FrameSpec {
        Kind kind;
        int width;
        int height;
    };
    std::vector<std::string> WriteFrames(const std::vector<FrameSpec>& specs) {
        std::vector<std::string> paths;
        for (std::size_t k = 0; k < specs.size(); ++k) {
            static const char* const kExtensions[] = {".bmp", ".png", ".jpg"};
            const fs::path path = Frames() / ("frame" + std::to_string(k) +
                                              kExtensions[static_cast<int>(specs[k].kind)]);
            const DibPtr frame = MakeFrame(static_cast<int>(k), specs[k].width, specs[k].height);
            EXPECT_TRUE(WriteImage(specs[k].kind, *frame, path)) << path;
            paths.push_back(path.string());
        }
        return paths;
    }

    fixtures::TempDir tempDir_;
    fs::path dir_ = tempDir_.path();
};

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace cli_test
