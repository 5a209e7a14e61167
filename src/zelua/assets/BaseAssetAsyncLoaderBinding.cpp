/*
 * Gives scripts a getter for a loader's asset on top of what ResourceAsyncOperation offers; after
 * Dispose that getter returns null.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

void BindBaseAssetAsyncLoader(vanto::script::Registry& reg) {
    reg.Class<BaseAssetAsyncLoader, ResourceAsyncOperation>("AssetBundles.BaseAssetAsyncLoader")
        .Property("asset", [](Self<const BaseAssetAsyncLoader> l) { return l->asset; });
}

}  // namespace zelua::assets
