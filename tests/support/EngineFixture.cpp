/*
 * Builds the surroundings of engine and runtime tests: application directories in a temporary
 * folder, a log capture, and an engine or runtime on top. TearDown undoes them in reverse, and the
 * folder goes with its TempDir.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zelua_test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The process id separates test processes running at once, the counter the folders within one:
    // zelua-test-4211-0, then zelua-test-4211-1.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("zelua-test-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

size_t Count(const std::string& text, const std::string& part) {
    // The search advances by the length of part, so an empty one would never end.
    if (part.empty()) throw std::invalid_argument("Count: an empty text occurs everywhere");
    size_t n = 0;
    // Matches do not overlap: "aaaa" holds "aa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

void PrepareApplicationDirs(const TempDir& root, std::string& persistent, std::string& streaming) {
    vanto::Application::Reset();
    persistent = root / "persistent";
    streaming = root / "streaming";
    fs::create_directories(persistent);
    fs::create_directories(streaming);
    vanto::Application::set_writablePath(persistent);
    vanto::Application::set_packagedPath(streaming);
    vanto::Application::set_dataPath(root / "data");
    vanto::Application::set_cachePath(root / "cache");
}

void EngineTest::SetUp() {
    PrepareApplicationDirs(root_, persistentDir_, streamingDir_);
    log_ = std::make_unique<vanto::LogCapture>();
    engine_ = std::make_unique<vanto::Engine>();
}

void EngineTest::TearDown() {
    // Goes first, while the capture can still take what it logs.
    engine_.reset();
    log_.reset();
    vanto::Application::Reset();
}

}  // namespace zelua_test

#include <chrono>
#include <thread>

namespace zelua_test {

void RuntimeTest::SetUp() {
    PrepareApplicationDirs(root_, persistentDir_, streamingDir_);
    log_ = std::make_unique<vanto::LogCapture>();
    runtime_ = std::make_unique<vanto::Runtime>();
}

void RuntimeTest::TearDown() {
    runtime_.reset();
    log_.reset();
    vanto::Application::Reset();
}

// Checks done before the deadline, so a condition that already holds returns true without a frame.
bool RuntimeTest::FramesUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime_->engine().Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace zelua_test
