// The start-up cost of checking stored bundles against the manifest in force, for installs of 300 and
// 3,000 stored bundles, against the launch of the same install to its first Lua line (frames stepped
// without pacing, so the launch is as short as it can be). "warm": the record of checked files is there,
// as at every start but the first after an update; "cold": every file is read and hashed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "RatioReporter.h"
#include "UpdateKit.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/runtime/Runtime.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/config/GameConfig.h"

namespace fs = std::filesystem;
using namespace zelua_update_test;

namespace {

constexpr size_t kBundleBytes = 16 * 1024;

struct Install {
    std::string work, streaming, persistent;
    std::shared_ptr<vanto::AssetBundleManifest> manifest;
};

// The sample game with `n` data bundles, packaged, and every bundle of it stored (as an update that
// replaced them all leaves it), the stored manifest the packaged one.
std::map<int, Install>& Installs() {
    static std::map<int, Install> installs;
    return installs;
}

const Install& InstallOf(int n) {
    std::map<int, Install>& installs = Installs();
    auto found = installs.find(n);
    if (found != installs.end()) return found->second;
    const std::string work = (fs::temp_directory_path() / ("zelua-stored-bench-" + std::to_string(n))).string();
    fs::remove_all(work);
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    const auto built = BuildGame(MakeGame(work + "/game", "v1", n, kBundleBytes), work + "/build", "Online");
    Install in{work, work + "/streaming", work + "/persistent", nullptr};
    zelua::pack::Stage({work + "/build", in.streaming, "Online", "1.0.0", "1.0.0", {}, {}, {}, {}});
    const std::string stored = in.persistent + "/AssetBundles/";
    for (const auto& b : built.bundles) {
        const auto bytes = PlainBundle(work + "/build", b.storedName);
        fs::create_directories(fs::path(stored + b.storedName).parent_path());
        FILE* f = std::fopen((stored + b.storedName).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const auto manifestBytes = PlainBundle(work + "/build", "AssetBundles");
    FILE* f = std::fopen((stored + "AssetBundles").c_str(), "wb");
    std::fwrite(manifestBytes.data(), 1, manifestBytes.size(), f);
    std::fclose(f);
    auto bundle = vanto::AssetBundle::LoadFromFile(stored + "AssetBundles").value_or(nullptr);
    in.manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(bundle->LoadAsset(vanto::kManifestAssetName));
    bundle->Unload(false);
    std::fprintf(stderr, "install of %zu stored bundles in %s\n", in.manifest->entries().size(), work.c_str());
    return installs.emplace(n, std::move(in)).first->second;
}

void UsePaths(const Install& in) {
    vanto::Application::Reset();
    vanto::Application::set_writablePath(in.persistent);
    vanto::Application::set_packagedPath(in.streaming);
}

void BM_CheckWarm(benchmark::State& state) {
    const Install& in = InstallOf(static_cast<int>(state.range(0)));
    UsePaths(in);
    AssetBundles::StoredBundles::Forget();
    AssetBundles::StoredBundles::Check(*in.manifest, true);  // writes the record
    for (auto _ : state) {
        AssetBundles::StoredBundles::Forget();  // read the record as a new process does
        auto outcome = AssetBundles::StoredBundles::Check(*in.manifest, true);
        if (outcome.hashed != 0 || !outcome.setAside.empty()) state.SkipWithError("files were read again");
    }
}

void BM_CheckCold(benchmark::State& state) {
    const Install& in = InstallOf(static_cast<int>(state.range(0)));
    UsePaths(in);
    for (auto _ : state) {
        fs::remove(in.persistent + "/AssetBundles/" + AssetBundles::StoredBundles::kRecordName);
        AssetBundles::StoredBundles::Forget();
        auto outcome = AssetBundles::StoredBundles::Check(*in.manifest, true);
        if (outcome.hashed != static_cast<int>(in.manifest->entries().size()))
            state.SkipWithError("not every file was read");
    }
}

// Notes the first line of the common script.
class FirstLineSink : public vanto::LogSink {
  public:
    void Write(vanto::LogType, const std::string& message) override {
        if (message.find("[game] common script loaded") != std::string::npos) seen = true;
    }
    bool seen = false;
};

// Frames stepped back to back (range 1 = 0), or paced at 60 a second as the player runs them.
void BM_Launch(benchmark::State& state) {
    const Install& in = InstallOf(static_cast<int>(state.range(0)));
    const bool paced = state.range(1) != 0;
    for (auto _ : state) {
        UsePaths(in);
        auto sink = std::make_shared<FirstLineSink>();
        const int sinkId = vanto::Debug::AddSink(sink);
        vanto::RuntimeOptions options;
        options.clock = std::make_unique<vanto::RealClock>();
        vanto::Runtime runtime(std::move(options));
        ResetFramework();
        NSGameConfig::GameConfig::m_bLoggerHelper = false;
        zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
        StartLaunch();
        const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / 60));
        auto next = std::chrono::steady_clock::now();
        for (int frames = 0; !sink->seen && frames < 10000; ++frames) {
            runtime.engine().Step(1);
            if (!paced) continue;
            next += frame;
            std::this_thread::sleep_until(next);
        }
        vanto::Debug::RemoveSink(sinkId);
        if (!sink->seen) state.SkipWithError("the common script never ran");
    }
}

BENCHMARK(BM_CheckWarm)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCold)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Launch)->Args({300, 0})->Args({3000, 0})->Args({300, 1})->Args({3000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"300", "3000"}) {
        const double fast = reporter.times["BM_Launch/" + std::string(n) + "/0"];
        const double paced = reporter.times["BM_Launch/" + std::string(n) + "/1"];
        const double warm = reporter.times["BM_CheckWarm/" + std::string(n)];
        const double cold = reporter.times["BM_CheckCold/" + std::string(n)];
        if (fast <= 0 || paced <= 0) continue;
        std::printf("%s stored bundles: check at a start %.3f ms = %.1f%% of the launch to the first Lua line at "
                    "60 fps (%.1f ms; target < 10%%), %.1f%% of it with frames back to back (%.1f ms)\n",
                    n, warm, 100 * warm / paced, paced, 100 * warm / fast, fast);
        if (cold > 0)
            std::printf("%s stored bundles: first start after an update that stored them unrecorded (every file "
                        "hashed) %.1f ms = %.0f%% of the paced launch\n",
                        n, cold, 100 * cold / paced);
    }
    benchmark::Shutdown();
    for (const auto& [n, in] : Installs()) fs::remove_all(in.work);
    return 0;
}
