// What every machine starts with: the class-table index, the metatables of the built-in userdata, and
// System's type objects; and dotted paths below the globals.
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

// Leaves the new metatable on the stack for the caller to extend and pop. It is also stored in the
// registry under key, whose address is its identity.
void NewMeta(lua_State* L, const void* key, std::initializer_list<std::pair<const char*, lua_CFunction>> fns) {
    lua_newtable(L);
    for (auto& [name, fn] : fns) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -2, key);  // the metatable carries its own key, so HasMetaKey recognises it
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

// Pushes the table at a dotted path, creating what is absent: "App.UI.Foo" yields Foo and makes
// App and UI on the way. Raw access keeps metamethods of class tables out of it.
void PushTablePath(lua_State* L, const std::string& path) {
    lua_pushglobaltable(L);
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string seg = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, seg.data(), seg.size());
        // Anything that is not a table is replaced by a new one. The stack is then parent, table,
        // name, table, so -4 is the parent.
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, seg.data(), seg.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Drops the parent, so one table remains on the stack in each round.
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

// Read-only counterpart of PushTablePath: creates nothing and leaves exactly one value.
void PushPath(lua_State* L, std::string_view path) {
    lua_pushglobaltable(L);
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string_view seg = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // For "a.b.c" with a number at a.b, the result is nil and not an error.
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, seg.data(), seg.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

void InstallBuiltins(lua_State* L) {
    // Maps a ClassInfo address to its class table; InstallClass writes to it, so it must exist
    // before a class is installed.
    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kClassTables);

    InstallByteArrayMeta(L);
    InstallTypeMeta(L);
    InstallHolderMeta(L);
    InstallEventMeta(L);

    // Base-library type objects and the byte-array class.
    for (const char* name : {"System.Object", "System.Boolean", "System.Byte", "System.Int16", "System.Int32",
                             "System.UInt32", "System.Int64", "System.UInt64", "System.Single", "System.Double",
                             "System.String"}) {
        PushTablePath(L, "System");
        PushType(L, PrimitiveType(name));
        // Skips the seven characters of "System.", so "System.Int32" is stored as Int32.
        lua_setfield(L, -2, name + 7);
        lua_pop(L, 1);
    }
    InstallByteArrayClass(L);
}

}  // namespace vanto::script::detail
