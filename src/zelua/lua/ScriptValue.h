#pragma once
// Lua values as the dynamic arguments of the relay and of script-made listeners. Binding code only.
#include <any>
#include <memory>
#include <string>

#include "vanto/script/Bind.h"

namespace zelua::lua {

// Any Lua argument, converted as a managed runtime would box it: integers as 64-bit, other numbers as
// doubles, strings, booleans, engine objects; anything else (tables, functions, other userdata) by
// reference.
struct ScriptValue {
    std::any value;
};
// What a ScriptValue holds for a table, a function or other userdata.
struct LuaValueRef {
    std::shared_ptr<vanto::script::detail::FunctionRef> ref;
    std::string typeName;
};

std::any FromLua(lua_State* L, int idx);
// Throws std::invalid_argument for a value scripts cannot receive.
void ToLua(lua_State* L, const std::any& v);

namespace detail {
// The value's text form and its type's name, for log lines.
std::string AnyText(const std::any& a);
std::string AnyTypeName(const std::any& a);
}  // namespace detail

}  // namespace zelua::lua

namespace vanto::script {
template <>
struct IsSpecialClass<zelua::lua::ScriptValue> : std::true_type {};
template <>
struct Conv<zelua::lua::ScriptValue> {
    static bool Is(lua_State*, int) { return true; }
    static zelua::lua::ScriptValue Get(lua_State* L, int i) { return {zelua::lua::FromLua(L, i)}; }
    static void Push(lua_State* L, const zelua::lua::ScriptValue& v) { zelua::lua::ToLua(L, v.value); }
    static std::string Name() { return "any"; }
};
}  // namespace vanto::script
