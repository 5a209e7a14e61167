// The check of stored bundles against the manifest in force, on a folder laid out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/StoredBundles.h"

namespace {

namespace fs = std::filesystem;
using AssetBundles::StoredBundles;

class StoredCheckTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        StoredBundles::Forget();
        root_ = AssetBundles::AssetBundleUtility::GetPersistentDataPath("");
        fs::create_directories(root_);
    }
    void TearDown() override {
        StoredBundles::Forget();
        EngineTest::TearDown();
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static vanto::Hash128 HashOf(const std::string& bytes) {
        return vanto::Hash128::OfBundleFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    fs::path root_;
};

// Only some of the listed bundles are stored, some below folders, one through a link to a folder outside,
// one as a folder: every stored one is looked at, however it is reached, and nothing else is.
TEST_F(StoredCheckTest, EveryStoredListedBundleIsCheckedWhereverItLies) {
    const fs::path outside = root_.parent_path() / "elsewhere";
    Write(outside / "c.assetbundle", "not c");
    fs::create_directory_symlink(outside, root_ / "linked");
    Write(root_ / "a.assetbundle", "a");
    Write(root_ / "deep/er/b.assetbundle", "b, damaged");
    fs::create_directories(root_ / "d.assetbundle");
    Write(root_ / "unlisted.assetbundle", "whatever");
    std::vector<vanto::AssetBundleManifest::Entry> entries;
    for (const char* name : {"a.assetbundle", "deep/er/b.assetbundle", "linked/c.assetbundle", "d.assetbundle",
                             "e.assetbundle", "unlisted-too.assetbundle"})
        entries.push_back({name, HashOf(std::string(name).substr(0, 1)), {}});
    const vanto::AssetBundleManifest manifest("AssetBundleManifest", entries);

    // Not yet committed with these files: the ones that differ are left in place and passed over.
    const StoredBundles::Outcome pending = StoredBundles::Check(manifest, false);
    EXPECT_EQ(pending.hashed, 3);  // a, b and c; the folder cannot be read
    EXPECT_EQ(pending.notInForce,
              (std::vector<std::string>{"deep/er/b.assetbundle", "linked/c.assetbundle", "d.assetbundle"}));
    for (const char* name : {"deep/er/b.assetbundle", "linked/c.assetbundle", "d.assetbundle"})
        EXPECT_TRUE(StoredBundles::Ignored(name)) << name;
    EXPECT_FALSE(StoredBundles::Ignored("a.assetbundle"));
    EXPECT_FALSE(StoredBundles::Ignored("e.assetbundle"));

    // Committed with them: the damaged ones are set aside; the good one, checked before, is not read again.
    const StoredBundles::Outcome committed = StoredBundles::Check(manifest, true);
    EXPECT_EQ(committed.hashed, 2);
    EXPECT_EQ(committed.setAside,
              (std::vector<std::string>{"deep/er/b.assetbundle", "linked/c.assetbundle", "d.assetbundle"}));
    EXPECT_TRUE(fs::exists(root_ / "deep/er/b.assetbundle.corrupt"));
    EXPECT_FALSE(fs::exists(outside / "c.assetbundle"));
    EXPECT_TRUE(fs::exists(root_ / "a.assetbundle"));
    EXPECT_TRUE(fs::exists(root_ / "unlisted.assetbundle"));
    EXPECT_FALSE(Has(committed.setAside, "e.assetbundle"));
    EXPECT_FALSE(StoredBundles::Ignored("deep/er/b.assetbundle"));  // gone now: nothing to pass over
}

}  // namespace
