// What travels: bundles compressed where that makes them smaller, and the published root's history
// with the patches it gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/History.h"
#include "pack/Pack.h"
#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Text.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/update/BundleRebuild.h"

namespace zelua_test {
namespace {

namespace fs = std::filesystem;
using zelua::pack::Bytes;

const std::string kSettings = std::string(ZELUA_SAMPLES_DIR) + "/settings/zelua_settings.json";
const std::string kGame = std::string(ZELUA_SAMPLES_DIR) + "/game";
constexpr const char* kChannel = "OnlineVomu";  // scrambles its bundles

std::string TextTable(int version) {
    std::string t;
    for (int i = 0; i < 5000; ++i)
        t += "item " + std::to_string(i) + ", price " + std::to_string((i * 37) % 1000) +
             (i % 97 == 0 ? ", v" + std::to_string(version) : "") + ", a line of the shop's table\n";
    return t;
}

std::string Noise(unsigned seed, size_t size) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

std::map<std::string, std::string> SizeList(const std::string& file) {
    std::map<std::string, std::string> kb;
    for (const auto& line : vanto::text::Split(vanto::text::Trim(ReadFile(file)), '\n'))
        kb[line.substr(0, line.find(','))] = line.substr(line.find(',') + 1);
    return kb;
}

class CompressionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(kGame + "/AssetsPackage", dir_ / "package", fs::copy_options::recursive);
        key_ = zelua::config::BuildSettings::LoadFile(kSettings)->CipherKeyByte();
    }
    // A release: the text table with its edits of `version`, a noise file that changes with `noiseSeed`.
    std::string Build(int version, unsigned noiseSeed, bool compression = true) {
        WriteFile(dir_ / "package/Tables/Shop.txt", TextTable(version));
        WriteFile(dir_ / "package/Noise/blob.bin", Noise(noiseSeed, 300000));
        const std::string out = dir_ / ("build-" + std::to_string(version));
        zelua::pack::BuildOptions o{dir_ / "package", out, kChannel, kGame + "/rules.json", kSettings};
        o.compression = compression;
        zelua::pack::Build(o);
        return out;
    }
    zelua::pack::PublishResult Publish(const std::string& build, int version, int depth) {
        zelua::pack::PublishOptions p{build, dir_ / "root", kChannel, "1.0.0", "1.0." + std::to_string(version),
                                      "http://cdn.example/"};
        p.settingsFile = kSettings;
        p.patchDepth = depth;
        return zelua::pack::Publish(p);
    }
    Bytes Plain(const fs::path& file) { return zelua::pack::ReadPlainBundle(file, key_); }

    TempDir dir_;
    std::uint8_t key_ = 0;
};

TEST_F(CompressionTest, WhatShrinksTravelsCompressedAndTheSizeListCountsWhatTravels) {
    const std::string out = Build(1, 1);
    const auto manifest = zelua::pack::ReadManifest(out + "/AssetBundles");
    const auto sizes = SizeList(out + "/assetbundls_size.bytes");
    int compressed = 0, seen = 0;
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        seen += name.find("noise") != std::string::npos || name.find("tables") != std::string::npos;
        const fs::path packed = fs::path(out) / zelua::pack::kCompressedFolder / name;
        const std::uint64_t plainSize = fs::file_size(fs::path(out) / name);
        if (name.find("noise") != std::string::npos) EXPECT_FALSE(fs::exists(packed)) << name << " does not shrink";
        if (name.find("tables") != std::string::npos) ASSERT_TRUE(fs::exists(packed)) << name;
        const std::uint64_t travels = fs::exists(packed) ? fs::file_size(packed) : plainSize;
        EXPECT_EQ(sizes.at(name), std::to_string((travels + 1023) / 1024)) << name;
        if (!fs::exists(packed)) continue;
        ++compressed;
        EXPECT_LT(fs::file_size(packed), plainSize) << name;
        // Scrambled like the bundle, and what it rebuilds is the bundle the manifest's hash names.
        const Bytes body = Plain(packed);
        ASSERT_TRUE(zelua::update::IsZstdFrame(body)) << name;
        zelua::pack::WriteBytes(dir_ / "body", body);
        const auto rebuilt = zelua::update::Decompress(dir_ / "body", dir_ / "rebuilt");
        ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
        EXPECT_EQ(rebuilt.hash, manifest->GetAssetBundleHash(name)) << name;
        EXPECT_TRUE(zelua::pack::ReadBytes(dir_ / "rebuilt") == Plain(fs::path(out) / name)) << name;
    }
    EXPECT_GE(compressed, 1);
    EXPECT_EQ(seen, 2) << "the table's and the noise's bundles";

    // --compression none, into the same folder: nothing compressed is left to travel by mistake.
    std::ostringstream o, e;
    ASSERT_EQ(zelua::pack::Main({"build", dir_ / "package", out, "--channel", kChannel, "--rules", kGame + "/rules.json",
                                 "--settings", kSettings, "--compression", "none"},
                                o, e),
              0)
        << e.str();
    EXPECT_FALSE(fs::exists(fs::path(out) / zelua::pack::kCompressedFolder));
    for (const auto& [name, kb] : SizeList(out + "/assetbundls_size.bytes"))
        EXPECT_EQ(kb, std::to_string((fs::file_size(fs::path(out) / name) + 1023) / 1024)) << name;
    EXPECT_EQ(zelua::pack::Main({"build", dir_ / "package", out, "--channel", kChannel, "--compression", "gzip"}, o, e),
              2);
}

TEST_F(CompressionTest, PublishPatchesFromTheLastReleasesAndPrunesOlderOnes) {
    // Five releases; the noise changes whole in the last, so its patch would be no smaller.
    for (int v = 1; v <= 5; ++v) Publish(Build(v, v < 5 ? 1 : 2), v, 2);
    const fs::path root = dir_ / "root";
    const fs::path history = root / zelua::pack::kHistoryFolder;
    std::set<std::string> releases;
    for (const auto& e : fs::directory_iterator(history / "Releases")) releases.insert(e.path().filename().string());
    EXPECT_EQ(releases, (std::set<std::string>{"1.0.3.json", "1.0.4.json", "1.0.5.json"}));

    std::set<std::string> named, blobs;
    for (const auto& r : releases) {
        const auto doc = nlohmann::json::parse(ReadFile((history / "Releases" / r).string()));
        for (const auto& [n, h] : doc["bundles"].items()) named.insert(h.get<std::string>());
    }
    for (const auto& e : fs::directory_iterator(history / "Bundles")) blobs.insert(e.path().filename().string());
    EXPECT_EQ(blobs, named);

    const auto index =
        nlohmann::json::parse(ReadFile((root / "AssetBundles" / zelua::pack::kPatchIndexName).string()));
    const auto manifest = zelua::pack::ReadManifest(dir_ / "build-5/AssetBundles");
    std::string tables, noise;
    for (const auto& name : manifest->GetAllAssetBundles()) {
        if (name.find("tables") != std::string::npos) tables = name;
        if (name.find("noise") != std::string::npos) noise = name;
    }
    ASSERT_FALSE(noise.empty());
    EXPECT_FALSE(index.contains(noise)) << index.dump();
    ASSERT_TRUE(index.contains(tables)) << index.dump();
    ASSERT_EQ(index[tables].size(), 2u) << "one from each of the last two releases";
    const std::string to = manifest->GetAssetBundleHash(tables).ToString();
    const std::uint64_t whole = fs::file_size(root / "AssetBundles" / tables);
    for (const auto& e : index[tables]) {
        EXPECT_EQ(e["to"], to);
        const fs::path file = root / "AssetBundles" / e["file"].get<std::string>();
        EXPECT_LE(fs::file_size(file) * 2, whole);
        EXPECT_EQ(e["size"], fs::file_size(file));
        const Bytes base = zelua::pack::ReadBytes(history / "Bundles" / e["from"].get<std::string>());
        zelua::pack::WriteBytes(dir_ / "patch", Plain(file));  // scrambled like the bundle
        const auto rebuilt = zelua::update::ApplyPatch(base, dir_ / "patch", dir_ / "rebuilt");
        ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
        EXPECT_EQ(rebuilt.hash.ToString(), to);
    }
    // Only this release's patches stay.
    for (const auto& e : fs::directory_iterator(root / "AssetBundles" / zelua::pack::kPatchFolder))
        EXPECT_TRUE(manifest->GetAssetBundleHash(tables).ToString() == e.path().filename().string()) << e.path();

    // Depth 0: no patches, and no earlier release is kept.
    const auto r = Publish(Build(6, 2), 6, 0);
    EXPECT_EQ(r.patches, 0);
    EXPECT_TRUE(nlohmann::json::parse(ReadFile((root / "AssetBundles" / zelua::pack::kPatchIndexName).string())).empty());
    EXPECT_FALSE(fs::exists(root / "AssetBundles" / zelua::pack::kPatchFolder / to));
    releases.clear();
    for (const auto& e : fs::directory_iterator(history / "Releases")) releases.insert(e.path().filename().string());
    EXPECT_EQ(releases, std::set<std::string>{"1.0.6.json"});
}

}  // namespace
}  // namespace zelua_test
