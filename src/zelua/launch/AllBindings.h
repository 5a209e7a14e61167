#pragma once

namespace zelua::launch {

// Registers every type scripts reach: the engine's and each subsystem's. Call before creating the Lua
// machine (a machine installs the types registered before it). Safe to call more than once.
void RegisterAllBindings();

}  // namespace zelua::launch
