/*
 * Reads and writes whole files as raw bytes for tests and locates the source tree.
 */
#include "support/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelua_test {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that did not open inserts nothing and only sets failbit on ss, so str() is still
    // empty.
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string SourceDir() {
    const char* src = std::getenv("ZELUA_SOURCE_DIR");
    // A variable set to an empty string counts as unset.
    return src && *src ? src : ZELUA_SOURCE_DIR_DEFAULT;
}

}  // namespace zelua_test
