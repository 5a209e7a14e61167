#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::config {

void BindGameConfig(vanto::script::Registry& reg);
void BindGameUtility(vanto::script::Registry& reg);
void BindPathTools(vanto::script::Registry& reg);

}  // namespace zelua::config
