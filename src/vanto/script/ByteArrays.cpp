// System.ByteArray: a shared byte buffer that scripts index from 1 and C++ reads without a copy.
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

// Returns the shared pointer inside the userdata, or null for other values. Light userdata has no
// block of its own to hold one, so it is ruled out before the metatable is looked at.
SharedBytes* ToBytes(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    if (!p || lua_islightuserdata(L, idx) || !HasMetaKey(L, idx, &kBytesMeta)) return nullptr;
    return static_cast<SharedBytes*>(p);
}

void PushBytes(lua_State* L, SharedBytes bytes) {
    auto* p = static_cast<SharedBytes*>(lua_newuserdatauv(L, sizeof(SharedBytes), 0));
    new (p) SharedBytes(std::move(bytes));
    // Set after the shared pointer is constructed, so __gc cannot run on raw memory.
    PushMeta(L, &kBytesMeta);
    lua_setmetatable(L, -2);
}

namespace {

SharedBytes& SelfBytes(lua_State* L) {
    auto* b = ToBytes(L, 1);
    // luaL_error does not return, so the dereference below is reached only with a valid pointer.
    if (!b) luaL_error(L, "System.ByteArray expected");
    return *b;
}

// Returns -1 for a bad index, and BytesIndex raises the error.
int BytesIndexInner(lua_State* L) {
    SharedBytes& b = SelfBytes(L);
    // Strings are method names, even numeric ones: b["1"] looks for a method called 1. An unknown
    // name gives nil.
    if (lua_type(L, 2) == LUA_TSTRING) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        return 1;
    }
    int ok;
    lua_Integer i = lua_tointegerx(L, 2, &ok);
    // With three bytes, 1 to 3 are accepted and 0 and 4 are not. Testing i < 1 first keeps a
    // negative index from becoming a huge unsigned one. 2.0 counts as an integer, 2.5 does not.
    if (!ok || lua_type(L, 2) != LUA_TNUMBER || i < 1 || static_cast<size_t>(i) > b->size()) return -1;
    lua_pushinteger(L, (*b)[static_cast<size_t>(i - 1)]);
    return 1;
}
int BytesIndex(lua_State* L) {
    int n = BytesIndexInner(L);
    if (n < 0) return luaL_error(L, "byte array index out of range");
    return n;
}

int BytesNewIndex(lua_State* L) {
    SharedBytes& b = SelfBytes(L);
    int ok;
    lua_Integer i = lua_tointegerx(L, 2, &ok);
    // lua_tointegerx also converts numeric strings, so the type test is what refuses b["2"] = 0.
    if (!ok || lua_type(L, 2) != LUA_TNUMBER || i < 1 || static_cast<size_t>(i) > b->size())
        return luaL_error(L, "byte array index out of range");
    // Values outside 0 to 255 are an error instead of being cut to eight bits.
    lua_Integer v = lua_tointegerx(L, 3, &ok);
    if (!ok || lua_type(L, 3) != LUA_TNUMBER || v < 0 || v > 255)
        return luaL_error(L, "byte value must be an integer from 0 to 255");
    (*b)[static_cast<size_t>(i - 1)] = static_cast<uint8_t>(v);
    return 0;
}

int BytesLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(SelfBytes(L)->size()));
    return 1;
}
// Copies the bytes by length, so zero bytes inside are kept.
int BytesToLuaString(lua_State* L) {
    auto& b = *SelfBytes(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
    return 1;
}
int BytesToString(lua_State* L) {
    lua_pushfstring(L, "System.ByteArray(%d)", static_cast<int>(SelfBytes(L)->size()));
    return 1;
}
// Compares buffers by identity, not by content. Each PushBytes makes a new userdata, so two of
// them can share one buffer and must be equal, while separate arrays with the same bytes are not.
int BytesEq(lua_State* L) {
    auto* a = ToBytes(L, 1);
    auto* b = ToBytes(L, 2);
    lua_pushboolean(L, a && b && a->get() == b->get());
    return 1;
}
int BytesGc(lua_State* L) {
    // Gives up one share; the buffer lives on while C++ or another userdata holds it.
    if (auto* b = ToBytes(L, 1)) b->~SharedBytes();
    return 0;
}
// System.ByteArray.New(length) or New(text).
int BytesNew(lua_State* L) {
    // The type is tested before any number conversion: New("16") makes an array of two bytes,
    // New(16) one of sixteen.
    if (lua_type(L, 1) == LUA_TSTRING) {
        size_t n;
        auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, 1, &n));
        PushBytes(L, std::make_shared<ByteArray>(s, s + n));
        return 1;
    }
    int ok;
    lua_Integer n = lua_tointegerx(L, 1, &ok);
    // The longest length is 1 << 30, which is 1073741824. The error is raised before a buffer is
    // made, so no C++ object is left behind.
    if (!ok || lua_type(L, 1) != LUA_TNUMBER || n < 0 || n > (1 << 30))
        return luaL_argerror(L, 1, "length or string expected");
    PushBytes(L, std::make_shared<ByteArray>(static_cast<size_t>(n)));
    return 1;
}

}  // namespace

void InstallByteArrayMeta(lua_State* L) {
    NewMeta(L, &kBytesMeta, {{"__len", BytesLen}, {"__newindex", BytesNewIndex}, {"__tostring", BytesToString},
                             {"__eq", BytesEq}, {"__gc", BytesGc}});
    lua_newtable(L);  // byte-array methods
    lua_pushcfunction(L, BytesToLuaString);
    lua_setfield(L, -2, "ToLuaString");
    // The methods table becomes upvalue 1 of __index, where BytesIndexInner looks up string keys.
    lua_pushcclosure(L, BytesIndex, 1);
    lua_setfield(L, -2, "__index");
    // Pops the metatable that NewMeta left.
    lua_pop(L, 1);
}

void InstallByteArrayClass(lua_State* L) {
    PushTablePath(L, "System.ByteArray");
    lua_pushcfunction(L, BytesNew);
    lua_setfield(L, -2, "New");
    // The type object sits in the metatable under a private key, so scripts do not meet it among
    // the fields of System.ByteArray.
    lua_newtable(L);
    PushType(L, MakeArrayType(PrimitiveType("System.Byte")));
    lua_rawsetp(L, -2, &kTypeObject);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

}  // namespace vanto::script::detail
