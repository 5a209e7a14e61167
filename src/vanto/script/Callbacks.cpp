// Functions crossing the bridge: C++ functions held by Lua closures, and Lua functions held by C++.
#include "vanto/core/Debug.h"
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

// ---- std::function holders ----

namespace {

int HolderGc(lua_State* L) {
    // Lua frees only the raw block, so the shared_ptr placed in it is destroyed by hand to give up
    // its share.
    static_cast<std::shared_ptr<void>*>(lua_touserdata(L, 1))->~shared_ptr();
    return 0;
}

}  // namespace

void PushStdFunction(lua_State* L, std::shared_ptr<void> fn, lua_CFunction call) {
    auto* p = static_cast<std::shared_ptr<void>*>(lua_newuserdatauv(L, sizeof(std::shared_ptr<void>), 0));
    new (p) std::shared_ptr<void>(std::move(fn));
    // The metatable goes on after the shared_ptr is constructed, so __gc never meets raw memory.
    PushMeta(L, &kHolderMeta);
    lua_setmetatable(L, -2);
    // The userdata becomes upvalue 1, so the function lives as long as the closure.
    lua_pushcclosure(L, call, 1);
}

void InstallHolderMeta(lua_State* L) {
    NewMeta(L, &kHolderMeta, {{"__gc", HolderGc}});
    lua_pop(L, 1);
}

// ---- callbacks ----

FunctionRef::FunctionRef(lua_State* L, int idx) {
    LuaState* state = LuaState::From(L);
    life = state->life();
    identity = lua_topointer(L, idx);
    lua_pushvalue(L, idx);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

FunctionRef::~FunctionRef() {
    if (!life->alive) return;
    std::lock_guard lock(life->releasedMutex);
    // Only queues the registry reference, under the lock; luaL_unref is not called from this
    // destructor.
    life->released.push_back(ref);
}

// Null tells the caller to skip the call; each reference warns once.
lua_State* FunctionRef::Enter() const {
    if (life->alive) return life->L;
    if (!warned) {
        warned = true;
        vanto::Debug::LogWarning("Lua callback called after its Lua machine was disposed; the call is ignored");
    }
    return nullptr;
}

}  // namespace vanto::script::detail
