#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::assets {

void BindResourceAsyncOperation(vanto::script::Registry& reg);
void BindBaseAssetBundleAsyncLoader(vanto::script::Registry& reg);
void BindAssetBundleAsyncLoader(vanto::script::Registry& reg);
void BindBaseAssetAsyncLoader(vanto::script::Registry& reg);
void BindAssetAsyncLoader(vanto::script::Registry& reg);
void BindResourceWebRequester(vanto::script::Registry& reg);
void BindAssetBundleUtility(vanto::script::Registry& reg);
void BindAssetsPathMapping(vanto::script::Registry& reg);
void BindAssetBundleManager(vanto::script::Registry& reg);

}  // namespace zelua::assets
