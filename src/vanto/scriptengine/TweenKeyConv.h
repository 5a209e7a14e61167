/*
 * Converts a Lua stack value into a tween key by its exact Lua type, so a script can name a tween
 * by number, text or bound object. The check and the getter read the slot the same way, and
 * neither changes it.
 */
#pragma once
// Tween ids and targets from scripts: nil, a number, a text, or any bound object (by identity).
#include "vanto/script/Stack.h"
#include "vanto/tween/Tween.h"

namespace vanto::script {

template <>
struct IsSpecialClass<vanto::TweenKey> : std::true_type {};
template <>
struct Conv<vanto::TweenKey> {
    static bool Is(lua_State* L, int i) {
        int t = lua_type(L, i);
        // LUA_TNONE is -1 and LUA_TNIL is 0, so this comparison accepts both a missing argument
        // and an explicit nil.
        return t <= LUA_TNIL || t == LUA_TNUMBER || t == LUA_TSTRING || detail::ToBox(L, i);
    }
    static vanto::TweenKey Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TNONE:
            case LUA_TNIL:
                return {};
            case LUA_TNUMBER:
                return vanto::TweenKey(static_cast<double>(lua_tonumber(L, i)));
            case LUA_TSTRING:
                return vanto::TweenKey(std::string(lua_tostring(L, i)));
            default:
                break;
        }
        detail::Box* b = detail::ToBox(L, i);
        if (!b) detail::ThrowExpected(L, i, "tween id or target");
        // Liveness is tested before eobj is read, so a dead object gives the same empty key as
        // nil.
        if (b->kind == detail::kEngine && !detail::Live(b)) return {};  // a destroyed object keys nothing
        if (b->kind == detail::kEngine) return vanto::TweenKey(static_cast<const vanto::Object*>(b->eobj));
        // Passing on keep makes the key from the box's own shared pointer, not a bare address.
        if (b->kind == detail::kShared)
            return vanto::TweenKey(std::shared_ptr<const void>(static_cast<detail::SharedBox*>(b)->keep));
        detail::ThrowExpected(L, i, "tween id or target");
    }
    static std::string Name() { return "any"; }
};

}  // namespace vanto::script
