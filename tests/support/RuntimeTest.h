#pragma once
// A fresh runtime (engine, web service, stored preferences) with its own writable and packaged
// directories.
#include <functional>
#include <memory>

#include "support/AppDirsTest.h"
#include "vanto/runtime/Runtime.h"

namespace zelua_test {

// Like EngineTest, with the web service and stored preferences the framework expects.
class RuntimeTest : public AppDirsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    vanto::Engine& engine() { return runtime_->engine(); }
    void Frames(int n = 1) { runtime_->engine().Step(n); }
    // Runs frames (sleeping a little between them, for real network traffic) until `done` or a deadline.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 10);

    std::unique_ptr<vanto::Runtime> runtime_;
};

}  // namespace zelua_test
