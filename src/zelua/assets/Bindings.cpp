// Bundle manager, loaders, path map and bundle paths for scripts.
#include "zelua/assets/Bindings.h"

#include "zelua/assets/ClassBindings.h"

namespace zelua::assets {

void RegisterBindings(vanto::script::Registry& reg) {
    BindResourceAsyncOperation(reg);
    BindBaseAssetBundleAsyncLoader(reg);
    BindAssetBundleAsyncLoader(reg);
    BindBaseAssetAsyncLoader(reg);
    BindAssetAsyncLoader(reg);
    BindResourceWebRequester(reg);
    BindAssetBundleUtility(reg);
    BindAssetsPathMapping(reg);
    BindAssetBundleManager(reg);
}

}  // namespace zelua::assets
