/*
 * Owns one temporary folder for the object's lifetime and hands out paths inside it.
 */
#pragma once
#include <filesystem>
#include <string>

namespace zelua_test {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    // A copy's destructor would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zelua_test
