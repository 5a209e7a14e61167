// Helpers of bench/travel/run.sh:
//   game DIR SAMPLE_PACKAGE   the test game's two releases: DIR/1.0.0 and DIR/1.0.1 (package folders, the
//                             sample game's scripts and 20 text-like 1 MB files and 10 random 512 KB
//                             ones, one bundle each), and DIR/changed.txt (old and new file per line)
//   apply ROOT SETTINGS       times rebuilding every bundle the root's patch index lists (median of 5)
//   load A B SETTINGS         times opening bundle file A and reading all its assets against B (median of 9)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/History.h"
#include "vanto/assets/AssetBundle.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/update/BundleRebuild.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void Write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// Lines like a game's data tables: ids, names from a small vocabulary, numbers.
std::string TextFile(unsigned seed) {
    std::mt19937 rng(seed);
    static const char* words[] = {"sword", "shield", "potion", "gold", "dragon", "forest", "castle", "arrow",
                                  "quest", "knight", "mage", "scroll", "armor", "ring", "gem", "boss"};
    std::string t;
    for (int i = 0; t.size() < (1u << 20); ++i) {
        t += std::to_string(seed * 100000 + i) + "\t";
        const int n = 4 + static_cast<int>(rng() % 6);
        for (int w = 0; w < n; ++w) t += std::string(words[rng() % 16]) + (w + 1 < n ? " " : "\t");
        t += std::to_string(rng() % 100000) + "\t" + std::to_string(rng() % 100) + "\n";
    }
    t.resize(1u << 20);
    return t;
}

std::string RandomFile(unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(512u << 10, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

int Game(const fs::path& dir, const fs::path& sample) {
    for (const char* v : {"1.0.0", "1.0.1"}) {
        fs::remove_all(dir / v);
        fs::create_directories(dir);
        fs::copy(sample, dir / v, fs::copy_options::recursive);
        Write(dir / v / "Lua/App/GameMain.lua",
              "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
              "  Game.Log('GameMain.Start: resources ' .. GameChannel.ChannelManager.instance.resVersion)\n"
              "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
    }
    std::ofstream changed(dir / "changed.txt");
    std::mt19937 rng(99);
    for (unsigned i = 0; i < 20; ++i) {
        const std::string name = "Text" + std::to_string(i) + "/table.txt";
        const std::string old = TextFile(i + 1);
        Write(dir / "1.0.0" / name, old);
        std::string now = old;
        if (i < 10) {
            // About 1% of the lines rewritten in place, spread through the file.
            std::string out;
            size_t start = 0;
            for (int line = 0; start < now.size(); ++line) {
                size_t end = now.find('\n', start);
                end = end == std::string::npos ? now.size() : end + 1;
                std::string l = now.substr(start, end - start);
                if (rng() % 100 == 0) l = std::to_string(line) + "\tedited potion of the new event\t" + std::to_string(rng() % 1000) + "\n";
                out += l;
                start = end;
            }
            now = out;
            changed << (dir / "1.0.0" / name).string() << " " << (dir / "1.0.1" / name).string() << "\n";
        }
        Write(dir / "1.0.1" / name, now);
    }
    for (unsigned i = 0; i < 10; ++i) {
        const std::string name = "Blob" + std::to_string(i) + "/data.bin";
        const std::string old = RandomFile(1000 + i);
        Write(dir / "1.0.0" / name, old);
        std::string now = old;
        if (i < 5) {
            const std::string block = RandomFile(2000 + i).substr(0, 4096);
            now.replace(100000 + i * 7000, block.size(), block);
            changed << (dir / "1.0.0" / name).string() << " " << (dir / "1.0.1" / name).string() << "\n";
        }
        Write(dir / "1.0.1" / name, now);
    }
    return 0;
}

template <class F>
double Median(int n, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

int Apply(const fs::path& root, const std::string& settings) {
    const std::uint8_t key = zelua::config::BuildSettings::LoadFile(settings)->CipherKeyByte();
    const fs::path bundles = root / "AssetBundles";
    const auto index = nlohmann::json::parse(std::ifstream(bundles / zelua::pack::kPatchIndexName));
    struct Job {
        zelua::pack::Bytes base;
        fs::path patch;
        std::uint64_t plainSize;
    };
    std::vector<Job> jobs;
    std::uint64_t patchBytes = 0;
    const fs::path scratch = fs::temp_directory_path() / ("zelua-travel-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const auto kept = zelua::pack::ReadKeptReleases(root);
    for (const auto& [name, list] : index.items()) {
        const auto& e = list.front();
        const fs::path patch = scratch / (std::to_string(jobs.size()) + ".patch");
        zelua::pack::WriteBytes(patch, zelua::pack::ReadPlainBundle(bundles / e["file"].get<std::string>(), key));
        const auto base = std::find_if(kept.begin(), kept.end(), [&](const auto& r) {
            auto it = r.bundles.find(name);
            return it != r.bundles.end() && it->second == e["from"].get<std::string>();
        });
        if (base == kept.end()) {
            std::cerr << "the history holds no base for " << name << "\n";
            return 1;
        }
        jobs.push_back({zelua::pack::PlainKeptBundle(root, *base, name, key), patch, e["plainSize"].get<std::uint64_t>()});
        patchBytes += e["size"].get<std::uint64_t>();
    }
    bool ok = true;
    const double seconds = Median(5, [&] {
        for (const Job& j : jobs) ok = ok && zelua::update::ApplyPatch(j.base, j.patch, scratch / "out", j.plainSize).ok();
    });
    fs::remove_all(scratch);
    if (!ok) {
        std::cerr << "a patch did not apply\n";
        return 1;
    }
    std::cout << jobs.size() << " " << patchBytes << " " << std::fixed << std::setprecision(9) << seconds << "\n";
    return 0;
}

int Load(const std::string& a, const std::string& b, const std::string& settings) {
    // Both as the loader reads them: plain (a packaged file may be scrambled).
    const std::uint8_t key = zelua::config::BuildSettings::LoadFile(settings)->CipherKeyByte();
    const fs::path scratch = fs::temp_directory_path() / ("zelua-travel-load-" + std::to_string(::getpid()));
    zelua::pack::WriteBytes(scratch / "a", zelua::pack::ReadPlainBundle(a, key));
    zelua::pack::WriteBytes(scratch / "b", zelua::pack::ReadPlainBundle(b, key));
    auto once = [](const std::string& file) {
        auto bundle = vanto::AssetBundle::LoadFromFile(file).value_or(nullptr);
        if (!bundle) throw std::runtime_error("cannot open " + file);
        for (const auto& name : bundle->GetAllAssetNames()) bundle->LoadAsset(name);
        bundle->Unload(true);
    };
    const double ta = Median(9, [&] { once((scratch / "a").string()); });
    const double tb = Median(9, [&] { once((scratch / "b").string()); });
    fs::remove_all(scratch);
    std::cout << std::fixed << std::setprecision(9) << ta << " " << tb << "\n";
    return 0;
}

}  // namespace

// The frames of profiles written by `zelua-player --profile` that ran the update (those holding an
// "update downloads" scope): their count, and the median, the 99th percentile and the longest of their
// durations in seconds, all profiles pooled.
int Frames(const std::vector<std::string>& profiles) {
    std::vector<double> frames;
    for (const std::string& file : profiles) {
        const auto doc = nlohmann::json::parse(std::ifstream(file), nullptr, false);
        if (!doc.is_object() || !doc.contains("traceEvents")) {
            std::cerr << file << " is not a profile\n";
            return 1;
        }
        std::vector<std::pair<double, double>> all, update;  // start, duration in microseconds
        for (const auto& e : doc["traceEvents"]) {
            if (e.value("ph", "") != "X") continue;
            const std::string name = e.value("name", "");
            if (name == "frame") all.emplace_back(e["ts"].get<double>(), e["dur"].get<double>());
            if (name == "update downloads") update.emplace_back(e["ts"].get<double>(), e["dur"].get<double>());
        }
        std::sort(all.begin(), all.end());
        for (const auto& [ts, dur] : all)
            if (std::any_of(update.begin(), update.end(), [&](const auto& u) { return u.first >= ts && u.first <= ts + dur; }))
                frames.push_back(dur / 1e6);
    }
    if (frames.empty()) {
        std::cerr << "no frame of the update in the profiles\n";
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    const size_t p99 = std::min(frames.size() - 1, static_cast<size_t>(std::ceil(frames.size() * 0.99)) - 1);
    std::cout << frames.size() << " " << std::fixed << std::setprecision(6) << frames[frames.size() / 2] << " "
              << frames[p99] << " " << frames.back() << "\n";
    return 0;
}

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "game") return Game(a[1], a[2]);
    if (a.size() == 3 && a[0] == "apply") return Apply(a[1], a[2]);
    if (a.size() == 4 && a[0] == "load") return Load(a[1], a[2], a[3]);
    if (a.size() >= 2 && a[0] == "frames") return Frames({a.begin() + 1, a.end()});
    std::cerr << "usage: zelua_travel_bench game DIR SAMPLE_PACKAGE | apply ROOT SETTINGS | load A B SETTINGS | "
                 "frames PROFILE...\n";
    return 2;
}
