#pragma once

namespace vanto::script {
class Registry;
}

namespace zelua::lua {

// Registers every type scripts reach: the engine's and each subsystem's. Call before creating the Lua
// machine (a machine installs the types registered before it). Safe to call more than once.
void RegisterAllBindings();
// The Lua host's own classes (ZeluaManager, LuaUpdater).
void RegisterHostBindings(vanto::script::Registry& reg);


}  // namespace zelua::lua
