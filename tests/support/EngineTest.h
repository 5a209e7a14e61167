#pragma once
// A fresh engine in virtual time with its own writable and packaged directories.
#include <memory>

#include "support/AppDirsTest.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"

namespace zelua_test {

class EngineTest : public AppDirsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    vanto::Engine& engine() { return *engine_; }
    // Runs n frames in virtual time.
    void Frames(int n = 1) { engine_->Step(n); }
    int frame() const { return engine_->frameCount(); }

    std::unique_ptr<vanto::Engine> engine_;
};

}  // namespace zelua_test
