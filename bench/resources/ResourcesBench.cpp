// Each group is measured against its baseline in the same run and the ratio printed at the end:
//   unscrambling 64 MiB in place against memcpy of the same size (target: at least 0.7 of its speed);
//   Manifest::CompareTo at 1,000 / 10,000 / 100,000 bundles (time per bundle should stay flat);
//   the manager's frame step with 0 / 10,000 cached bundles and assets and nothing in flight (flat).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Engine.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/Manifest.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/log/Logger.h"
#include "RatioReporter.h"

namespace {

using zelua::crypto::AESTool;
using zelua::log::Logger;

// 64 * 1,048,576 = 67,108,864 bytes. Both benchmarks below use this size, which lets main turn
// their times straight into a speed ratio.
constexpr size_t kScrambleBytes = 64u << 20;

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> src(kScrambleBytes, 0x33), dst(kScrambleBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kScrambleBytes);
        // Nothing reads the copy, so these two calls keep the compiler from dropping it.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScrambleBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Unscramble(benchmark::State& state) {
    // Filled once; each pass works in place on what the last one left, so no refill is timed.
    std::vector<uint8_t> data(kScrambleBytes, 0x33);
    for (auto _ : state) {
        AESTool::XorInPlace(data, 0x5a);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScrambleBytes);
}
BENCHMARK(BM_Unscramble)->Unit(benchmark::kMillisecond);

// Builds n entries whose names and hashes depend only on the index, so two calls with the same n
// differ just where changedEvery says. Zero means no changes and also keeps the modulo from
// dividing by zero.
std::shared_ptr<vanto::AssetBundleManifest> MakeManifest(int n, int changedEvery) {
    std::vector<vanto::AssetBundleManifest::Entry> entries;
    entries.reserve(n);
    for (int i = 0; i < n; ++i) {
        vanto::AssetBundleManifest::Entry e;
        e.name = "ui/bundle_" + std::to_string(i) + ".assetbundle";
        // The cast wraps at 256, so bundles 0 and 256 get the same hash and only their names tell
        // them apart.
        e.hash.bytes.fill(static_cast<uint8_t>(i));
        // Flipping all bits of one byte always gives a different hash: bundle 1000 is filled with
        // 0xe8 and its last byte becomes 0x17.
        if (changedEvery && i % changedEvery == 0) e.hash.bytes[15] ^= 0xff;
        entries.push_back(std::move(e));
    }
    return std::make_shared<vanto::AssetBundleManifest>("AssetBundleManifest", std::move(entries));
}

void BM_CompareTo(benchmark::State& state) {
    Logger::blogEnabled = false;  // the few change lines would only measure the log sinks
    const int n = static_cast<int>(state.range(0));
    AssetBundles::Manifest local, host;
    local.manifest = MakeManifest(n, 0);
    // One bundle in 1000 differs, starting at index 0: 1, 10 and 100 changes for the three sizes,
    // so the share of changes stays constant as n grows.
    host.manifest = MakeManifest(n, 1000);
    for (auto _ : state) benchmark::DoNotOptimize(local.CompareTo(&host));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    // The flag is static, so it is switched back on for whatever runs later in the process.
    Logger::blogEnabled = true;
}
BENCHMARK(BM_CompareTo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ManagerIdleStep(benchmark::State& state) {
    vanto::Engine engine;
    auto* mgr = AssetBundles::AssetBundleManager::Instance();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<vanto::Asset>> held;
    for (int i = 0; i < n; ++i) {
        mgr->assetbundlesCaching["b" + std::to_string(i) + ".assetbundle"] = nullptr;
        auto asset = vanto::TextAsset::Create("a" + std::to_string(i), "x");
        // Odd assets keep a strong reference here for the whole run, while even ones are left to
        // the cache: 5,000 of each at 10,000.
        if (i % 2) held.push_back(asset);
        mgr->AddAssetCache("A/a" + std::to_string(i) + ".txt", asset);
    }
    for (auto _ : state) mgr->Step();
}
// The empty case is registered first because the function fills a shared manager and does not take
// its entries out again.
BENCHMARK(BM_ManagerIdleStep)->Arg(0)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // Looks a name up without inserting it. Indexing the map directly would add a zero time for a
    // benchmark that was filtered out, so each ratio is printed only when all its inputs ran.
    auto has = [&](const char* k) { return t.count(k) != 0; };
    std::printf("\n");
    // Equal sizes make the inverse ratio of times the ratio of speeds: 10 ms for memcpy and 12.5
    // ms for unscrambling give 0.80.
    if (has("BM_Memcpy") && has("BM_Unscramble"))
        std::printf("unscramble speed / memcpy speed: %.2f (target >= 0.70)\n",
                    t["BM_Memcpy"] / t["BM_Unscramble"]);
    // The larger times are scaled down to 1,000 bundles before the division: 50 us at 1k and 550
    // us at 10k give 550 / 10 / 50 = 1.10.
    if (has("BM_CompareTo/1000") && has("BM_CompareTo/10000") && has("BM_CompareTo/100000"))
        std::printf("CompareTo time per bundle, 10k / 1k: %.2f, 100k / 1k: %.2f (linear: about 1)\n",
                    t["BM_CompareTo/10000"] / 10 / t["BM_CompareTo/1000"],
                    t["BM_CompareTo/100000"] / 100 / t["BM_CompareTo/1000"]);
    if (has("BM_ManagerIdleStep/0") && has("BM_ManagerIdleStep/10000"))
        std::printf("idle frame step, 10,000 cached / empty: %.2f (flat: about 1)\n",
                    t["BM_ManagerIdleStep/10000"] / t["BM_ManagerIdleStep/0"]);
    benchmark::Shutdown();
    return 0;
}
