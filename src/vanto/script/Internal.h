#pragma once
// Shared by the bridge's own .cpp files.
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vanto/script/Stack.h"

namespace vanto::script::detail {

struct StateLife {
    lua_State* L = nullptr;
    bool alive = true;
    std::mutex releasedMutex;  // callbacks may be dropped on any thread
    std::vector<int> released;
};

// Registry keys (addresses only).
inline char kBoxTag, kMethods, kGetters, kSetters, kStaticFuncs, kStaticGetters, kStaticSetters, kTypeObject,
    kClassTables, kBytesMeta, kTypeMeta, kEventMeta, kHolderMeta;

// Opens lua-cjson with integer decoding (CjsonIntegers.cpp); returns the number of values pushed.
int OpenCjsonModule(lua_State* L);

inline bool HasMetaKey(lua_State* L, int idx, const void* key) {
    if (!lua_getmetatable(L, idx)) return false;
    bool has = lua_rawgetp(L, -1, key) != LUA_TNIL;
    lua_pop(L, 2);
    return has;
}
inline void PushMeta(lua_State* L, const void* key) { lua_rawgetp(L, LUA_REGISTRYINDEX, key); }

// A metatable with these functions, registered under `key` and left on the stack.
void NewMeta(lua_State* L, const void* key, std::initializer_list<std::pair<const char*, lua_CFunction>> fns);
// Raw get-or-create of the table at a dotted path below the globals.
void PushTablePath(lua_State* L, const std::string& path);
// A type object itself, never the class table that stands for it.
void PushTypeBox(lua_State* L, const TypeRef& t);

void InstallBuiltins(lua_State* L);
void InstallClass(lua_State* L, const ClassInfo& c);
// The parts of InstallBuiltins each userdata kind owns.
void InstallByteArrayMeta(lua_State* L);
void InstallByteArrayClass(lua_State* L);
void InstallTypeMeta(lua_State* L);
void InstallHolderMeta(lua_State* L);
void InstallEventMeta(lua_State* L);

}  // namespace vanto::script::detail
