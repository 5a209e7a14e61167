#include "support/EngineTest.h"

#include <filesystem>

namespace zelua_test {

namespace fs = std::filesystem;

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
    engine_.reset();
    log_.reset();
    vanto::Application::Reset();
}

}  // namespace zelua_test
