// Type objects: what typeof and a bound class's type give scripts (FullName, Name, equality).
#include <cstring>

#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

namespace {

// Null also covers a value of the wrong kind. Light userdata is refused because its pointer is not
// a block holding a TypeRef. The result points into the userdata itself, so it holds only while
// Lua keeps that value alive.
TypeRef* ToTypeBox(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    if (!p || lua_islightuserdata(L, idx) || !HasMetaKey(L, idx, &kTypeMeta)) return nullptr;
    return static_cast<TypeRef*>(p);
}
int TypeIndex(lua_State* L) {
    TypeRef* t = ToTypeBox(L, 1);
    const char* key = lua_tostring(L, 2);
    if (!t || !key) return 0;
    if (!std::strcmp(key, "FullName")) {
        lua_pushstring(L, (*t)->name.c_str());
    } else if (!std::strcmp(key, "Name")) {
        const std::string& n = (*t)->name;
        size_t lt = n.find('<');
        // The search for the last dot starts at '<', so dots inside type arguments do not count:
        // "A.List<B.C>" has '<' at 6, finds the dot at 1 and gives "List<B.C>".
        size_t dot = n.rfind('.', lt == std::string::npos ? std::string::npos : lt);
        lua_pushstring(L, dot == std::string::npos ? n.c_str() : n.c_str() + dot + 1);
    } else {
        return 0;
    }
    return 1;
}
int TypeToString(lua_State* L) {
    TypeRef* t = ToTypeBox(L, 1);
    lua_pushstring(L, t ? (*t)->name.c_str() : "?");
    return 1;
}
int TypeEq(lua_State* L) {
    auto a = ToType(L, 1);
    auto b = ToType(L, 2);
    // Values that are no types come back as null, and the test on a keeps two of them from
    // comparing equal.
    lua_pushboolean(L, a && a == b);
    return 1;
}
int TypeGc(lua_State* L) {
    // Lua frees only the memory block, so the TypeRef placed in it must be destroyed here to give
    // up its reference.
    if (auto* t = ToTypeBox(L, 1)) t->~TypeRef();
    return 0;
}

}  // namespace

TypeRef ToType(lua_State* L, int idx) {
    if (TypeRef* t = ToTypeBox(L, idx)) return *t;
    // Besides a box, a class table is accepted: its metatable holds the box under kTypeObject.
    // Without a metatable nothing was pushed, so this return leaves the stack balanced.
    if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kTypeObject);
    TypeRef* t = ToTypeBox(L, -1);
    TypeRef r = t ? *t : nullptr;
    lua_pop(L, 2);
    return r;
}

void PushTypeBox(lua_State* L, const TypeRef& t) {
    auto* p = static_cast<TypeRef*>(lua_newuserdatauv(L, sizeof(TypeRef), 0));
    // The TypeRef is constructed before the metatable is set, so __gc cannot run on raw memory.
    new (p) TypeRef(t);
    PushMeta(L, &kTypeMeta);
    lua_setmetatable(L, -2);
}

void PushType(lua_State* L, const TypeRef& t) {
    if (!t) {
        lua_pushnil(L);
        return;
    }
    if (t->cls) {
        PushMeta(L, &kClassTables);
        int kind = lua_rawgetp(L, -1, t->cls);
        lua_remove(L, -2);
        if (kind == LUA_TTABLE) return;
        // No table is stored for this class, so its nil is dropped and a box is pushed instead.
        lua_pop(L, 1);
    }
    PushTypeBox(L, t);
}

void InstallTypeMeta(lua_State* L) {
    NewMeta(L, &kTypeMeta, {{"__index", TypeIndex}, {"__tostring", TypeToString}, {"__eq", TypeEq}, {"__gc", TypeGc}});
    lua_pop(L, 1);
}

}  // namespace vanto::script::detail
