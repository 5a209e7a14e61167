#pragma once
// Every binding file whose members take Android call arguments includes this.
#include "vanto/script/Stack.h"
#include "zelua/channel/AndroidSDKHelper.h"

// Android call arguments from scripts: nil, a string, an integer, a boolean or a sequence of integers.
namespace vanto::script {
template <>
struct IsSpecialClass<GameChannel::SdkValue> : std::true_type {};
template <>
struct Conv<GameChannel::SdkValue> {
    static bool Is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TNIL || t == LUA_TNONE || t == LUA_TSTRING || t == LUA_TBOOLEAN || t == LUA_TTABLE ||
               Conv<std::int32_t>::Is(L, i);
    }
    static GameChannel::SdkValue Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TNONE:
            case LUA_TNIL:
                return std::monostate{};
            case LUA_TSTRING:
                return Conv<std::string>::Get(L, i);
            case LUA_TBOOLEAN:
                return static_cast<bool>(lua_toboolean(L, i));
            case LUA_TTABLE:
                return Conv<std::vector<std::int32_t>>::Get(L, i);
            default:
                return Conv<std::int32_t>::Get(L, i);
        }
    }
    static std::string Name() { return "string|integer|boolean|integer[]|nil"; }
};
}  // namespace vanto::script
