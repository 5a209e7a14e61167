#pragma once
#include "vanto/script/Registry.h"

namespace zelua::assets {

// The bundle manager, its loaders and path helpers for scripts. Safe to call more than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::assets
