// The update tests' entry point. With kUpdateDriverMode as its argument the binary is instead the kill
// test's driver: one launch in its own process, every notice answered with its first button, every
// engine log line on standard output; exit 0 once the game has started.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "UpdateKit.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/runtime/Runtime.h"
#include "zelua/config/GameConfig.h"

namespace zelua_update_test {
namespace {

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

int RunUpdateDriver() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    vanto::Application::Reset();
    vanto::Application::set_writablePath(Env("ZELUA_DRIVER_PERSISTENT"));
    vanto::Application::set_packagedPath(Env("ZELUA_DRIVER_STREAMING"));
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaLocalAreaNetwork);
    vanto::Debug::AddSink(std::make_shared<vanto::StreamLogSink>(stdout));
    vanto::Runtime runtime;
    ResetFramework();
    NSGameConfig::GameConfig::m_bLoggerHelper = false;
    zelua::config::BuildSettings::SetCurrent(Settings(Env("ZELUA_DRIVER_HOSTPORT")));
    vanto::LogCapture log;
    StartLaunch();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!log.Contains("trw;StartGame;4") && std::chrono::steady_clock::now() < deadline) {
        if (NoticeShowing()) ClickNotice(0);
        runtime.engine().Step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const bool started = log.Contains("trw;StartGame;4");
    if (!started) std::printf("driver: the game did not start within 60 s\n");
    std::fflush(stdout);
    return started ? 0 : 1;
}

}  // namespace
}  // namespace zelua_update_test

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == zelua_update_test::kUpdateDriverMode)
        return zelua_update_test::RunUpdateDriver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
