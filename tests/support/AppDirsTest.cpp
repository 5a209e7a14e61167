/*
 * Gives each test fresh application directories under its own temporary root and captures the
 * engine log between SetUp and TearDown.
 */
#include "support/AppDirsTest.h"

#include <filesystem>

#include "vanto/core/Application.h"

namespace zelua_test {

namespace fs = std::filesystem;

void AppDirsTest::SetUp() {
    vanto::Application::Reset();
    persistentDir_ = root_ / "persistent";
    streamingDir_ = root_ / "streaming";
    fs::create_directories(persistentDir_);
    fs::create_directories(streamingDir_);
    vanto::Application::set_writablePath(persistentDir_);
    vanto::Application::set_packagedPath(streamingDir_);
    vanto::Application::set_dataPath(root_ / "data");
    vanto::Application::set_cachePath(root_ / "cache");
    log_ = std::make_unique<vanto::LogCapture>();
}

void AppDirsTest::TearDown() {
    // Undone in reverse of SetUp, so the capture ends before the application state is reset.
    log_.reset();
    vanto::Application::Reset();
}

}  // namespace zelua_test
