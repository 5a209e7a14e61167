// The player's picture and window, measured (bench/player/run.sh drives all of it):
//   zelua_player_bench [benchmark flags]
//       the software renderer's full redraw of the sample launch screen at 1080x2400 against a plain
//       clear-and-copy of the same frame buffer, and (with a display) the window's presentation of
//       that frame against its draw;
//   zelua_player_bench idle PLAYER STREAMING WORKDIR SECONDS
//       CPU time per second of the player with --window against headless, both at 60 fps on a screen
//       where nothing changes;
//   zelua_player_bench latency PLAYER STREAMING WORKDIR CLICKS
//       injected click (XTest) to the first frame on the X server showing its effect, in 60 fps frames.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "XScreen.h"
#include "support/Files.h"
#include "support/Process.h"
#include "player/Window.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game's resolution, used for the rendered frames and again in RunLatency to map game pixels
// to the player's window.
constexpr int kWidth = 1080, kHeight = 2400;

using zelua_test::ReadFile;
using zelua_test::SourceDir;

// Polls until the condition holds or the time is up. The last call after the deadline counts a
// condition that became true during the final sleep, and it means done is asked at least once even
// when seconds is 0.
bool WaitFor(const std::function<bool()>& done, double seconds, int pollMs = 20) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return done();
}

// ---- the draw and its presentation --------------------------------------------------------------

// The sample game's launch screen as the launch sequence shows it mid-update.
struct LaunchScreen {
    std::unique_ptr<vanto::Engine> engine;
    // Turns true only at the constructor's end, so any early return leaves it false and the
    // benchmarks that need the screen skip themselves with a message.
    bool ok = false;

    LaunchScreen() {
        // The process id keeps the directories of benchmarks running side by side apart.
        auto dir = fs::temp_directory_path() / ("zelua-player-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        vanto::Application::set_writablePath((dir / "persistent").string());
        vanto::Application::set_packagedPath((dir / "streaming").string());
        vanto::Application::set_cachePath((dir / "cache").string());
        engine = std::make_unique<vanto::Engine>();
        // The component types are registered before the prefab that uses them is instantiated.
        vanto::ui::RegisterUIComponents();
        vanto::Screen::SetResolution(kWidth, kHeight);
        const std::string text = ReadFile(SourceDir() + "/samples/game/AssetsPackage/Prefabs/SceneLaunch/Launch.prefab");
        auto tpl = vanto::GameObjectTemplate::Parse("Prefabs/SceneLaunch/Launch.prefab", text).value_or(nullptr);
        if (!tpl) return;
        vanto::GameObject* screen = tpl->Instantiate(nullptr, nullptr);
        if (!screen) return;
        // A missing slider is tolerated, while a missing label below leaves the screen not ok. The
        // value 0.5 agrees with the "50%" label.
        if (auto* t = screen->transform()->Find("_Root/_Slider_UpdatePro"))
            if (auto* slider = t->gameObject()->GetComponent<vanto::ui::Slider>()) slider->set_value(0.5f);
        for (auto [path, text] : {std::pair{"_Root/_Top/_Text_VersionNumber", "版本号:1.0.0"},
                                  std::pair{"_Root/_Text_UpdateTip", "正在下载资源..."},
                                  std::pair{"_Root/_Text_UpdateNum", "50%"}})
        {
            auto* t = screen->transform()->Find(path);
            auto* label = t ? t->gameObject()->GetComponent<vanto::ui::Text>() : nullptr;
            if (!label) return;
            label->set_text(text);
        }
        // Brings the canvases up to date with the new texts and slider value now, outside the
        // timed loops.
        vanto::ui::Canvas::ForceUpdateCanvases();
        ok = true;
    }

    // Built on first use and then shared, so drawing and presenting measure the same screen and
    // the prefab is loaded once. When the benchmark filter leaves out both, it is not built at
    // all.
    static LaunchScreen& Get() {
        static LaunchScreen screen;
        return screen;
    }
};

void BM_DrawLaunchScreen(benchmark::State& state) {
    if (!LaunchScreen::Get().ok) {
        state.SkipWithError("the sample launch screen did not load (set ZELUA_SOURCE_DIR)");
        return;
    }
    for (auto _ : state) {
        // The renderer returns an image by value on each pass, so producing that image is part of
        // the measured cost.
        vanto::PixelImage frame = vanto::render::UIRenderer::RenderFrame(kWidth, kHeight);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
}
BENCHMARK(BM_DrawLaunchScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: clearing a frame buffer of that size and copying it out, as the cheapest full redraw.
void BM_ClearAndCopy(benchmark::State& state) {
    // 1080 * 2400 * 4 = 10,368,000 bytes. Both buffers are allocated before the loop, so
    // allocation is not timed.
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> frame(bytes), out(bytes);
    for (auto _ : state) {
        std::memset(frame.data(), 0, bytes);
        // Nobody reads the buffers, so without these calls the compiler could drop the clear or
        // the copy as dead work.
        benchmark::DoNotOptimize(frame.data());
        std::memcpy(out.data(), frame.data(), bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scale + upload + present of the launch screen's frame into a window sized to fit the desktop.
void BM_PresentFrame(benchmark::State& state) {
    if (!LaunchScreen::Get().ok) {
        state.SkipWithError("the sample launch screen did not load (set ZELUA_SOURCE_DIR)");
        return;
    }
    zelua::player::PlayerWindow::Options options;
    options.gameWidth = kWidth;
    options.gameHeight = kHeight;
    std::shared_ptr<zelua::player::PlayerWindow> window;
    // Without a display, opening a window throws. The benchmark is then skipped and the others
    // still run.
    try {
        window = zelua::player::PlayerWindow::Open(options);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("no window: ") + e.what()).c_str());
        return;
    }
    // Rendered once before the loop, so the draw itself is not counted in the presentation time.
    const vanto::PixelImage frame = vanto::render::UIRenderer::RenderFrame(kWidth, kHeight);
    for (auto _ : state) window->PresentFrame(frame);
    state.SetLabel(window->presentationName());
    window->OnShutdown();
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the benchmarks, then reads their times back from the reporter by name to print the ratios.
// The names end in "/real_time" because the benchmarks are registered with UseRealTime.
int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0 for a benchmark with no recorded time, for instance one left out by a filter. The
    // tests below then drop the lines that need it, which also avoids dividing by zero.
    auto find = [&](const char* name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double draw = find("BM_DrawLaunchScreen/real_time"), floor = find("BM_ClearAndCopy/real_time"),
                 present = find("BM_PresentFrame/real_time");
    // With a draw of 6 ms and a presentation of 2.4 ms, the lines report 6.00 ms as met and 0.40x
    // as met.
    if (draw > 0) {
        std::printf("full redraw of the launch screen at %dx%d: %.2f ms (target <= 8 ms: %s)\n", kWidth, kHeight, draw,
                    draw <= 8 ? "met" : "missed");
        if (floor > 0) std::printf("  against clear-and-copy of the frame buffer (%.2f ms): %.2fx\n", floor, draw / floor);
        if (present > 0)
            std::printf("presenting a frame: %.2f ms, %.2fx the draw (target <= 0.5x: %s)\n", present, present / draw,
                        present / draw <= 0.5 ? "met" : "missed");
    }
    return 0;
}

// ---- whole players ------------------------------------------------------------------------------

using Child = zelua_test::LoggedProcess;

// Both measurements start players through this list, so a windowed and a headless player differ
// only in --window and their data directory. The 60 fps here must agree with frameMs in
// RunLatency.
std::vector<std::string> PlayerArgs(const std::string& player, const std::string& streaming, const std::string& data,
                                    bool window) {
    std::vector<std::string> a = {player, "--streaming-assets", streaming, "--persistent-data", data, "--fps", "60",
                                  "--timeout", "300"};
    if (window) a.push_back("--window");
    return a;
}

// CPU time of every thread of a process so far, in seconds (the scheduler's nanosecond account).
double ProcessCpuSeconds(pid_t pid) {
    // Adds up the first field of each thread's schedstat, the nanoseconds it has spent on a CPU.
    // Callers take the difference of two readings.
    double total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(dir + "/" + e->d_name + "/schedstat");
            unsigned long long ns = 0;
            // A thread that ended after it was listed has no readable file any more and simply
            // adds nothing.
            if (in >> ns) total += ns / 1e9;
        }
        closedir(d);
    }
    return total;
}

// Runs both players at the same time, so they share the same machine load, and compares the CPU
// time each uses while its screen stands still. Returns 1 if either fails to reach the notice or
// stops early.
int RunIdle(const std::string& player, const std::string& streaming, const std::string& work, double seconds) {
    const std::string winLog = work + "/idle-window.log", headLog = work + "/idle-headless.log";
    // Each player gets its own log and data directory, so neither sees what the other stores.
    Child win = Child::Start(PlayerArgs(player, streaming, work + "/idle-window-data", true), winLog);
    Child head = Child::Start(PlayerArgs(player, streaming, work + "/idle-headless-data", false), headLog);
    // Both wait on the launch screen's network notice (the update service is not there).
    auto started = [](const std::string& log) { return ReadFile(log).find("网络异常") != std::string::npos; };
    if (!WaitFor([&] { return started(winLog) && started(headLog); }, 120)) {
        std::fprintf(stderr, "the players did not reach the network notice:\n%s\n%s\n", ReadFile(winLog).c_str(),
                     ReadFile(headLog).c_str());
        return 1;
    }
    // Let the notice's first frames (drawn and uploaded once) pass before measuring.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double w0 = ProcessCpuSeconds(win.pid), h0 = ProcessCpuSeconds(head.pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double w1 = ProcessCpuSeconds(win.pid), h1 = ProcessCpuSeconds(head.pid);
    // The real length of the wait is measured, since a sleep may last longer than asked.
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // Checked after the second reading, because the figures of a player that exited on the way
    // would be too low.
    if (!win.Running() || !head.Running()) {
        std::fprintf(stderr, "a player stopped during the measurement\n");
        return 1;
    }
    // CPU milliseconds per second of wall time: 0.3 s of CPU over 10 s gives 30.
    const double winMs = (w1 - w0) / wall * 1000, headMs = (h1 - h0) / wall * 1000;
    std::printf("idle launch screen at 60 fps over %.1f s: window %.1f ms CPU/s, headless %.1f ms CPU/s\n", wall, winMs,
                headMs);
    std::printf("idle window against headless: %.2fx (target <= 1.2x: %s)\n", winMs / headMs,
                winMs / headMs <= 1.2 ? "met" : "missed");
    return 0;
}

// Finds the player's window, waits for the play screen, then for each click times how long the
// caption's pixels take to change on the X server. Clicks go through XTest, so the player receives
// them by way of the server like real input.
int RunLatency(const std::string& player, const std::string& streaming, const std::string& work, int clicks) {
    zbench::XScreen x;
    if (!x.open() || !x.hasXTest()) {
        std::fprintf(stderr, "latency needs an X display (DISPLAY) with XTest\n");
        return 1;
    }
    const std::string log = work + "/latency.log";
    Child p = Child::Start(PlayerArgs(player, streaming, work + "/latency-data", true), log);
    unsigned long win = 0;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    // The window id is assigned inside the condition and stays 0 until the window is found; the
    // geometry must be readable too before the wait ends.
    if (!WaitFor([&] { return (win = x.FindByClass("zelua-player")) && x.Geometry(win, wx, wy, ww, wh); }, 60)) {
        std::fprintf(stderr, "no player window:\n%s\n", ReadFile(log).c_str());
        return 1;
    }
    // Game pixels (from the top) to root pixels through the letterbox.
    const double s = std::min(double(ww) / kWidth, double(wh) / kHeight);
    // Half of the space left over on each axis. A 600x1200 window gives s = min(0.556, 0.5) = 0.5
    // and ox = (600 - 540) / 2 = 30, so game x 540 lands at wx + 30 + 270 = wx + 300.
    const double ox = (ww - kWidth * s) / 2, oy = (wh - kHeight * s) / 2;
    auto rootX = [&](double gx) { return wx + static_cast<int>(ox + gx * s); };
    auto rootY = [&](double gy) { return wy + static_cast<int>(oy + gy * s); };
    // The play screen's button: 600x160 centred 760 above the middle; its caption's text in the middle.
    const int bx = rootX(540), by = rootY(440);
    // Covers game x 340 to 740 and y 400 to 480, which lies inside the button's 240 to 840 and 360
    // to 520. A small window still leaves at least 4 pixels each way to compare.
    const int cx = rootX(340), cy = rootY(400), cw = std::max(4, rootX(740) - cx), ch = std::max(4, rootY(480) - cy);
    if (!WaitFor(
            [&] {
                // Probes one pixel near the button's upper left corner, away from the caption. An
                // empty grab counts as not ready yet.
                auto px = x.Grab(rootX(260), rootY(380), 1, 1);
                if (px.empty()) return false;
                const int r = (px[0] >> 16) & 255, b = px[0] & 255;
                // Accepts a clearly blue pixel: 0x3078D0 has r = 48 and b = 208 and passes, while
                // white fails with r = 255.
                return b > 150 && r < 120;
            },
            60)) {
        std::fprintf(stderr, "the play screen did not appear:\n%s\n", ReadFile(log).c_str());
        return 1;
    }
    // Moved once, ahead of the loop, so any change the pointer itself causes has settled before
    // the first click is timed.
    x.MoveMouse(bx, by);
    const double frameMs = 1000.0 / 60;
    std::vector<double> frames;
    for (int i = 0; i < clicks && p.Running(); ++i) {
        // A settled picture first: unchanged over several frames.
        std::vector<uint32_t> before = x.Grab(cx, cy, cw, ch);
        // Every change starts the 100 ms over, so the loop ends only after about six 60 fps frames
        // with the same picture. Otherwise a leftover change from the previous click could be
        // taken for the effect of the next.
        for (auto settleEnd = Clock::now() + std::chrono::milliseconds(100); Clock::now() < settleEnd;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = x.Grab(cx, cy, cw, ch);
            if (now != before) {
                before = now;
                settleEnd = Clock::now() + std::chrono::milliseconds(100);
            }
        }
        // A random phase against the player's frame clock, as a person's click has.
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 16667));
        x.Click();
        const auto t0 = Clock::now();
        bool changed = false;
        while (Clock::now() - t0 < std::chrono::seconds(2)) {
            // Any differing pixel in the caption area counts as the click's effect.
            if (x.Grab(cx, cy, cw, ch) != before) {
                changed = true;
                break;
            }
            // Short against a frame of 16.67 ms, so polling adds little to the measured time.
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!changed) {
            std::fprintf(stderr, "click %d showed no change within 2 s\n", i + 1);
            return 1;
        }
        // Expressed in frames: 25 ms is 25 / 16.67 = 1.5.
        frames.push_back(ms / frameMs);
    }
    // Also protects the median, the maximum and the mean below, which need at least one value.
    if (frames.empty()) {
        std::fprintf(stderr, "the player stopped:\n%s\n", ReadFile(log).c_str());
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    // With an even count this takes the upper of the two middle values: index 10 of 20.
    const double median = frames[frames.size() / 2], worst = frames.back();
    double mean = 0;
    for (double f : frames) mean += f;
    mean /= frames.size();
    std::printf("click to a presented change over %zu clicks, in 60 fps frames: median %.2f, mean %.2f, worst %.2f\n",
                frames.size(), median, mean, worst);
    std::printf("input latency: %.2f frames (median; target <= 2: %s)\n", median, median <= 2 ? "met" : "missed");
    return 0;
}

}  // namespace

// The two player modes need exactly four arguments after their name, which makes argc 6. Any other
// first argument, such as a benchmark flag, goes on to the benchmark library.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "idle" || mode == "latency") && argc != 6) {
        std::fprintf(stderr, "usage: %s %s PLAYER STREAMING WORKDIR %s\n", argv[0], mode.c_str(),
                     mode == "idle" ? "SECONDS" : "CLICKS");
        return 2;
    }
    if (mode == "idle") return RunIdle(argv[2], argv[3], argv[4], std::atof(argv[5]));
    if (mode == "latency") return RunLatency(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    return RunBenchmarks(argc, argv);
}
