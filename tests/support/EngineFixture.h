#pragma once
// A fresh engine in virtual time with its own writable and packaged directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/Files.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"

namespace zelua_test {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

private:
    std::filesystem::path path_;
};

// Points the application's writable and packaged directories into `root` (a fresh process state).
void PrepareApplicationDirs(const TempDir& root, std::string& persistent, std::string& streaming);
// How many times `part` occurs in `text`, occurrences not overlapping.
size_t Count(const std::string& text, const std::string& part);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    vanto::Engine& engine() { return *engine_; }
    // Runs n frames in virtual time.
    void Frames(int n = 1) { engine_->Step(n); }
    int frame() const { return engine_->frameCount(); }

    TempDir root_;
    std::string persistentDir_;
    std::string streamingDir_;
    std::unique_ptr<vanto::Engine> engine_;
    std::unique_ptr<vanto::LogCapture> log_;
};

}  // namespace zelua_test

#include "vanto/runtime/Runtime.h"

namespace zelua_test {

// Like EngineTest, with the web service and stored preferences the framework expects.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    vanto::Engine& engine() { return runtime_->engine(); }
    void Frames(int n = 1) { runtime_->engine().Step(n); }
    // Runs frames (sleeping a little between them, for real network traffic) until `done` or a deadline.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 10);

    TempDir root_;
    std::string persistentDir_;
    std::string streamingDir_;
    std::unique_ptr<vanto::LogCapture> log_;
    std::unique_ptr<vanto::Runtime> runtime_;
};

}  // namespace zelua_test
