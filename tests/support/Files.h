#pragma once
// Files of the tests, the benchmarks and their drivers. Header-only, without test-framework
// dependencies, so that a benchmark that compiles a test kit in needs nothing more.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined for everything under tests/ and bench/ alike.
#ifndef ZELUA_SOURCE_DIR_DEFAULT
#error "ZELUA_SOURCE_DIR_DEFAULT: the source folder the build was configured from"
#endif

namespace zelua_test {

// A file's contents; empty when it cannot be read (a missing file reads as empty).
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

// Creates the parent folders as needed.
inline void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The source tree (samples, docs, fixtures): ZELUA_SOURCE_DIR when set (ctest sets it), else the one
// the build was configured from.
inline std::string SourceDir() {
    const char* src = std::getenv("ZELUA_SOURCE_DIR");
    return src && *src ? src : ZELUA_SOURCE_DIR_DEFAULT;
}

}  // namespace zelua_test
