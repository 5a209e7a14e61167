#pragma once
// Files of the tests, the benchmarks and their drivers: without test-framework dependencies, so that a
// benchmark can compile it in.
#include <cstdint>
#include <string>
#include <vector>

namespace zelua_test {

// A file's contents; empty when it cannot be read (a missing file reads as empty).
std::string ReadFile(const std::string& path);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// Creates the parent folders as needed.
void WriteFile(const std::string& path, const std::string& content);
// The source tree (samples, docs, fixtures): ZELUA_SOURCE_DIR when set (ctest sets it), else the one
// the build was configured from.
std::string SourceDir();

}  // namespace zelua_test
