#pragma once
#include "vanto/script/Registry.h"

namespace zelua::gameserver {

// The game-server client, the packet connection and the stream buffers for scripts. Safe to call more
// than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::gameserver
