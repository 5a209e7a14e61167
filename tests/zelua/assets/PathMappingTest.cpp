// Bundle names, the path map and the hash name table.
#include <gtest/gtest.h>

#include "vanto/core/Log.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/AssetsPathMapping.h"

namespace {

using namespace AssetBundles;

// Names are lower-cased, lose the package prefix and their spaces, and have the dot of the
// extension turned into an underscore. "Assets/AssetsPackage/UI/My Icons.big" thus becomes
// "ui/myicons_big.assetbundle".
TEST(NamingRule, FoldersAndFilesBecomeBundleNames) {
    vanto::LogCapture log;
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/AssetsPackage/UI/My Icons.big", "ui/myicons_big.assetbundle"},
        {"Lua", "lua.assetbundle"},
        {"AssetsMap.bytes", "assetsmap_bytes.assetbundle"},
        {"UI/Common", "ui/common.assetbundle"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(in), out) << in;
    // This has to come before the next conversion, because the capture keeps collecting and that
    // path logs the error.
    EXPECT_FALSE(log.Contains("Asset path is not a package path!"));
    // A path under Assets but outside the package is still converted, with its folders kept, and
    // the error is logged once.
    EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName("Assets/Other/x.png"),
              "assets/other/x_png.assetbundle");
    EXPECT_EQ(log.Count("Asset path is not a package path!", vanto::LogType::Error), 1);
    EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(""), std::nullopt);
    AssetsPathMapping map;
    EXPECT_EQ(map.AssetName(), "Assets/AssetsPackage/AssetsMap.bytes");
    EXPECT_EQ(map.AssetbundleName(), "assetsmap_bytes.assetbundle");
}

TEST(PathMap, ParsesLinesAsWritten) {
    vanto::LogCapture log;
    AssetsPathMapping map;
    // The input mixes a third field, which is ignored, blank lines, which are skipped without harm
    // to the lines after them, a line without a comma, which is logged, and a line that ends in a
    // carriage return.
    map.Initialize(
        "ui/common.assetbundle,UI/a.png,third\n\nui/common.assetbundle,UI/b.png\n"
        "broken line\nlua.assetbundle,Lua/x.lua.bytes\r\n\n\n");
    std::optional<std::string> bundle, asset;
    EXPECT_TRUE(map.MapAssetPath("UI/a.png", bundle, asset));
    EXPECT_EQ(bundle, "ui/common.assetbundle");
    EXPECT_EQ(asset, "UI/a.png");
    EXPECT_EQ(map.GetAllAssetNames("ui/common.assetbundle"),
              (std::vector<std::string>{"UI/a.png", "UI/b.png"}));
    // Nothing is trimmed: the carriage return belongs to the path.
    EXPECT_FALSE(map.MapAssetPath("Lua/x.lua.bytes", bundle, asset));
    // bundle still held "ui/common.assetbundle" from the lookup above, so a failed lookup must
    // clear it.
    EXPECT_EQ(bundle, std::nullopt);
    EXPECT_TRUE(map.MapAssetPath("Lua/x.lua.bytes\r", bundle, asset));
    EXPECT_TRUE(log.Contains("splitArr length < 2 : broken line"));
    EXPECT_EQ(map.GetAssetBundleName("UI/b.png"), "ui/common.assetbundle");
    EXPECT_EQ(map.GetAssetBundleName("UI/c.png"), std::nullopt);
    const auto* empty = &map.GetAllAssetNames("none.assetbundle");
    EXPECT_TRUE(empty->empty());
    // Addresses are compared: unknown bundles share one empty list, and asking for them does not
    // create entries.
    EXPECT_EQ(&map.GetAllAssetNames("other.assetbundle"), empty);

    AssetsPathMapping same;
    same.Initialize("ui/common.assetbundle,UI/a.png\nui/common.assetbundle,UI/b.png");
    EXPECT_EQ(same.GetAllAssetNames("ui/common.assetbundle"), map.GetAllAssetNames("ui/common.assetbundle"));

    AssetsPathMapping empty2;
    empty2.Initialize("");
    EXPECT_TRUE(log.Contains("ResourceNameMap empty!!"));
    EXPECT_FALSE(empty2.MapAssetPath("UI/a.png", bundle, asset));
}

TEST(HashNameTable, RecognisesOnlyLowerCaseHashSuffixes) {
    // These are 32 hexadecimal digits, the length that counts as a hash. The case built with
    // substr(1) has 31 and is therefore left as it is.
    const std::string hex = "0123456789abcdef0123456789abcdef";
    const std::pair<std::string, std::string> cases[] = {
        {"ui/common_" + hex + ".assetbundle", "ui/common.assetbundle"},
        {"ui/common_" + std::string("0123456789ABCDEF0123456789abcdef") + ".assetbundle",
         "ui/common_0123456789ABCDEF0123456789abcdef.assetbundle"},      // upper-case digits: its own key
        {"ui/common_" + hex + "Xassetbundle", "ui/common.assetbundle"},  // "." is any character
        {"ui/common_" + hex + "\nassetbundle", "ui/common_" + hex + "\nassetbundle"},  // but a line feed
        {"ui/common_" + hex + ".assetbundle\n", "ui/common_.assetbundle"},  // "$" before a final line feed
        {"ui/common_" + hex.substr(1) + ".assetbundle", "ui/common_" + hex.substr(1) + ".assetbundle"},
        {"lua.assetbundle", "lua.assetbundle"},
        {"_" + hex + ".assetbundle", ".assetbundle"},
    };
    // The suffix with its underscore, 32 digits and ".assetbundle" is 45 characters long. Cutting
    // 45 from the end gives "ui/common". With a final line feed the same cut reaches one character
    // less far, so the underscore stays in the key.
    for (const auto& [stored, key] : cases) EXPECT_EQ(HashNameTableKey(stored), key) << stored;
}

}  // namespace
