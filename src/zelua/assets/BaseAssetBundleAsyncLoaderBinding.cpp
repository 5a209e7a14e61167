/*
 * Lets scripts see which bundle a loader waits for and the bundle itself. The name is bound as a
 * member pointer, the bundle through a getter; Dispose clears both.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

void BindBaseAssetBundleAsyncLoader(vanto::script::Registry& reg) {
    reg.Class<BaseAssetBundleAsyncLoader, ResourceAsyncOperation>("AssetBundles.BaseAssetBundleAsyncLoader")
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property("assetbundle", [](Self<const BaseAssetBundleAsyncLoader> l) { return l->assetbundle; });
}

}  // namespace zelua::assets
