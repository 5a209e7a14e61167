#pragma once
// Shared by the bridge's own .cpp files.
#include <mutex>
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

void InstallBuiltins(lua_State* L);
void InstallClass(lua_State* L, const ClassInfo& c);

}  // namespace vanto::script::detail
