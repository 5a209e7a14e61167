#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::update {

void BindManifest(vanto::script::Registry& reg);
void BindNoticeTip(vanto::script::Registry& reg);
void BindAssetbundleUpdater(vanto::script::Registry& reg);

}  // namespace zelua::update
