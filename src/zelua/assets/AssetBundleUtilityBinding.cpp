/*
 * Gives scripts the path and name helpers as static functions. Lambdas turn omitted or nil
 * arguments into an empty string or false before calling the C++ side; functions bound by pointer
 * get no such defaults.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleUtility.h"

namespace zelua::assets {

using namespace AssetBundles;

void BindAssetBundleUtility(vanto::script::Registry& reg) {
    using U = AssetBundleUtility;
    reg.Class<U>("AssetBundles.AssetBundleUtility")
        .StaticProperty("PackageRoot", [] { return std::string(U::kPackageRoot); })
        .StaticFunction("GetStreamingAssetsFilePath",
                        [](const std::string& p, std::optional<bool> www, std::optional<std::string> folder) {
                            // With no folder given, the join skips it and the path lands directly
                            // under the packaged root, not in the bundles folder.
                            // GetStreamingAssetsDataPath is the call that adds that folder.
                            return U::GetStreamingAssetsFilePath(p, www.value_or(false), folder.value_or(""));
                        },
                        {"assetPath", "wwwUrl", "sFolderName"})
        .StaticFunction("GetStreamingAssetsDataPath", &U::GetStreamingAssetsDataPath, {"assetPath"})
        .StaticFunction("GetPersistentDataPath",
                        [](std::optional<std::string> p) { return U::GetPersistentDataPath(p.value_or("")); },
                        {"assetPath"})
        .StaticFunction("GetPersistentFilePath",
                        [](std::optional<std::string> p, std::optional<bool> www) {
                            // A nil path yields the writable bundles directory itself, since an
                            // empty part adds nothing to the join.
                            return U::GetPersistentFilePath(p.value_or(""), www.value_or(false));
                        },
                        {"assetPath", "wwwUrl"})
        .StaticFunction("CheckPersistentFileExsits", &U::CheckPersistentFileExsits, {"filePath"})
        .StaticFunction("GetAssetBundleFileUrl",
                        [](const std::string& p, std::optional<bool> www) {
                            return U::GetAssetBundleFileUrl(p, www.value_or(false));
                        },
                        {"filePath", "wwwUrl"})
        // A nil path gives what null gives: no bundle name, and the bare package root.
        .StaticFunction("AssetBundlePathToAssetBundleName",
                        [](const std::optional<std::string>& p) {
                            // value_or makes a temporary string that the callee sees as a view. It
                            // lives until the call ends, and the result owns its characters, so
                            // nothing points into it afterwards.
                            return U::AssetBundlePathToAssetBundleName(p.value_or(""));
                        },
                        {"assetPath"})
        .StaticFunction(
            "PackagePathToAssetsPath",
            [](const std::optional<std::string>& p) { return U::PackagePathToAssetsPath(p.value_or("")); },
            {"assetPath"})
        .StaticFunction("IsPackagePath", &U::IsPackagePath, {"assetPath"})
        .StaticFunction("AssetsPathToPackagePath", &U::AssetsPathToPackagePath, {"assetPath"});
}

}  // namespace zelua::assets
