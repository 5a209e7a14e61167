/*
 * Creates the runtime between the base fixture's set-up and tear-down, and steps frames until a
 * condition holds.
 */
#include "support/RuntimeTest.h"

#include <chrono>
#include <thread>

namespace zelua_test {

void RuntimeTest::SetUp() {
    AppDirsTest::SetUp();
    runtime_ = std::make_unique<vanto::Runtime>();
}

void RuntimeTest::TearDown() {
    runtime_.reset();
    AppDirsTest::TearDown();
}

bool RuntimeTest::FramesUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime_->engine().Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace zelua_test
