// Opening a 5,000-asset bundle header-only (the table, not the data) against reading the whole file,
// both from the page cache. Prints the ratio of the two times measured in this run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vanto/assets/AssetBundle.h"
#include "RatioReporter.h"

namespace {

// Builds one bundle file on first use and times two ways of getting at it: opening it through
// AssetBundle and reading all its bytes with plain system calls. Both benchmarks take the path
// from BundlePath before their timing loops, so the build is never timed and both work on the same
// file. main divides the two stored times, then deletes the file.
constexpr int kAssets = 5000;
constexpr size_t kAssetSize = 2048;

const std::string& BundlePath() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("vanto-bench-" + std::to_string(getpid()) + ".assetbundle");
        vanto::BundleWriter w;
        for (int i = 0; i < kAssets; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, "Assets/AssetsPackage/UI/Icons/icon_%05d.png.bytes", i);
            w.Add(name, vanto::AssetType::Text, std::vector<uint8_t>(kAssetSize, uint8_t(i)));
        }
        (void)w.WriteFile(p.string());
        return p.string();
    }();
    return path;
}

void BM_OpenHeaderOnly(benchmark::State& state) {
    const std::string& path = BundlePath();
    uint64_t read = 0, size = 0;
    for (auto _ : state) {
        auto bundle = vanto::AssetBundle::LoadFromFile(path).value_or(nullptr);
        if (!bundle) {
            state.SkipWithError("bundle did not open");
            return;
        }
        read = bundle->bytesRead();
        size = bundle->sourceSize();
        benchmark::DoNotOptimize(bundle->table().size());
    }
    state.counters["bytes_read"] = double(read);
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_OpenHeaderOnly);

void BM_ReadWholeFile(benchmark::State& state) {
    const std::string& path = BundlePath();
    const auto size = std::filesystem::file_size(path);
    std::vector<uint8_t> buffer(size);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        size_t got = 0;
        // A read may deliver fewer bytes than asked for, so each pass continues at the offset
        // reached so far.
        while (got < size) {
            ssize_t n = ::read(fd, buffer.data() + got, size - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_ReadWholeFile);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto open = reporter.times.find("BM_OpenHeaderOnly");
    auto whole = reporter.times.find("BM_ReadWholeFile");
    // A benchmark filter can leave either time out, and then no ratio is printed.
    if (open != reporter.times.end() && whole != reporter.times.end() && whole->second > 0)
        std::printf("header-only open / whole-file read: %.3f (%d assets)\n", open->second / whole->second,
                    kAssets);
    std::error_code ec;
    std::filesystem::remove(BundlePath(), ec);
    benchmark::Shutdown();
    return 0;
}
