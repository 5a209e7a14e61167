/*
 * Carries values between a Lua stack and std::any in both directions, and describes such values as
 * text. Booleans, numbers and strings are copied, engine objects travel as vanto::Object*, and the
 * rest stays inside Lua behind a shared reference that ToLua gives back only to the machine it
 * came from. FromLua produces few C++ types, while ToLua also takes the narrower number types that
 * native code may supply. The type lists in ToLua, AnyTypeName and AnyText are separate, so a new
 * type has to be considered in each.
 */
#include "zelua/lua/ScriptValue.h"

#include <cstdint>
#include <stdexcept>

#include "vanto/base/Text.h"

namespace zelua::lua {

using vanto::script::Registry;
using vanto::script::detail::Box;
using vanto::script::detail::FunctionRef;

// Goes by the value's actual Lua type, not by what it could convert to: the string "12" stays a
// string. A missing argument and nil both give an empty any, which ToLua turns back into nil.
std::any FromLua(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return static_cast<bool>(lua_toboolean(L, idx));
        case LUA_TNUMBER:
            // Lua 5.4 keeps integers and floats apart: 3 arrives as int64_t, 3.0 as double, even
            // though they compare equal in Lua.
            if (lua_isinteger(L, idx)) return static_cast<int64_t>(lua_tointeger(L, idx));
            return static_cast<double>(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t n;
            const char* s = lua_tolstring(L, idx, &n);
            // The explicit length keeps zero bytes inside the string.
            return std::string(s, n);
        }
        case LUA_TUSERDATA:
            // A destroyed engine object becomes a null vanto::Object*, not an empty any:
            // has_value() stays true and AnyTypeName answers "null". A box without an engine
            // object falls through to the reference below.
            if (Box* b = vanto::script::detail::ToBox(L, idx); b && b->eobj)
                return vanto::script::detail::Live(b) ? b->eobj : static_cast<vanto::Object*>(nullptr);
            return LuaValueRef{std::make_shared<FunctionRef>(L, idx),
                               vanto::script::detail::TypeNameAt(L, idx)};
        case LUA_TTABLE:
            return LuaValueRef{std::make_shared<FunctionRef>(L, idx), "LuaTable"};
        case LUA_TFUNCTION:
            return LuaValueRef{std::make_shared<FunctionRef>(L, idx), "LuaFunction"};
        // Light userdata and coroutines end here, named "userdata" and "thread".
        default:
            return LuaValueRef{std::make_shared<FunctionRef>(L, idx), luaL_typename(L, idx)};
    }
}

namespace {
// Tries the types from left to right and stops at the first match. any_cast needs the exact type,
// so an int32_t is never taken for an int64_t. On false nothing has been pushed.
template <class... T>
bool PushIf(lua_State* L, const std::any& v) {
    return ([&] {
        if (auto* p = std::any_cast<T>(&v)) {
            vanto::script::Push(L, *p);
            return true;
        }
        return false;
    }() || ...);
}
}  // namespace

// Callers count on one stack slot for each value: BindMethod passes a fixed argument count to the
// protected call after using this in a loop.
void ToLua(lua_State* L, const std::any& v) {
    if (!v.has_value()) {
        lua_pushnil(L);
    } else if (PushIf<bool, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                      double, std::string>(L, v)) {
    } else if (auto* o = std::any_cast<vanto::Object*>(&v)) {
        vanto::script::Push(L, *o);
    } else if (auto* r = std::any_cast<LuaValueRef>(&v)) {
        // A registry index means something only in the machine that issued it. After a restart the
        // same number could name an unrelated value, so a reference from another machine is passed
        // as nil.
        auto* state = vanto::script::LuaState::From(L);
        if (state && r->ref->life == state->life())
            lua_rawgeti(L, LUA_REGISTRYINDEX, r->ref->ref);
        else
            lua_pushnil(L);
    } else {
        throw std::invalid_argument("a value of type " + detail::AnyTypeName(v) +
                                    " cannot be passed to a script");
    }
}

namespace detail {

// Names follow .NET, such as "System.Int64" for a Lua integer. A type without an entry gets
// type_info::name(), whose text depends on the compiler.
std::string AnyTypeName(const std::any& a) {
    if (!a.has_value()) return "null";
    const std::type_info& t = a.type();
    if (t == typeid(bool)) return "System.Boolean";
    if (t == typeid(uint8_t)) return "System.Byte";
    if (t == typeid(int16_t)) return "System.Int16";
    if (t == typeid(int32_t)) return "System.Int32";
    if (t == typeid(uint32_t)) return "System.UInt32";
    if (t == typeid(int64_t)) return "System.Int64";
    if (t == typeid(uint64_t)) return "System.UInt64";
    if (t == typeid(float)) return "System.Single";
    if (t == typeid(double)) return "System.Double";
    if (t == typeid(std::string)) return "System.String";
    if (auto* o = std::any_cast<vanto::Object*>(&a)) {
        if (!*o) return "null";
        // typeid looks at the object itself, which needs the null test above; a class the registry
        // does not know gets the general name below.
        if (auto* c = Registry::Instance().Find(typeid(**o))) return c->fullName;
        return "VantoEngine.Object";
    }
    if (auto* r = std::any_cast<LuaValueRef>(&a)) return r->typeName;
    return t.name();
}

// An empty any gives an empty text, a null object "null". Types without a text form fall back to
// their type name, so a Lua table reads "LuaTable".
std::string AnyText(const std::any& a) {
    using vanto::text::ToText;
    if (!a.has_value()) return "";
    if (auto* v = std::any_cast<bool>(&a)) return ToText(*v);
    if (auto* v = std::any_cast<int32_t>(&a)) return ToText(static_cast<int64_t>(*v));
    if (auto* v = std::any_cast<int64_t>(&a)) return ToText(*v);
    if (auto* v = std::any_cast<uint64_t>(&a)) return ToText(*v);
    if (auto* v = std::any_cast<float>(&a)) return ToText(*v);
    if (auto* v = std::any_cast<double>(&a)) return ToText(*v);
    if (auto* v = std::any_cast<std::string>(&a)) return *v;
    if (auto* o = std::any_cast<vanto::Object*>(&a)) return *o ? (*o)->ToString() : "null";
    return AnyTypeName(a);
}

}  // namespace detail

}  // namespace zelua::lua
