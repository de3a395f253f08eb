// A private temporary directory for a test, and the same pointed at by $TMPDIR for code that makes
// its own temporary files there (the composites), so that a test can see what is left behind.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tavelin-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have made a subfolder read-only; give write access back so it can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Names of the entries in the directory, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

// A TempDir that $TMPDIR points at while the object lives; the previous value comes back after.
class ScopedTmpDir : public TempDir {
  public:
    ScopedTmpDir() {
        const char* previous = std::getenv("TMPDIR");
        if (previous != nullptr) {
            hadPrevious_ = true;
            previous_ = previous;
        }
        ::setenv("TMPDIR", path().c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (hadPrevious_) {
            ::setenv("TMPDIR", previous_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // Files whose name starts with "TMP": the composite files and their reserved names.
    int CountTmpFiles() const {
        int count = 0;
        for (const std::string& name : Entries()) {
            count += name.rfind("TMP", 0) == 0;
        }
        return count;
    }

  private:
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace fixtures
