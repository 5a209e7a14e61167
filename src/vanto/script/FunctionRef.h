#pragma once
#include <memory>

#include "vanto/script/LuaState.h"

struct lua_State;

namespace vanto::script::detail {

// A registry reference to a Lua function, released on the main thread at the next Tick.
struct FunctionRef {
    std::shared_ptr<StateLife> life;
    int ref;
    const void* identity;
    mutable bool warned = false;
    FunctionRef(lua_State* L, int idx);
    ~FunctionRef();
    // The live lua_State, or null (logging once) when the machine is gone.
    lua_State* Enter() const;
};

}  // namespace vanto::script::detail
