/*
 * Registers the bundle manifest class for scripts: construction, loading, saving, hash and
 * dependency queries, and comparison. Methods whose types cross as they are get bound directly;
 * lambdas stand where a value is converted or moved on the way. The quoted strings are the names
 * scripts call, so renaming a C++ method must leave them as they are, the spelling of
 * SaveToDiskCahce included.
 */
#include "zelua/update/ClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/Manifest.h"

namespace zelua::update {

using vanto::script::Self;

void BindManifest(vanto::script::Registry& reg) {
    using AssetBundles::Manifest;
    // Reading entries take a const Self and changing ones a mutable one. AssetbundleName is given
    // a setter as well, while assetbundleManifest and Length have a getter alone.
    reg.Class<Manifest>("AssetBundles.Manifest")
        .Constructor<>()
        .StaticProperty("assetName", [] { return std::string(Manifest::assetName); })
        .Property("assetbundleManifest", [](Self<const Manifest> m) { return m->assetbundleManifest(); })
        .Property(
            "AssetbundleName", [](Self<const Manifest> m) { return m->AssetbundleName(); },
            [](Self<Manifest> m, const std::string& n) { m->set_AssetbundleName(n); })
        .Property("Length", &Manifest::Length)
        .Method("LoadFromAssetbundle", &Manifest::LoadFromAssetbundle, {"assetbundle"})
        .Method("SaveBytes", [](Self<Manifest> m, std::vector<uint8_t> b) { m->SaveBytes(std::move(b)); },
                {"bytes"})
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce)
        // Hashes cross as their 32 lower-case hexadecimal digits.
        .Method(
            "GetAssetBundleHash",
            [](Self<const Manifest> m, const std::string& n) { return m->GetAssetBundleHash(n).ToString(); },
            {"name"})
        .Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames)
        .Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant)
        .Method("GetAllDependencies", &Manifest::GetAllDependencies, {"name"})
        .Method("GetDirectDependencies", &Manifest::GetDirectDependencies, {"name"})
        .Method("CompareTo", &Manifest::CompareTo, {"otherManifest"});
}

}  // namespace zelua::update
