/*
 * Registers AssetAsyncLoader with the script registry so that scripts can read its state, take it
 * from the pool and drive it. Both C++ Init overloads go in under one name, told apart by the
 * second argument: an asset gives a loader that is done at once, a bundle loader gives one that
 * waits.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

// Init is bound through lambdas because its bare member pointer would be ambiguous between the two
// overloads.
void BindAssetAsyncLoader(vanto::script::Registry& reg) {
    reg.Class<AssetAsyncLoader, BaseAssetAsyncLoader>("AssetBundles.AssetAsyncLoader")
        .Property("Sequence", &AssetAsyncLoader::Sequence)
        .Property("AssetName", [](Self<const AssetAsyncLoader> l) { return l->AssetName(); })
        .Property("assetbundleLoader", [](Self<const AssetAsyncLoader> l) { return l->assetbundleLoader(); })
        .StaticFunction("Get", &AssetAsyncLoader::Get)
        .StaticFunction("Recycle", &AssetAsyncLoader::Recycle, {"creater"})
        .Method("Init",
                [](Self<AssetAsyncLoader> l, const std::string& name, std::shared_ptr<vanto::Asset> asset) {
                    l->Init(name, std::move(asset));
                },
                {"assetName", "asset"})
        .Method("Init",
                [](Self<AssetAsyncLoader> l, const std::string& name,
                   std::shared_ptr<BaseAssetBundleAsyncLoader> loader) { l->Init(name, std::move(loader)); },
                {"assetName", "loader"})
        .Method("Update", &AssetAsyncLoader::Update)
        .StaticProperty("PoolCount", [] { return static_cast<int64_t>(AssetAsyncLoader::PoolCount()); });
}

}  // namespace zelua::assets
