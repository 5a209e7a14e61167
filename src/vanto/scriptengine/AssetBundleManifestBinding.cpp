/*
 * Lets scripts query a build manifest for its bundles, their hashes and their dependencies. It
 * offers lookups only and no setters, so a script cannot edit a manifest through this class.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindAssetBundleManifest(Registry& reg) {
    // Hashes cross as their 32 lower-case hexadecimal digits.
    using M = AssetBundleManifest;
    // Asset must be bound before this class, since it is the registered base. The hash is turned
    // into text inside the lambda, so scripts compare hashes as plain strings.
    reg.Class<M, Asset>("VantoEngine.AssetBundleManifest")
        .Method("GetAllAssetBundles", &M::GetAllAssetBundles)
        .Method("GetAssetBundleHash",
                [](Self<const M> m, const std::string& n) { return m->GetAssetBundleHash(n).ToString(); },
                {"assetBundleName"})
        .Method("GetDirectDependencies",
                [](Self<const M> m, const std::string& n) { return m->GetDirectDependencies(n); },
                {"assetBundleName"})
        .Method("GetAllDependencies",
                [](Self<const M> m, const std::string& n) { return m->GetAllDependencies(n); },
                {"assetBundleName"})
        .Method("Contains", [](Self<const M> m, const std::string& n) { return m->Contains(n); },
                {"assetBundleName"});
}

}  // namespace vanto::scriptengine
