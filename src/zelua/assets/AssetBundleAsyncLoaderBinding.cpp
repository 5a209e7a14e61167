/*
 * Registers AssetBundleAsyncLoader with the script registry: its waiting state as properties, its
 * pool as static members, and Init and Update as methods. Init goes through a lambda that turns
 * optional script arguments into what the C++ method takes.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

void BindAssetBundleAsyncLoader(vanto::script::Registry& reg) {
    reg.Class<AssetBundleAsyncLoader, BaseAssetBundleAsyncLoader>("AssetBundles.AssetBundleAsyncLoader")
        .Property("Sequence", &AssetBundleAsyncLoader::Sequence)
        .Property("waitingCount", &AssetBundleAsyncLoader::waitingCount)
        .Property("waitingList", [](Self<const AssetBundleAsyncLoader> l) { return l->waitingList(); })
        .Property("bOnlyLoadHead", &AssetBundleAsyncLoader::bOnlyLoadHead)
        .StaticFunction("Get", &AssetBundleAsyncLoader::Get)
        .StaticFunction("Recycle", &AssetBundleAsyncLoader::Recycle, {"loader"})
        .Method("Init",
                [](Self<AssetBundleAsyncLoader> l, const std::string& name,
                   const std::optional<std::vector<std::string>>& dependances,
                   std::optional<vanto::AssetType> type, std::optional<bool> header) {
                    // Without a dependency list the loader waits for the named bundle alone;
                    // without the last flag it gets false, so the bundle's assets are also entered
                    // in the asset cache. Init copies the names, so the pointer is needed only
                    // during the call.
                    l->Init(name, dependances ? &*dependances : nullptr, type, header.value_or(false));
                },
                {"name", "dependances", "assetType", "_bOnlyLoadHead"})
        .Method("Update", &AssetBundleAsyncLoader::Update)
        .StaticProperty("PoolCount",
                        [] { return static_cast<int64_t>(AssetBundleAsyncLoader::PoolCount()); });
}

}  // namespace zelua::assets
