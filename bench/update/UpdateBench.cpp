// zelua_update_bench prepare WORK BUNDLES KB   — v1 staged in WORK/streaming, v2 published in WORK/server,
//                                               the changed bundles' addresses in WORK/urls.txt
// zelua_update_bench run WORK HOST:PORT FPS    — one launch in real time at FPS frames per second; prints
//                                               the seconds from the first bundle request to the last write,
//                                               the frames in between and the peak resident set (KB)
// zelua_update_bench idle WORK HOST:PORT FPS   — the same launch again on what the last run stored, with
//                                               nothing to update; prints the peak resident set (KB)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "UpdateKit.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/runtime/Runtime.h"
#include "zelua/config/GameConfig.h"

namespace fs = std::filesystem;
using namespace zelua_update_test;

namespace {

int Prepare(const std::string& work, int bundles, int kb) {
    fs::remove_all(work);
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    auto v1 = BuildGame(MakeGame(work + "/game1", "v1", bundles, static_cast<size_t>(kb) * 1024), work + "/build1", "Online");
    zelua::pack::Stage({work + "/build1", work + "/streaming", "Online", "1.0.0", "1.0.0", {}, {}, {}, {}});
    auto v2 = BuildGame(MakeGame(work + "/game2", "v2", bundles, static_cast<size_t>(kb) * 1024), work + "/build2", "Online");
    // The base address is written into the URL list; the run rewrites it to the server's real port.
    zelua::pack::Publish({work + "/build2", work + "/server", "Online", "1.0.0", "1.0.1", "http://127.0.0.1:1/", {}, {},
                          {}, {}});
    std::map<std::string, std::string> before;
    for (const auto& b : v1.bundles) before[b.storedName] = b.hash;
    std::ofstream urls(work + "/urls.txt");
    std::uint64_t bytes = 0;
    int changed = 0;
    for (const auto& b : v2.bundles) {
        if (before[b.storedName] == b.hash) continue;
        urls << b.storedName << "\n";
        bytes += b.size;
        ++changed;
    }
    std::printf("prepared %d changed bundles, %.1f MB\n", changed, static_cast<double>(bytes) / 1e6);
    return 0;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Run(const std::string& work, const std::string& hostPort, int fps, bool idle) {
    // Point the URL list at the running server.
    const std::string listFile = work + "/server/NewCorvix/GameUpdateConf.json";
    // From the list as published, so that each run can name another address.
    if (!fs::exists(listFile + ".published")) fs::copy_file(listFile, listFile + ".published");
    std::string list = zelua_test::ReadFile(listFile + ".published");
    for (size_t at; (at = list.find("127.0.0.1:1/")) != std::string::npos;) list.replace(at, 12, hostPort + "/");
    std::ofstream(listFile) << list;
    if (!idle) {
        fs::remove_all(work + "/persistent");
        fs::create_directories(work + "/persistent");
    }

    vanto::Application::Reset();
    vanto::Application::set_writablePath(work + "/persistent");
    vanto::Application::set_packagedPath(work + "/streaming");
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaLocalAreaNetwork);
    vanto::Application::set_targetFrameRate(fps);
    vanto::RuntimeOptions options;
    options.clock = std::make_unique<vanto::RealClock>();
    vanto::Runtime runtime(std::move(options));
    ResetFramework();
    NSGameConfig::GameConfig::m_bLoggerHelper = false;
    zelua::config::BuildSettings::SetCurrent(Settings(hostPort));
    vanto::LogCapture log;
    StartLaunch();

    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    std::optional<Clock::time_point> begin, end;
    int frames = 0, downloadFrames = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    while (!log.Contains("trw;StartGame;4") && Clock::now() < deadline) {
        if (NoticeShowing()) ClickNotice(0);
        runtime.engine().Step(1);
        ++frames;
        if (!begin && log.Contains("resources to update...")) begin = Clock::now();
        if (begin && !end) ++downloadFrames;
        if (begin && !end && log.Contains("Tag=CheckGameUpdate;StartUpdate")) end = Clock::now();
        next += frame;
        std::this_thread::sleep_until(next);
    }
    if (idle) {
        if (begin || !log.Contains("trw;StartGame;4")) {
            std::fprintf(stderr, "the idle launch did not go straight to the game\n");
            return 1;
        }
        std::printf("%ld\n", PeakRssKb());
        return 0;
    }
    if (!begin || !end) {
        std::fprintf(stderr, "the update did not finish\n");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(*end - *begin).count();
    std::printf("%.4f %d %ld\n", seconds, downloadFrames, PeakRssKb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "prepare") return Prepare(a[1], std::stoi(a[2]), std::stoi(a[3]));
    if (a.size() == 4 && (a[0] == "run" || a[0] == "idle"))
        return Run(a[1], a[2], std::stoi(a[3]), a[0] == "idle");
    std::fprintf(stderr, "usage: zelua_update_bench prepare WORK BUNDLES KB | run|idle WORK HOST:PORT FPS\n");
    return 2;
}
