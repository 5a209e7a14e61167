#pragma once
// Part of the conversions of Stack.h, which includes it last: a Lua function handed to C++.
#include <memory>
#include <type_traits>

#include "vanto/script/FunctionRef.h"
#include "vanto/script/Stack.h"

namespace vanto::script {

// A Lua function as a C++ callback. After its machine is disposed a call does nothing (and returns a
// default value) and logs once. Errors come back as LuaError.
template <class R, class... A>
struct LuaCallable {
    std::shared_ptr<detail::FunctionRef> ref;
    R operator()(A... a) const {
        lua_State* L = ref->Enter();
        if (!L) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        int top = lua_gettop(L);
        lua_pushcfunction(L, detail::MessageHandler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref->ref);
        (Conv<Plain<A>>::Push(L, a), ...);
        detail::ProtectedCall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1, top + 1);
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
        } else {
            try {
                Plain<R> r = Conv<Plain<R>>::Get(L, -1);
                lua_settop(L, top);
                return r;
            } catch (const ArgError& e) {
                lua_settop(L, top);
                throw LuaError("bad callback result (" + e.message + ")", "");
            }
        }
    }
};

}  // namespace vanto::script
