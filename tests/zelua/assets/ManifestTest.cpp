// The manifest wrapper: loading, queries, comparison and saving.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/assets/Manifest.h"

namespace zelua_test {
namespace {

using AssetBundles::Manifest;

struct Row {
    std::string name;
    int hash;  // filled into every byte of the content hash
    std::vector<std::string> deps;
};

// Packs the rows into an in-memory bundle whose single asset is a manifest, so the tests need
// neither a file nor the packer. Rows keep the order given, and a hash of 2 fills all bytes with
// 2, which is what the query test reads back from bytes[0].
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

// Sends the rows through the same LoadFromAssetbundle call that the tests examine, so a failure to
// load shows up as an empty manifest.
Manifest Loaded(const std::vector<Row>& rows) {
    Manifest m;
    m.LoadFromAssetbundle(vanto::AssetBundle::LoadFromMemory(ManifestBundleBytes(rows)));
    return m;
}

class ManifestTest : public EngineTest {};

TEST_F(ManifestTest, QueriesAnswerFromTheLoadedManifestOrEmpty) {
    // A manifest that was never loaded answers with empty values and an invalid hash, so callers
    // can query it without checking first.
    Manifest none;
    EXPECT_EQ(none.AssetbundleName(), "AssetBundles");
    EXPECT_EQ(none.Length(), 0);
    EXPECT_TRUE(none.GetAllAssetBundleNames().empty());
    EXPECT_FALSE(none.GetAssetBundleHash("a.assetbundle").isValid());
    none.LoadFromAssetbundle(nullptr);
    EXPECT_TRUE(log_->Contains("Manifest LoadFromAssetbundle assetbundle null!"));

    // The names are deliberately not in alphabetical order: the list that comes back must follow
    // the manifest and not a sort.
    Manifest m = Loaded({{"c.assetbundle", 3, {}},
                         {"b.assetbundle", 2, {"c.assetbundle"}},
                         {"a.assetbundle", 1, {"b.assetbundle"}}});
    EXPECT_EQ(m.Length(), 3);
    EXPECT_EQ(m.GetAllAssetBundleNames(),
              (std::vector<std::string>{"c.assetbundle", "b.assetbundle", "a.assetbundle"}));
    EXPECT_EQ(m.GetDirectDependencies("a.assetbundle"), std::vector<std::string>{"b.assetbundle"});
    // a needs b, and b needs c. The direct query stops at b, while this one also reaches c and
    // lists it ahead of the bundle that needs it.
    EXPECT_EQ(m.GetAllDependencies("a.assetbundle"),
              (std::vector<std::string>{"c.assetbundle", "b.assetbundle"}));
    EXPECT_EQ(m.GetAssetBundleHash("b.assetbundle").bytes[0], 2);
    // A bundle that holds no manifest leaves it empty.
    vanto::BundleWriter other;
    other.AddText("Assets/AssetsPackage/x.txt", "x");
    m.LoadFromAssetbundle(vanto::AssetBundle::LoadFromMemory(other.ToBytes()));
    // Loading replaces the earlier contents even when it finds nothing, so the three bundles from
    // before are gone.
    EXPECT_EQ(m.Length(), 0);
}

TEST_F(ManifestTest, CompareToListsNewAndChangedBundlesInTheOthersOrder) {
    const Manifest local = Loaded({{"same.assetbundle", 1, {}},
                                   {"changed.assetbundle", 1, {}},
                                   {"onlylocal.assetbundle", 1, {}},
                                   {"Case.assetbundle", 1, {}}});
    const Manifest host = Loaded({{"new.assetbundle", 5, {}},
                                  {"changed.assetbundle", 2, {}},
                                  {"same.assetbundle", 1, {}},
                                  {"case.assetbundle", 1, {}}});
    // Only the host's names are walked, so onlylocal is not reported. Names are compared with
    // their case, so case.assetbundle counts as new although Case.assetbundle exists with the same
    // hash.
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

TEST_F(ManifestTest, SaveToDiskCahceWritesTheDownloadedBytesWhole) {
    const std::string path = persistentDir_ + "/AssetBundles/AssetBundles";
    Manifest m;
    // With no bytes, and again with an empty set of bytes, saving does nothing and does not even
    // create the file.
    m.SaveToDiskCahce();
    m.SaveBytes({});
    m.SaveToDiskCahce();
    EXPECT_FALSE(std::filesystem::exists(path));
    // An older file is put in place first, so the save below has to replace its content
    // completely.
    WriteFile(path, "old");
    const auto bytes = ManifestBundleBytes({{"a.assetbundle", 1, {}}});
    m.SaveBytes(bytes);
    m.SaveToDiskCahce();
    EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(persistentDir_ + "/AssetBundles"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace zelua_test
