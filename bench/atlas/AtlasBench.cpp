// The sample game's icons (UI/Icons) built twice in this run: as separate pictures and under the atlas
// rule. Prints the textures and bytes of each build, then times loading every icon as a sprite from
// the bundle (decoding included) and prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RatioReporter.h"
#include "pack/Pack.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/Texture.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/crypto/AESTool.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = ZELUA_SAMPLES_DIR;
const std::string kSettings = kSamples + "/settings/zelua_settings.json";

struct Built {
    std::vector<uint8_t> bundle;  // plain bytes of ui/icons
    std::vector<std::string> icons;
    int textures = 0;
    uint64_t textureBytes = 0;
};

Built BuildIcons(const fs::path& work, bool atlas) {
    const fs::path package = work / (atlas ? "atlas" : "plain") / "AssetsPackage";
    fs::create_directories(package / "UI");
    fs::copy(kSamples + "/game/AssetsPackage/UI/Icons", package / "UI/Icons", fs::copy_options::recursive);
    const fs::path rules = package.parent_path() / "rules.json";
    std::ofstream(rules) << (atlas ? R"({"bundles": [{"path": "UI", "pack": "children"}, {"path": "UI/Icons", "atlas": true}]})"
                                   : R"({"bundles": [{"path": "UI", "pack": "children"}]})");
    const fs::path out = package.parent_path() / "out";
    auto result = zelua::pack::Build({package, out, "CloseHotUpdate", rules, kSettings});
    Built b;
    for (const auto& bundle : result.bundles) {
        if (bundle.logicalName != "ui/icons.assetbundle") continue;
        std::ifstream in(out / bundle.storedName, std::ios::binary);
        b.bundle.assign(std::istreambuf_iterator<char>(in), {});
        if (result.scrambled)
            zelua::crypto::AESTool::XorInPlace(b.bundle, zelua::config::BuildSettings::LoadFile(kSettings)->CipherKeyByte());
    }
    auto bundle = vanto::AssetBundle::LoadFromMemory(b.bundle).value_or(nullptr);
    if (!bundle) throw std::runtime_error("the icons bundle does not open");
    for (const auto& e : bundle->table()) {
        if (e.type == vanto::AssetType::Texture) {
            ++b.textures;
            b.textureBytes += e.size;
        }
        const std::string path(e.path);
        if (path.find("/atlas") == std::string::npos) b.icons.push_back(path);
    }
    return b;
}

Built plain, atlas;

void LoadAllIcons(benchmark::State& state, const Built* built) {
    for (auto _ : state) {
        auto bundle = vanto::AssetBundle::LoadFromMemory(built->bundle).value_or(nullptr);
        // Held together, as an icon bar holds them.
        std::vector<std::shared_ptr<vanto::Sprite>> sprites;
        for (const auto& icon : built->icons)
            sprites.push_back(bundle->LoadAsset<vanto::Sprite>(icon, vanto::AssetType::Sprite));
        if (!sprites.back()) state.SkipWithError("an icon does not load");
        benchmark::DoNotOptimize(sprites.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = fs::temp_directory_path() / ("zelua-atlas-bench-" + std::to_string(::getpid()));
    plain = BuildIcons(work, false);
    atlas = BuildIcons(work, true);
    fs::remove_all(work);
    std::printf("sample icons (%zu pictures):\n", plain.icons.size());
    std::printf("  unpacked: %d textures, %llu bytes of texture data, bundle %zu bytes\n", plain.textures,
                static_cast<unsigned long long>(plain.textureBytes), plain.bundle.size());
    std::printf("  atlas:    %d textures, %llu bytes of texture data, bundle %zu bytes\n", atlas.textures,
                static_cast<unsigned long long>(atlas.textureBytes), atlas.bundle.size());
    std::printf("  bundle size atlas / unpacked: %.3f\n", double(atlas.bundle.size()) / double(plain.bundle.size()));

    benchmark::RegisterBenchmark("LoadAllIcons/unpacked", LoadAllIcons, &plain);
    benchmark::RegisterBenchmark("LoadAllIcons/atlas", LoadAllIcons, &atlas);
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("load time atlas / unpacked: %.3f\n",
                reporter.times["LoadAllIcons/atlas"] / reporter.times["LoadAllIcons/unpacked"]);
    return 0;
}
