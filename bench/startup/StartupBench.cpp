// zelua_startup_bench prepare WORK   — the sample game staged as the packaged resources in WORK/streaming
// zelua_startup_bench run WORK FPS [trace] — one launch in real time at FPS frames per second; prints the
//                                      milliseconds from the engine's start to the common script's first
//                                      line, the frames that took, and the milliseconds a bare Lua VM
//                                      takes to start and run one line (the baseline of the same run)
#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "UpdateKit.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/runtime/Runtime.h"
#include "zelua/config/GameConfig.h"

namespace fs = std::filesystem;
using namespace zelua_update_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kFirstLine = "[game] common script loaded";

// Notes when the first Lua line is written, at the moment it is written; with `trace` every line up to
// it goes to stderr with its time and frame, to show which step waits for which frame.
class FirstLineSink : public vanto::LogSink {
  public:
    void Write(vanto::LogType, const std::string& message) override {
        if (trace && !seen)
            std::fprintf(stderr, "%8.2f ms  frame %d  %s\n",
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count(), frame,
                         message.c_str());
        if (!seen && message.find(kFirstLine) != std::string::npos) {
            at = Clock::now();
            seen = true;
        }
    }
    std::atomic<bool> seen{false};
    Clock::time_point at;
    bool trace = false;
    Clock::time_point start;
    int frame = 0;
};

int Prepare(const std::string& work) {
    fs::remove_all(work);
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    BuildGame(MakeGame(work + "/game", "v1", 3, 2048), work + "/build", "Online");
    zelua::pack::Stage({work + "/build", work + "/streaming", "Online", "1.0.0", "1.0.0", {}, {}, {}, {}});
    return 0;
}

double BareLuaMs() {
    const auto start = Clock::now();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "local x = 'common script loaded'");
    lua_close(L);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Run(const std::string& work, int fps, bool trace) {
    fs::remove_all(work + "/persistent");
    fs::create_directories(work + "/persistent");
    const auto start = Clock::now();
    vanto::Application::Reset();
    vanto::Application::set_writablePath(work + "/persistent");
    vanto::Application::set_packagedPath(work + "/streaming");
    vanto::Application::set_targetFrameRate(fps);
    auto sink = std::make_shared<FirstLineSink>();
    sink->trace = trace;
    sink->start = start;
    const int sinkId = vanto::Debug::AddSink(sink);
    vanto::RuntimeOptions options;
    options.clock = std::make_unique<vanto::RealClock>();
    vanto::Runtime runtime(std::move(options));
    ResetFramework();
    NSGameConfig::GameConfig::m_bLoggerHelper = false;
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    StartLaunch();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    int frames = 0;
    while (!sink->seen && Clock::now() - start < std::chrono::seconds(30)) {
        runtime.engine().Step(1);
        sink->frame = ++frames;
        next += frame;
        std::this_thread::sleep_until(next);
    }
    vanto::Debug::RemoveSink(sinkId);
    if (!sink->seen) {
        std::fprintf(stderr, "the common script never ran\n");
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(sink->at - start).count();
    std::printf("%.2f %d %.3f\n", ms, frames, BareLuaMs());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 2 && a[0] == "prepare") return Prepare(a[1]);
    if ((a.size() == 3 || (a.size() == 4 && a[3] == "trace")) && a[0] == "run")
        return Run(a[1], std::stoi(a[2]), a.size() == 4);
    std::fprintf(stderr, "usage: zelua_startup_bench prepare WORK | run WORK FPS [trace]\n");
    return 2;
}
