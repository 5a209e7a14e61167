#pragma once
#include "vanto/script/Registry.h"

namespace zelua::net {

// The script-facing classes of this subsystem. Safe to call more than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::net
