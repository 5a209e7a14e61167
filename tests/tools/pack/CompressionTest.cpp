// What travels: bundles compressed where that makes them smaller, and the published root's history
// with the patches it gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/History.h"
#include "pack/Pack.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Text.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/update/BundleRebuild.h"

namespace zelua_test {
namespace {

namespace fs = std::filesystem;
using zelua::pack::Bytes;

// Builds releases from a copy of the sample game plus two generated files, a table that compresses
// well and noise that does not, then publishes them to a local root and reads back what landed
// there. The fixture's Build rewrites those two files in one shared package folder and leaves its
// output in a folder per version, which Publish takes as input. The tests then follow the
// manifest, the size list, the history and the patch indexes to the files they name. Bundles are
// rebuilt with the updater's own Decompress and ApplyPatch, after key_ has undone the scramble.
const std::string kGame = std::string(ZELUA_SAMPLES_DIR) + "/game";
constexpr const char* kChannel = "OnlineVomu";  // scrambles its bundles

// The version appears just in rows whose index divides by 97 (0, 97, ... 4947), so two versions
// differ in 52 of 5000 rows. That keeps a patch between them far smaller than the bundle, which
// the patch tests rely on.
std::string TextTable(int version) {
    std::string t;
    for (int i = 0; i < 5000; ++i)
        t += "item " + std::to_string(i) + ", price " + std::to_string((i * 37) % 1000) +
             (i % 97 == 0 ? ", v" + std::to_string(version) : "") + ", a line of the shop's table\n";
    return t;
}

// The generator's sequence is fixed by the standard, so one seed gives the same bytes on each run
// and an unchanged seed means an unchanged bundle. Such bytes do not compress, and two seeds give
// data with nothing in common to patch from.
std::string Noise(unsigned seed, size_t size) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// Maps a bundle's stored name to its size in kB, split at the first comma. The size stays text, so
// callers compare it with std::to_string. Trimming first takes off the line end after the last
// entry.
std::map<std::string, std::string> SizeList(const std::string& file) {
    std::map<std::string, std::string> kb;
    for (const auto& line : vanto::text::Split(vanto::text::Trim(ReadFile(file)), '\n'))
        kb[line.substr(0, line.find(','))] = line.substr(line.find(',') + 1);
    return kb;
}

class CompressionTest : public ::testing::Test {
  protected:
    // The tests write into the package, so they work on a copy and leave the sample as it is. The
    // key comes from the same settings file that Build and Publish are given; with another one
    // Plain would return garbage.
    void SetUp() override {
        fs::copy(kGame + "/AssetsPackage", dir_ / "package", fs::copy_options::recursive);
        key_ = zelua::config::BuildSettings::LoadFile(kSettings)->CipherKeyByte();
    }
    // A release: the text table with its edits of `version`, a noise file that changes with `noiseSeed`.
    std::string Build(int version, unsigned noiseSeed, bool compression = true) {
        // Both files are overwritten in place, so a build sees the latest version and seed and
        // nothing of the ones before. Earlier outputs survive because the output folder carries
        // the version: Build(2, 1) writes build-2 and leaves build-1 alone.
        WriteFile(dir_ / "package/Tables/Shop.txt", TextTable(version));
        WriteFile(dir_ / "package/Noise/blob.bin", Noise(noiseSeed, 300000));
        const std::string out = dir_ / ("build-" + std::to_string(version));
        zelua::pack::BuildOptions o{dir_ / "package", out, kChannel, kGame + "/rules.json", kSettings};
        o.compression = compression;
        zelua::pack::Build(o);
        return out;
    }
    // `version` 3 becomes resource version 1.0.3 while the app version stays 1.0.0. `depth` is how
    // many earlier releases get patches and `keep` how many stay republishable. Without `rollout`
    // the release goes to every device; with `from` the files come from a kept release, and
    // callers pass an empty build.
    zelua::pack::PublishResult Publish(const std::string& build, int version, int depth, int keep = 0,
                                       std::optional<int> rollout = std::nullopt,
                                       std::optional<std::string> from = std::nullopt) {
        zelua::pack::PublishOptions p{build, dir_ / "root", kChannel, "1.0.0", "1.0." + std::to_string(version),
                                      "http://cdn.example/"};
        p.settingsFile = kSettings;
        p.patchDepth = depth;
        p.keepReleases = keep;
        p.rollout = rollout;
        p.fromRelease = from;
        return zelua::pack::Publish(p);
    }
    // Versions with a record in the history.
    std::set<std::string> Kept() {
        // The set drops the order of the records. Tests that need to know which release came first
        // index the result of ReadKeptReleases instead.
        std::set<std::string> versions;
        for (const auto& r : zelua::pack::ReadKeptReleases(dir_ / "root")) versions.insert(r.version);
        return versions;
    }
    // Undoes the scramble and nothing more: for a compressed bundle the result is still the
    // compressed frame, and for a patch it is the patch body.
    Bytes Plain(const fs::path& file) { return zelua::pack::ReadPlainBundle(file, key_); }

    TempDir dir_;
    std::uint8_t key_ = 0;
};

// Walks the manifest's names and looks for a file of the same name in the compressed folder. Where
// there is one, that is what a device downloads; where there is none, the bundle itself travels.
TEST_F(CompressionTest, WhatShrinksTravelsCompressedAndTheSizeListCountsWhatTravels) {
    const std::string out = Build(1, 1);
    const auto manifest = zelua::pack::ReadManifest(out + "/AssetBundles");
    const auto sizes = SizeList(out + "/assetbundls_size.bytes");
    // Both counters guard the loop: without them, a manifest that lost the table or the noise
    // would pass with nothing checked.
    int compressed = 0, seen = 0;
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        seen += name.find("noise") != std::string::npos || name.find("tables") != std::string::npos;
        const fs::path packed = fs::path(out) / zelua::pack::kCompressedFolder / name;
        const std::uint64_t plainSize = fs::file_size(fs::path(out) / name);
        if (name.find("noise") != std::string::npos) EXPECT_FALSE(fs::exists(packed)) << name << " does not shrink";
        if (name.find("tables") != std::string::npos) ASSERT_TRUE(fs::exists(packed)) << name;
        const std::uint64_t travels = fs::exists(packed) ? fs::file_size(packed) : plainSize;
        // Sizes are in kB, rounded up: 1024 bytes give 2047 / 1024 = 1, and 1025 give 2048 / 1024
        // = 2.
        EXPECT_EQ(sizes.at(name), std::to_string((travels + 1023) / 1024)) << name;
        if (!fs::exists(packed)) continue;
        ++compressed;
        EXPECT_LT(fs::file_size(packed), plainSize) << name;
        // Scrambled like the bundle, and what it rebuilds is the bundle the manifest's hash names.
        const Bytes body = Plain(packed);
        ASSERT_TRUE(zelua::update::IsZstdFrame(body)) << name;
        // Decompress reads from a file, so the unscrambled frame has to be written out first; the
        // file in the build is still scrambled.
        zelua::pack::WriteBytes(dir_ / "body", body);
        const auto rebuilt = zelua::update::Decompress(dir_ / "body", dir_ / "rebuilt");
        ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
        EXPECT_EQ(rebuilt.hash, manifest->GetAssetBundleHash(name)) << name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the bundle's name and not the whole
        // contents of both.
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
    // The first build left a compressed table in this same folder, so the check fails if the
    // second run merely skips compressing without clearing.
    EXPECT_FALSE(fs::exists(fs::path(out) / zelua::pack::kCompressedFolder));
    for (const auto& [name, kb] : SizeList(out + "/assetbundls_size.bytes"))
        EXPECT_EQ(kb, std::to_string((fs::file_size(fs::path(out) / name) + 1023) / 1024)) << name;
    // An unknown compression value exits with 2, unlike the 1 returned further down when a publish
    // asks for a release that is gone.
    EXPECT_EQ(zelua::pack::Main({"build", dir_ / "package", out, "--channel", kChannel, "--compression", "gzip"}, o, e),
              2);
}

TEST_F(CompressionTest, PublishPatchesFromTheLastReleasesAndPrunesOlderOnes) {
    // Five releases; the noise changes whole in the last, so its patch would be no smaller.
    for (int v = 1; v <= 5; ++v) Publish(Build(v, v < 5 ? 1 : 2), v, 2);
    const fs::path root = dir_ / "root";
    // Depth 2 keeps two earlier releases beside the new one, so after 1.0.5 the records of 1.0.1
    // and 1.0.2 are gone. Each publish prunes as it goes, and `keep` at 0 adds nothing.
    EXPECT_EQ(Kept(), (std::set<std::string>{"1.0.3", "1.0.4", "1.0.5"}));
    // Each bundle once, in the form it travels, and only those the kept releases name.
    std::set<std::string> named, blobs;
    for (const auto& r : zelua::pack::ReadKeptReleases(root))
        for (const auto& [n, h] : r.bundles) named.insert(zelua::pack::StoredBundleOf(root, r, n).filename().string());
    // Comparing the two sets catches both faults at once: a file left over from a pruned release
    // makes `blobs` larger, and one deleted too early makes it smaller.
    for (const auto& e : fs::directory_iterator(root / zelua::pack::kHistoryFolder / "Bundles"))
        blobs.insert(e.path().filename().string());
    EXPECT_EQ(blobs, named);
    const auto kept = zelua::pack::ReadKeptReleases(root);
    const auto index =
        nlohmann::json::parse(ReadFile((root / "AssetBundles" / zelua::pack::kPatchIndexName).string()));
    const auto manifest = zelua::pack::ReadManifest(dir_ / "build-5/AssetBundles");
    // Stored names on this channel still contain the package folder, so the two bundles are found
    // by a part of their name.
    std::string tables, noise;
    for (const auto& name : manifest->GetAllAssetBundles()) {
        if (name.find("tables") != std::string::npos) tables = name;
        if (name.find("noise") != std::string::npos) noise = name;
    }
    // Needed before the next check, which would pass for a noise bundle that was never found.
    ASSERT_FALSE(noise.empty());
    EXPECT_FALSE(index.contains(noise)) << index.dump();
    ASSERT_TRUE(index.contains(tables)) << index.dump();
    ASSERT_EQ(index[tables].size(), 2u) << "one from each of the last two releases";
    const std::string to = manifest->GetAssetBundleHash(tables).ToString();
    // Size of the table's bundle as a device would download it, which is the size a patch has to
    // beat.
    const std::uint64_t whole = fs::file_size(root / "AssetBundles" / tables);
    for (const auto& e : index[tables]) {
        EXPECT_EQ(e["to"], to);
        const fs::path file = root / "AssetBundles" / e["file"].get<std::string>();
        // A patch has to be at most half of the whole download: against 20000 bytes, one of 10000
        // passes and one of 10001 fails.
        EXPECT_LE(fs::file_size(file) * 2, whole);
        EXPECT_EQ(e["size"], fs::file_size(file));
        // The build's file is scrambled but not compressed. The scramble keeps the length, so its
        // size is that of the plain bundle the patch must produce.
        EXPECT_EQ(e["plainSize"], fs::file_size(fs::path(dir_ / "build-5") / tables));
        // The entry's "from" is a bundle hash, not a version, so the base is the kept release
        // whose record has that hash for the table. The check below must stop the test before
        // `base` is dereferenced.
        const auto base = std::find_if(kept.begin(), kept.end(), [&](const auto& r) { return r.bundles.at(tables) == e["from"]; });
        ASSERT_NE(base, kept.end()) << e.dump();
        zelua::pack::WriteBytes(dir_ / "patch", Plain(file));  // scrambled like the bundle
        const auto rebuilt = zelua::update::ApplyPatch(zelua::pack::PlainKeptBundle(root, *base, tables, key_), dir_ / "patch",
                                                       dir_ / "rebuilt", e["plainSize"].get<std::uint64_t>());
        ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
        // A patch made against another base, or listed under the wrong "from", would not give the
        // hash the manifest promises.
        EXPECT_EQ(rebuilt.hash.ToString(), to);
    }
    // Only this release's patches stay.
    for (const auto& e : fs::directory_iterator(root / "AssetBundles" / zelua::pack::kPatchFolder))
        EXPECT_TRUE(manifest->GetAssetBundleHash(tables).ToString() == e.path().filename().string()) << e.path();

    // Depth 0: no patches, and no earlier release is kept.
    const auto r = Publish(Build(6, 2), 6, 0);
    // The table did change between 1.0.5 and 1.0.6, so a patch was possible and the zero comes
    // from the depth alone.
    EXPECT_EQ(r.patches, 0);
    // The index is still written, as an empty object, so it no longer offers the patches of 1.0.5
    // whose folder is checked next.
    EXPECT_TRUE(nlohmann::json::parse(ReadFile((root / "AssetBundles" / zelua::pack::kPatchIndexName).string())).empty());
    EXPECT_FALSE(fs::exists(root / "AssetBundles" / zelua::pack::kPatchFolder / to));
    EXPECT_EQ(Kept(), std::set<std::string>{"1.0.6"});
}

// The form of bundle `name` that travels from a build.
fs::path Travelling(const std::string& build, const std::string& name) {
    const fs::path packed = fs::path(build) / zelua::pack::kCompressedFolder / name;
    return fs::exists(packed) ? packed : fs::path(build) / name;
}

// Publishes two full releases and a third staged for 30 percent of devices, then widens the third
// and finally republishes the first. Depth 3 and keep 5 leave room for all of them, so nothing is
// pruned along the way.
TEST_F(CompressionTest, OneStoreServesTheReleaseInForceTheStagedOneAndRepublishing) {
    const std::string b1 = Build(1, 1), b2 = Build(2, 1), b3 = Build(3, 2);
    Publish(b1, 1, 3, 5);
    Publish(b2, 2, 3, 5);
    Publish(b3, 3, 3, 5, 30);
    const fs::path root = dir_ / "root", top = root / "AssetBundles", staged = top / "releases/1.0.3";
    const auto kept = zelua::pack::ReadKeptReleases(root);
    // The checks below index this list, oldest first: kept[1] is 1.0.2, in force at the top level,
    // and kept[2] is the staged 1.0.3. They use fs::equivalent, which holds for two names of one
    // file and fails for a copy with equal bytes.
    ASSERT_EQ(kept.size(), 3u);
    // The top level and the staged folder are the store's files, not copies of them.
    for (const auto& [dir, release] : {std::pair{top, kept[1]}, std::pair{staged, kept[2]}})
        for (const auto& [name, hash] : release.bundles)
            EXPECT_TRUE(fs::equivalent(dir / name, zelua::pack::StoredBundleOf(root, release, name))) << dir / name;
    // Staging must not touch the top level: the staged folder has the third build's manifest while
    // the top one is still the second's.
    EXPECT_EQ(ReadFile(staged / "AssetBundles"), ReadFile(b3 + "/AssetBundles"));
    EXPECT_EQ(ReadFile(top / "AssetBundles"), ReadFile(b2 + "/AssetBundles"));
    // The devices in the share patch from what they hold, as the others do from the top level.
    const auto stagedIndex = nlohmann::json::parse(ReadFile((staged / zelua::pack::kPatchIndexName).string()));
    // An empty index would let the loop below pass without applying a single patch.
    ASSERT_FALSE(stagedIndex.empty());
    for (const auto& [name, list] : stagedIndex.items())
        for (const auto& e : list) {
            const auto base = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.bundles.at(name) == e["from"]; });
            ASSERT_NE(base, kept.end()) << e.dump();
            // Patch paths in an index are relative to the folder that index lies in, here the
            // staged release's and not the top level.
            zelua::pack::WriteBytes(dir_ / "patch", Plain(staged / e["file"].get<std::string>()));
            const auto rebuilt = zelua::update::ApplyPatch(zelua::pack::PlainKeptBundle(root, *base, name, key_),
                                                           dir_ / "patch", dir_ / "rebuilt", e["plainSize"].get<std::uint64_t>());
            ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
            EXPECT_EQ(rebuilt.hash.ToString(), kept[2].bundles.at(name));
        }
    // Had the staged publish overwritten this index, its entries would lead to the hashes of
    // 1.0.3.
    const auto topIndex = nlohmann::json::parse(ReadFile((top / zelua::pack::kPatchIndexName).string()));
    for (const auto& [name, list] : topIndex.items())
        for (const auto& e : list) EXPECT_EQ(e["to"], kept[1].bundles.at(name)) << "the top level's index is its release's";

    // Widened to every device: the top level takes it and its folder goes.
    Publish(b3, 3, 3, 5, 100);
    EXPECT_FALSE(fs::exists(top / "releases"));
    EXPECT_EQ(ReadFile(top / "AssetBundles"), ReadFile(b3 + "/AssetBundles"));

    // Republished: the first release's files, as they travelled, and patches to them.
    const auto r = Publish("", 4, 3, 5, std::nullopt, "1.0.1");
    // Version 1.0.4 is a new number for old content, so the first build's output is what the top
    // level must now match.
    const auto manifest = zelua::pack::ReadManifest(b1 + "/AssetBundles");
    for (const std::string& name : manifest->GetAllAssetBundles())
        EXPECT_EQ(ReadFile(top / name), ReadFile(Travelling(b1, name))) << name;
    EXPECT_EQ(ReadFile(top / "AssetBundles"), ReadFile(b1 + "/AssetBundles"));
    // The table goes from its third text back to its first, which gives at least one patch even
    // though the content is older.
    EXPECT_GE(r.patches, 1);
}

// Lays out a root by hand in the folder-per-release form, then runs three ordinary publishes over
// it: widening the staged release, a new full one, and a republished old one.
TEST_F(CompressionTest, ARootWithWholeReleaseFoldersMovesIntoTheStoreAndKeepsWorking) {
    // The layout earlier publishes left: the release in force at the top level, every release whole under
    // releases/<version>/ (1.0.2 staged), and the plain bundles of the full releases by content.
    const std::string b1 = Build(1, 1), b2 = Build(2, 1), b3 = Build(3, 2);
    const fs::path root = dir_ / "root", top = root / "AssetBundles";
    for (const auto& [build, version] : {std::pair{b1, "1.0.1"}, std::pair{b2, "1.0.2"}}) {
        const auto m = zelua::pack::ReadManifest(build + "/AssetBundles");
        // A history record as Publish reads it: the version, and for each bundle name the hash of
        // its plain content.
        nlohmann::json record{{"resVersion", version}, {"bundles", nlohmann::json::object()}};
        for (const std::string& name : m->GetAllAssetBundles()) {
            const fs::path folder = top / "releases" / version;
            // The release folder gets the uncompressed bundle, while the top level below gets the
            // form that travels.
            zelua::pack::CopyFile(fs::path(build) / name, folder / name);
            record["bundles"][name] = m->GetAssetBundleHash(name).ToString();
            // `version` is a plain character pointer here, so it is turned into a string to
            // compare the text and not the address.
            if (std::string(version) == "1.0.1") {
                zelua::pack::CopyFile(Travelling(build, name), top / name);
                zelua::pack::WriteBytes(root / "History/Bundles" / m->GetAssetBundleHash(name).ToString(),
                                        Plain(fs::path(build) / name));
            }
        }
        for (const char* f : {"AssetBundles", "assetbundls_size.bytes"}) {
            zelua::pack::CopyFile(fs::path(build) / f, top / "releases" / version / f);
            if (std::string(version) == "1.0.1") zelua::pack::CopyFile(fs::path(build) / f, top / f);
        }
        // Just the full release has a history record. The staged 1.0.2 is known from its folder
        // and the rollout file written below.
        if (std::string(version) == "1.0.1") WriteFile(root / "History/Releases/1.0.1.json", record.dump());
    }
    WriteFile(top / "res_version.bytes", "1.0.1");
    WriteFile(top / "release_rollout.json", R"({"version": "1.0.2", "percent": 30, "folder": "releases/1.0.2/"})");

    // The staged release widens and is still served from its folder, now the store's files.
    Publish(b2, 2, 2, 5, 50);
    // 1.0.2 had no record before, so the publish must have made one for it.
    EXPECT_EQ(Kept(), (std::set<std::string>{"1.0.1", "1.0.2"}));
    // Its content is in the store now, so the whole folder can go; the republish at the end shows
    // that nothing was lost with it.
    EXPECT_FALSE(fs::exists(top / "releases/1.0.1"));
    const auto m2 = zelua::pack::ReadManifest(b2 + "/AssetBundles");
    // Compared with the uncompressed files, not with Travelling: the release keeps the form it was
    // first staged in, though the build also offers a compressed one.
    for (const std::string& name : m2->GetAllAssetBundles())
        EXPECT_EQ(ReadFile(top / "releases/1.0.2" / name), ReadFile(fs::path(b2) / name)) << name;
    EXPECT_EQ(ReadFile(top / "releases/1.0.2/AssetBundles"), ReadFile(b2 + "/AssetBundles"));

    // A full release patches from both, ends the rollout, and the first can still be republished.
    const auto r = Publish(b3, 3, 2, 5);
    EXPECT_FALSE(fs::exists(top / "releases"));
    const auto index = nlohmann::json::parse(ReadFile((top / zelua::pack::kPatchIndexName).string()));
    std::string tables;
    for (const auto& name : m2->GetAllAssetBundles())
        if (name.find("tables") != std::string::npos) tables = name;
    ASSERT_TRUE(index.contains(tables)) << index.dump();
    // One patch from 1.0.1 and one from 1.0.2. The noise changed its seed between builds 2 and 3,
    // so it adds none and the next line can expect the total to equal the table's count.
    EXPECT_EQ(index[tables].size(), 2u) << index.dump();
    EXPECT_EQ(r.patches, static_cast<int>(index[tables].size()));
    Publish("", 4, 2, 5, std::nullopt, "1.0.1");
    const auto m1 = zelua::pack::ReadManifest(b1 + "/AssetBundles");
    // Plain does not decompress, so this holds when the first release comes back as uncompressed
    // bundles, the way its history kept them.
    for (const std::string& name : m1->GetAllAssetBundles())
        EXPECT_EQ(Plain(top / name), Plain(fs::path(b1) / name)) << name;
}

TEST_F(CompressionTest, PublishKeepsTheReleasesAskedForTheFullOneAndTheStagedOne) {
    std::string build;
    for (int v = 1; v <= 4; ++v) Publish(build = Build(v, 1), v, 1, 2);
    // Depth 1 and keep 2 are not added up: two earlier releases stay beside 1.0.4, where a sum of
    // three would have kept 1.0.1 too.
    EXPECT_EQ(Kept(), (std::set<std::string>{"1.0.2", "1.0.3", "1.0.4"}));
    std::ostringstream o, e;
    // 1.0.1 was pruned above, so asking for it must fail and name it. --keep-releases is valid
    // here and not the cause.
    EXPECT_EQ(zelua::pack::Main({"publish", dir_ / "root", "--from-release", "1.0.1", "--res-version", "1.0.9",
                                 "--channel", kChannel, "--app-version", "1.0.0", "--base-url", "http://cdn.example/",
                                 "--keep-releases", "1"},
                                o, e),
              1);
    EXPECT_NE(e.str().find("release 1.0.1 is not kept"), std::string::npos) << e.str();
    // Staged with nothing else asked for: the full release its other devices take stays.
    Publish(build = Build(5, 1), 5, 0, 0, 30);
    EXPECT_EQ(Kept(), (std::set<std::string>{"1.0.4", "1.0.5"}));
    // A full publish with both counts at 0 drops the full release and the staged one together, and
    // with the latter its folder.
    Publish(build = Build(6, 1), 6, 0, 0);
    EXPECT_EQ(Kept(), std::set<std::string>{"1.0.6"});
    EXPECT_FALSE(fs::exists(dir_ / "root/AssetBundles/releases"));
}

}  // namespace
}  // namespace zelua_test
