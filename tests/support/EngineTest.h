#pragma once
// A fresh engine in virtual time with its own writable and packaged directories.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempDir.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"

namespace zelua_test {

// Points the application's writable and packaged directories into `root` (a fresh process state).
void PrepareApplicationDirs(const TempDir& root, std::string& persistent, std::string& streaming);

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
