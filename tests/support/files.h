// Whole files read and written in one call, as bytes or as text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT_TRUE returns only from this helper, so the calling test carries on after the
    // failure is recorded.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Reads the whole file in binary; a missing or unreadable file gives empty bytes, the same as an
// empty file.
inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    // F_OK tests only that the path exists, not whether it can be read.
    return ::access(path.c_str(), F_OK) == 0;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps line endings exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // As in WriteFile, a failure ends only this helper.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace fixtures
