#pragma once
#include "vanto/script/Bind.h"

namespace zelua::config {

// The script-facing classes of this subsystem. Safe to call more than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::config
