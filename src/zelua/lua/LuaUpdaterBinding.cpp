/*
 * Registers LuaUpdater with the script registry as a Behaviour, adding OnDispose for scripts to
 * call.
 */
#include "zelua/lua/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/lua/LuaUpdater.h"

namespace zelua::lua {

void BindLuaUpdater(vanto::script::Registry& reg) {
    reg.Class<LuaUpdater, vanto::Behaviour>("LuaUpdater").Method("OnDispose", &LuaUpdater::OnDispose);
}

}  // namespace zelua::lua
