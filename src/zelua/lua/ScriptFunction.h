#pragma once
// A Lua function as an argument of a binding, held by reference. Binding code only.
#include <memory>

#include "vanto/script/Bind.h"

namespace zelua::lua {

struct ScriptFunction {
    std::shared_ptr<vanto::script::detail::FunctionRef> ref;
};

}  // namespace zelua::lua

namespace vanto::script {
template <>
struct IsSpecialClass<zelua::lua::ScriptFunction> : std::true_type {};
template <>
struct Conv<zelua::lua::ScriptFunction> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TFUNCTION; }
    static zelua::lua::ScriptFunction Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TFUNCTION) detail::ThrowExpected(L, i, "function");
        return {std::make_shared<detail::FunctionRef>(L, i)};
    }
    static std::string Name() { return "function"; }
};
}  // namespace vanto::script
