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
    std::string streaming, persistent;
    std::shared_ptr<vanto::AssetBundleManifest> manifest;
};

// The sample game with `n` data bundles, packaged, and every bundle of it stored (as an update that
// replaced them all leaves it), the stored manifest the packaged one.
const Install& InstallOf(int n) {
    static std::map<int, Install> installs;
    auto found = installs.find(n);
    if (found != installs.end()) return found->second;
    const std::string work = (fs::temp_directory_path() / ("zelua-stored-bench-" + std::to_string(n))).string();
    fs::remove_all(work);
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    const auto built = BuildGame(MakeGame(work + "/game", "v1", n, kBundleBytes), work + "/build", "Online");
    Install in{work + "/streaming", work + "/persistent", nullptr};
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
    auto bundle = vanto::AssetBundle::LoadFromFile(stored + "AssetBundles");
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

void BM_Launch(benchmark::State& state) {
    const Install& in = InstallOf(static_cast<int>(state.range(0)));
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
        for (int frames = 0; !sink->seen && frames < 10000; ++frames) runtime.engine().Step(1);
        vanto::Debug::RemoveSink(sinkId);
        if (!sink->seen) state.SkipWithError("the common script never ran");
    }
}

BENCHMARK(BM_CheckWarm)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCold)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Launch)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"300", "3000"}) {
        const double launch = reporter.times["BM_Launch/" + std::string(n)];
        const double warm = reporter.times["BM_CheckWarm/" + std::string(n)];
        const double cold = reporter.times["BM_CheckCold/" + std::string(n)];
        if (launch <= 0) continue;
        std::printf("%s stored bundles: check at a start %.3f ms = %.1f%% of the launch to the first Lua line "
                    "(%.1f ms; target < 10%%); first start after an update (every file hashed) %.1f ms = %.0f%%\n",
                    n, warm, 100 * warm / launch, launch, cold, 100 * cold / launch);
    }
    benchmark::Shutdown();
    return 0;
}
