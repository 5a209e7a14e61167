/*
 * Exposes the asset path map to scripts as AssetBundles.AssetsPathMapping. Each entry is a thin
 * lambda that forwards to the C++ object, so no state is held here, and the const receivers leave
 * Initialize as the one call that can change the map.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

void BindAssetsPathMapping(vanto::script::Registry& reg) {
    using M = AssetsPathMapping;
    // Initialize takes an optional, so a call without content reaches the map as an empty string.
    // MapAssetPath takes its last two arguments by non-const reference: they carry results out
    // beside the return value.
    reg.Class<M>("AssetBundles.AssetsPathMapping")
        .Constructor<>()
        .StaticProperty("PATTREN", [] { return std::string(M::PATTREN); })
        .Property("AssetName", [](Self<const M> m) { return m->AssetName(); })
        .Property("AssetbundleName", [](Self<const M> m) { return m->AssetbundleName(); })
        .Method(
            "Initialize",
            [](Self<M> m, const std::optional<std::string>& content) { m->Initialize(content.value_or("")); },
            {"content"})
        .Method("MapAssetPath",
                [](Self<const M> m, const std::string& path, std::optional<std::string>& ab,
                   std::optional<std::string>& asset) { return m->MapAssetPath(path, ab, asset); },
                {"assetPath", "assetbundleName", "assetName"})
        .Method("GetAllAssetNames",
                [](Self<const M> m, const std::string& ab) { return m->GetAllAssetNames(ab); },
                {"assetbundleName"})
        .Method("GetAssetBundleName",
                [](Self<const M> m, const std::string& asset) { return m->GetAssetBundleName(asset); },
                {"assetName"})
        .Property("Count", [](Self<const M> m) { return static_cast<int64_t>(m->Count()); });
}

}  // namespace zelua::assets
