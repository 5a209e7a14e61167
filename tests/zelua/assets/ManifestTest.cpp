// The manifest wrapper: loading, queries, comparison and saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/assets/Manifest.h"

namespace zelua_test {
namespace {

using AssetBundles::Manifest;

// One bundle of a test manifest; deps lists only direct dependencies.
struct Row {
    std::string name;
    int hash;  // filled into every byte of the content hash
    std::vector<std::string> deps;
};

// Writes the rows in order into a manifest, then wraps it as the sole asset of a bundle, the form
// the loader reads. The hash is narrowed to a byte, so only values from 0 to 255 stay distinct.
std::vector<uint8_t> ManifestBundleBytes(const std::vector<Row>& rows) {
    vanto::ManifestWriter writer;
    for (const auto& r : rows) {
        vanto::Hash128 h;
        h.bytes.fill(static_cast<uint8_t>(r.hash));
        writer.Add(r.name, h, r.deps);
    }
    vanto::BundleWriter bundle;
    bundle.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, writer.ToBytes());
    return bundle.ToBytes();
}

// Bytes that fail to parse become a null bundle, so a broken helper shows up as an empty manifest
// and not as a crash.
Manifest Loaded(const std::vector<Row>& rows) {
    Manifest m;
    m.LoadFromAssetbundle(vanto::AssetBundle::LoadFromMemory(ManifestBundleBytes(rows)).value_or(nullptr));
    return m;
}

class ManifestTest : public EngineTest {};

// Asks the same kinds of question of a manifest never loaded, one given null, one filled with
// three bundles and one reloaded from the wrong bundle.
TEST_F(ManifestTest, QueriesAnswerFromTheLoadedManifestOrEmpty) {
    Manifest none;
    EXPECT_EQ(none.AssetbundleName(), "AssetBundles");
    EXPECT_EQ(none.Length(), 0);
    EXPECT_TRUE(none.GetAllAssetBundleNames().empty());
    EXPECT_FALSE(none.GetAssetBundleHash("a.assetbundle").isValid());
    none.LoadFromAssetbundle(nullptr);
    EXPECT_TRUE(log_->Contains("Manifest LoadFromAssetbundle assetbundle null!"));

    Manifest m = Loaded({{"c.assetbundle", 3, {}},
                         {"b.assetbundle", 2, {"c.assetbundle"}},
                         {"a.assetbundle", 1, {"b.assetbundle"}}});
    EXPECT_EQ(m.Length(), 3);
    EXPECT_EQ(m.GetAllAssetBundleNames(),
              (std::vector<std::string>{"c.assetbundle", "b.assetbundle", "a.assetbundle"}));
    EXPECT_EQ(m.GetDirectDependencies("a.assetbundle"), std::vector<std::string>{"b.assetbundle"});
    // The rows form a chain from a to b to c. The direct query stops at b, while this one follows
    // the chain and lists c before b.
    EXPECT_EQ(m.GetAllDependencies("a.assetbundle"),
              (std::vector<std::string>{"c.assetbundle", "b.assetbundle"}));
    EXPECT_EQ(m.GetAssetBundleHash("b.assetbundle").bytes[0], 2);
    // A bundle that holds no manifest leaves it empty.
    vanto::BundleWriter other;
    other.AddText("Assets/AssetsPackage/x.txt", "x");
    // Loading replaces the earlier content even when it finds nothing: the three old entries are
    // gone.
    m.LoadFromAssetbundle(vanto::AssetBundle::LoadFromMemory(other.ToBytes()).value_or(nullptr));
    EXPECT_EQ(m.Length(), 0);
}

// Each row stands for one case: equal, changed hash, known to one side only, and names that differ
// only in case.
TEST_F(ManifestTest, CompareToListsNewAndChangedBundlesInTheOthersOrder) {
    const Manifest local = Loaded({{"same.assetbundle", 1, {}},
                                   {"changed.assetbundle", 1, {}},
                                   {"onlylocal.assetbundle", 1, {}},
                                   {"Case.assetbundle", 1, {}}});
    const Manifest host = Loaded({{"new.assetbundle", 5, {}},
                                  {"changed.assetbundle", 2, {}},
                                  {"same.assetbundle", 1, {}},
                                  {"case.assetbundle", 1, {}}});
    // Names are compared case-sensitively, so case.assetbundle counts as new despite the equal
    // hash. The bundle found only locally is not reported.
    EXPECT_EQ(local.CompareTo(&host),
              (std::vector<std::string>{"new.assetbundle", "changed.assetbundle", "case.assetbundle"}));
    EXPECT_TRUE(log_->Contains("trw;CompareTo;本地没有资源;new.assetbundle"));
    EXPECT_TRUE(log_->Contains("trw;CompareTo;对文件hash对比;changed.assetbundle"));
    EXPECT_FALSE(log_->Contains("same.assetbundle"));

    const Manifest none;
    EXPECT_EQ(none.CompareTo(&host), host.GetAllAssetBundleNames());  // nothing installed: everything
    EXPECT_TRUE(local.CompareTo(&none).empty());                      // unreadable host manifest: nothing
    EXPECT_TRUE(local.CompareTo(nullptr).empty());
}

// Two large builds whose lists line up only in part (inserted, removed and moved bundles): the result is
// what the plain definition gives, one name after the other, and each listed name is logged once.
TEST_F(ManifestTest, CompareToOfLargeManifestsMatchesThePlainDefinition) {
    std::vector<Row> localRows, hostRows;
    for (int i = 0; i < 3000; ++i) localRows.push_back({"b" + std::to_string(i) + ".assetbundle", 1, {}});
    for (int i = 0; i < 3000; ++i) {
        // This skip comes first, so i = 2139, which meets all three conditions, adds nothing. The
        // loop leaves out 31 bundles, inserts 33 and changes the hash of 96.
        if (i % 97 == 5) continue;                                                   // gone in the new build
        if (i % 89 == 3) hostRows.push_back({"new" + std::to_string(i) + ".assetbundle", 1, {}});  // inserted
        hostRows.push_back({"b" + std::to_string(i) + ".assetbundle", i % 31 == 0 ? 2 : 1, {}});
    }
    // Puts two names far from their local positions, so a comparison that only walks both lists in
    // step would report them wrongly.
    std::swap(hostRows[10], hostRows[2500]);  // moved
    const Manifest local = Loaded(localRows), host = Loaded(hostRows);
    std::vector<std::string> expected;
    int missing = 0;
    for (const Row& h : hostRows) {
        // A full search for every host row is slow but ignores position, which makes it an
        // independent reference for the result.
        auto same = std::find_if(localRows.begin(), localRows.end(), [&](const Row& l) { return l.name == h.name; });
        if (same == localRows.end()) ++missing;
        if (same == localRows.end() || same->hash != h.hash) expected.push_back(h.name);
    }
    // Guards against a fixture that tests nothing: with these rules 33 names are missing and 96
    // changed. Missing names are part of expected, so the unsigned subtraction cannot wrap.
    ASSERT_GT(missing, 10);
    ASSERT_GT(expected.size() - missing, 50u);
    EXPECT_EQ(local.CompareTo(&host), expected);
    EXPECT_EQ(log_->Count("trw;CompareTo;本地没有资源;"), missing);
    EXPECT_EQ(log_->Count("trw;CompareTo;对文件hash对比;"), static_cast<int>(expected.size()) - missing);
}

// Saving before any bytes are given, or with empty ones, must create no file; real bytes must
// fully replace an older one.
TEST_F(ManifestTest, SaveToDiskCahceWritesTheDownloadedBytesWhole) {
    const std::string path = persistentDir_ + "/AssetBundles/AssetBundles";
    Manifest m;
    m.SaveToDiskCahce();
    m.SaveBytes({});
    m.SaveToDiskCahce();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Old content makes the save an overwrite, so appended or leftover bytes would show in the
    // comparison.
    WriteFile(path, "old");
    const auto bytes = ManifestBundleBytes({{"a.assetbundle", 1, {}}});
    m.SaveBytes(bytes);
    m.SaveToDiskCahce();
    EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));
    // No temporary file is left beside it.
    int files = 0;
    // Counts regular files only; the manifest itself is the one expected.
    for (auto& e : std::filesystem::directory_iterator(persistentDir_ + "/AssetBundles"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace zelua_test
