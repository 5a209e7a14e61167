// Object userdata, byte arrays, type objects, event proxies, protected calls and the installation of
// bound types into a machine.
#include <cstdio>
#include <cstring>

#include "vanto/core/Log.h"
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

namespace {
thread_local std::string gError;

bool HasMetaKey(lua_State* L, int idx, const void* key) {
    if (!lua_getmetatable(L, idx)) return false;
    bool has = lua_rawgetp(L, -1, key) != LUA_TNIL;
    lua_pop(L, 2);
    return has;
}
void PushMeta(lua_State* L, const void* key) { lua_rawgetp(L, LUA_REGISTRYINDEX, key); }
}  // namespace

// ---- errors ----

void StoreError(std::string_view message) { gError.assign(message); }

int RaiseStored(lua_State* L) {
    luaL_where(L, 1);
    lua_pushlstring(L, gError.data(), gError.size());
    lua_concat(L, 2);
    return lua_error(L);
}

void StoreArgError(const Overload& ov, int index, const std::string& message) {
    const std::string& name = ov.fullName ? *ov.fullName : std::string("?");
    if (index == 0) {
        gError = "calling '" + name + "' on bad self (" + message + ")";
    } else {
        int shown = ov.method ? index - 1 : index;
        gError = "bad argument #" + std::to_string(shown) + " to '" + name + "' (" + message + ")";
    }
}

std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_isnone(L, idx)) return "no value";
    if (Box* b = ToBox(L, idx)) return b->cls->fullName;
    if (ToBytes(L, idx)) return "System.ByteArray";
    return luaL_typename(L, idx);
}

void ThrowExpected(lua_State* L, int idx, std::string_view expected) {
    throw ArgError{idx, std::string(expected) + " expected, got " + TypeNameAt(L, idx)};
}

void ThrowUnbound(const char* what) { throw std::logic_error(std::string("type not bound for scripts: ") + what); }

// ---- object userdata ----

Box* ToBox(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    if (!p || lua_islightuserdata(L, idx) || !HasMetaKey(L, idx, &kBoxTag)) return nullptr;
    return static_cast<Box*>(p);
}

Box* NewBox(lua_State* L, const ClassInfo* cls, BoxKind kind, size_t size) {
    auto* b = static_cast<Box*>(lua_newuserdatauv(L, size, 0));
    b->cls = cls;
    b->ptr = nullptr;
    b->eobj = nullptr;
    b->kind = kind;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) != LUA_TTABLE) {
        lua_pop(L, 1);
        InstallClass(L, *cls);  // bound after the machine was made
        lua_rawgetp(L, LUA_REGISTRYINDEX, cls);
    }
    lua_setmetatable(L, -2);
    return b;
}

const ClassInfo* DynamicClass(const std::type_info& t) { return Registry::Instance().Find(t); }

namespace {

int BoxGc(lua_State* L) {
    auto* b = static_cast<Box*>(lua_touserdata(L, 1));
    switch (b->kind) {
        case kShared: static_cast<SharedBox*>(b)->keep.~shared_ptr(); break;
        case kEngine: {
            auto* e = static_cast<EngineBox*>(b);
            e->hold.~shared_ptr();
            e->weak.~weak_ptr();
            break;
        }
        case kValue:
            if (b->ptr && b->cls->destroyValue) b->cls->destroyValue(b->ptr);
            break;
        case kRaw: break;
    }
    b->kind = kRaw;
    b->ptr = nullptr;
    return 0;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    if (!a || !b) {
        lua_pushboolean(L, false);
    } else if (a->kind == kValue && b->kind == kValue) {
        lua_pushboolean(L, a->cls == b->cls && a->cls->equalValue && a->cls->equalValue(a->ptr, b->ptr));
    } else {
        lua_pushboolean(L, Live(a) == Live(b));
    }
    return 1;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) return luaL_error(L, "bad self");
    void* live = Live(b);
    if (!live)
        lua_pushliteral(L, "null");
    else if (b->eobj)
        lua_pushfstring(L, "%s (%s)", b->eobj->name().c_str(), b->cls->fullName.c_str());
    else
        lua_pushfstring(L, "%s: %p", b->cls->fullName.c_str(), live);
    return 1;
}

int CallOverload(lua_State* L, const Overload& ov) {
    int n = ov.invoke(L, ov);
    if (n < 0) RaiseStored(L);
    return n;
}

int Single(lua_State* L) {
    return CallOverload(L, *static_cast<const Overload*>(lua_touserdata(L, lua_upvalueindex(1))));
}

void StoreNoOverload(lua_State* L, const MemberInfo& m) {
    std::string got;
    for (int i = 1; i <= lua_gettop(L); ++i) got += (i > 1 ? ", " : "") + TypeNameAt(L, i);
    gError = "no overload of '" + m.fullName + "' takes (" + got + ")";
}

int Dispatch(lua_State* L) {
    auto* m = static_cast<const MemberInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    for (auto& ov : m->overloads)
        if (ov->match(L)) return CallOverload(L, *ov);
    StoreNoOverload(L, *m);
    return RaiseStored(L);
}

void PushFunction(lua_State* L, const MemberInfo& m) {
    if (m.overloads.size() == 1) {
        lua_pushlightuserdata(L, m.overloads[0].get());
        lua_pushcclosure(L, Single, 1);
    } else {
        lua_pushlightuserdata(L, const_cast<MemberInfo*>(&m));
        lua_pushcclosure(L, Dispatch, 1);
    }
}

void StoreKeyError(lua_State* L, const char* what, int keyIdx, const std::string& owner) {
    const char* key = lua_type(L, keyIdx) == LUA_TSTRING ? lua_tostring(L, keyIdx) : "?";
    gError = std::string(what) + " '" + key + "' of " + owner;
}

// __index(self, key) of classes with instance properties: one table holds the methods (functions) and
// the property getters (light userdata); methods win where a name is both.
int InstanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return 1;  // a method, or nil
    // A getter reads only self and pushes its value on top, which is what is returned.
    return CallOverload(L, *static_cast<const Overload*>(lua_touserdata(L, -1)));
}

// __newindex(self, key, value)
int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        lua_remove(L, 2);
        return CallOverload(L, *ov);
    }
    lua_pushvalue(L, 2);
    bool readOnly = lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL;
    Box* b = ToBox(L, 1);
    StoreKeyError(L, readOnly ? "cannot set read-only property" : "cannot set unknown member", 2,
                  b ? b->cls->fullName : "?");
    return RaiseStored(L);
}

int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        lua_settop(L, 0);
        return CallOverload(L, *ov);
    }
    return 0;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        lua_rotate(L, 1, -2);
        lua_settop(L, 1);
        return CallOverload(L, *ov);
    }
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
        StoreKeyError(L, "cannot set read-only property", 2, lua_tostring(L, lua_upvalueindex(3)));
        return RaiseStored(L);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);  // scripts may add their own fields to a class table
    return 0;
}

int ClassCall(lua_State* L) {
    lua_remove(L, 1);  // Foo(...) is Foo.New(...)
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Raw get-or-create of the table at a dotted path below the globals.
void PushTablePath(lua_State* L, const std::string& path) {
    lua_pushglobaltable(L);
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string seg = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, seg.data(), seg.size());
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, seg.data(), seg.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

void CopyInto(lua_State* L, int from, int to) {
    from = lua_absindex(L, from);
    to = lua_absindex(L, to);
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

// A new table, filled from the base class's table at `key` of `baseMeta` (0: no base).
void NewInherited(lua_State* L, int baseMeta, const void* key) {
    lua_newtable(L);
    if (baseMeta) {
        lua_rawgetp(L, baseMeta, key);
        CopyInto(L, -1, -2);
        lua_pop(L, 1);
    }
}

}  // namespace

namespace {
void PushTypeBox(lua_State* L, const TypeRef& t);
}

void InstallClass(lua_State* L, const ClassInfo& c) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &c) != LUA_TNIL) {
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 1);
    int top = lua_gettop(L);

    PushTablePath(L, c.fullName);  // the class table
    int ct = lua_gettop(L);
    PushMeta(L, &kClassTables);
    lua_pushvalue(L, ct);
    lua_rawsetp(L, -2, &c);
    lua_pop(L, 1);

    if (c.isEnum) {
        for (auto& [name, v] : c.enumValues) {
            lua_pushinteger(L, static_cast<lua_Integer>(v));
            lua_setfield(L, ct, name.c_str());
        }
        lua_newtable(L);
        PushTypeBox(L, c.typeObject);
        lua_rawsetp(L, -2, &kTypeObject);
        lua_setmetatable(L, ct);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &c);  // marks it installed (the enum table itself)
        lua_settop(L, top);
        return;
    }

    int baseMeta = 0, baseClassMeta = 0;
    if (const ClassInfo* base = c.Base()) {
        InstallClass(L, *base);
        lua_rawgetp(L, LUA_REGISTRYINDEX, base);
        baseMeta = lua_gettop(L);
        PushMeta(L, &kClassTables);
        lua_rawgetp(L, -1, base);
        lua_remove(L, -2);
        lua_getmetatable(L, -1);
        lua_remove(L, -2);
        baseClassMeta = lua_gettop(L);
    }

    NewInherited(L, baseMeta, &kMethods);
    int methods = lua_gettop(L);
    NewInherited(L, baseMeta, &kGetters);
    int getters = lua_gettop(L);
    NewInherited(L, baseMeta, &kSetters);
    int setters = lua_gettop(L);
    NewInherited(L, baseClassMeta, &kStaticFuncs);
    int sfuncs = lua_gettop(L);
    NewInherited(L, baseClassMeta, &kStaticGetters);
    int sgetters = lua_gettop(L);
    NewInherited(L, baseClassMeta, &kStaticSetters);
    int ssetters = lua_gettop(L);

    for (auto& m : c.members) {
        lua_pushstring(L, m->name.c_str());
        using K = MemberInfo::Kind;
        switch (m->kind) {
            case K::Method:
                PushFunction(L, *m);
                lua_rawset(L, methods);
                break;
            case K::StaticMethod:
            case K::Constructor:
                PushFunction(L, *m);
                lua_rawset(L, sfuncs);
                break;
            case K::Property:
            case K::Event:
                lua_pushvalue(L, -1);
                lua_pushlightuserdata(L, m->getter.get());
                lua_rawset(L, getters);
                if (m->setter) {
                    lua_pushlightuserdata(L, m->setter.get());
                    lua_rawset(L, setters);
                } else {
                    lua_pop(L, 1);
                }
                break;
            case K::StaticProperty:
            case K::StaticEvent:
                lua_pushvalue(L, -1);
                lua_pushlightuserdata(L, m->getter.get());
                lua_rawset(L, sgetters);
                if (m->setter) {
                    lua_pushlightuserdata(L, m->setter.get());
                    lua_rawset(L, ssetters);
                } else {
                    lua_pop(L, 1);
                }
                break;
        }
    }
    CopyInto(L, sfuncs, ct);

    // Instance metatable.
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_pushboolean(L, true);
    lua_rawsetp(L, mt, &kBoxTag);
    lua_pushvalue(L, methods);
    lua_rawsetp(L, mt, &kMethods);
    lua_pushvalue(L, getters);
    lua_rawsetp(L, mt, &kGetters);
    lua_pushvalue(L, setters);
    lua_rawsetp(L, mt, &kSetters);
    // Without instance properties the method table itself is __index, so a method is found without a
    // call, as in hand-written bindings.
    lua_pushnil(L);
    if (lua_next(L, getters)) {
        lua_pop(L, 2);
        lua_newtable(L);
        CopyInto(L, getters, -1);
        CopyInto(L, methods, -1);
        lua_pushcclosure(L, InstanceIndex, 1);
    } else {
        lua_pushvalue(L, methods);
    }
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, setters);
    lua_pushvalue(L, getters);
    lua_pushcclosure(L, InstanceNewIndex, 2);
    lua_setfield(L, mt, "__newindex");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, mt, "__gc");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, mt, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, mt, "__tostring");
    lua_pushstring(L, c.fullName.c_str());
    lua_setfield(L, mt, "__name");
    lua_pushboolean(L, false);
    lua_setfield(L, mt, "__metatable");  // scripts cannot swap the thunks
    lua_pushvalue(L, mt);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &c);

    // Class table metatable: static properties, Foo(...) as Foo.New(...), the type object.
    lua_newtable(L);
    int cm = lua_gettop(L);
    lua_pushvalue(L, sfuncs);
    lua_rawsetp(L, cm, &kStaticFuncs);
    lua_pushvalue(L, sgetters);
    lua_rawsetp(L, cm, &kStaticGetters);
    lua_pushvalue(L, ssetters);
    lua_rawsetp(L, cm, &kStaticSetters);
    PushTypeBox(L, c.typeObject);
    lua_rawsetp(L, cm, &kTypeObject);
    lua_pushvalue(L, sgetters);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, cm, "__index");
    lua_pushvalue(L, ssetters);
    lua_pushvalue(L, sgetters);
    lua_pushstring(L, c.fullName.c_str());
    lua_pushcclosure(L, StaticNewIndex, 3);
    lua_setfield(L, cm, "__newindex");
    lua_pushliteral(L, "New");
    if (lua_rawget(L, sfuncs) == LUA_TFUNCTION) {
        lua_pushcclosure(L, ClassCall, 1);
        lua_setfield(L, cm, "__call");
    } else {
        lua_pop(L, 1);
    }
    lua_setmetatable(L, ct);
    lua_settop(L, top);
}

// ---- byte arrays ----

SharedBytes* ToBytes(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    if (!p || lua_islightuserdata(L, idx) || !HasMetaKey(L, idx, &kBytesMeta)) return nullptr;
    return static_cast<SharedBytes*>(p);
}

void PushBytes(lua_State* L, SharedBytes bytes) {
    auto* p = static_cast<SharedBytes*>(lua_newuserdatauv(L, sizeof(SharedBytes), 0));
    new (p) SharedBytes(std::move(bytes));
    PushMeta(L, &kBytesMeta);
    lua_setmetatable(L, -2);
}

namespace {

SharedBytes& SelfBytes(lua_State* L) {
    auto* b = ToBytes(L, 1);
    if (!b) luaL_error(L, "System.ByteArray expected");
    return *b;
}

int BytesIndexInner(lua_State* L) {
    SharedBytes& b = SelfBytes(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        return 1;
    }
    int ok;
    lua_Integer i = lua_tointegerx(L, 2, &ok);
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
    if (!ok || lua_type(L, 2) != LUA_TNUMBER || i < 1 || static_cast<size_t>(i) > b->size())
        return luaL_error(L, "byte array index out of range");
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
int BytesToLuaString(lua_State* L) {
    auto& b = *SelfBytes(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
    return 1;
}
int BytesToString(lua_State* L) {
    lua_pushfstring(L, "System.ByteArray(%d)", static_cast<int>(SelfBytes(L)->size()));
    return 1;
}
int BytesEq(lua_State* L) {
    auto* a = ToBytes(L, 1);
    auto* b = ToBytes(L, 2);
    lua_pushboolean(L, a && b && a->get() == b->get());
    return 1;
}
int BytesGc(lua_State* L) {
    if (auto* b = ToBytes(L, 1)) b->~SharedBytes();
    return 0;
}
// System.ByteArray.New(length) or New(text).
int BytesNew(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) {
        size_t n;
        auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, 1, &n));
        PushBytes(L, std::make_shared<ByteArray>(s, s + n));
        return 1;
    }
    int ok;
    lua_Integer n = lua_tointegerx(L, 1, &ok);
    if (!ok || lua_type(L, 1) != LUA_TNUMBER || n < 0 || n > (1 << 30))
        return luaL_argerror(L, 1, "length or string expected");
    PushBytes(L, std::make_shared<ByteArray>(static_cast<size_t>(n)));
    return 1;
}

// ---- type objects ----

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
    lua_pushboolean(L, a && a == b);
    return 1;
}
int TypeGc(lua_State* L) {
    if (auto* t = ToTypeBox(L, 1)) t->~TypeRef();
    return 0;
}

// ---- std::function holders, event proxies ----

int HolderGc(lua_State* L) {
    static_cast<std::shared_ptr<void>*>(lua_touserdata(L, 1))->~shared_ptr();
    return 0;
}

struct EventProxy {
    const EventOps* ops;
    void* event;
};

int EventCallInner(lua_State* L, bool add) {
    try {
        if (!HasMetaKey(L, 1, &kEventMeta)) throw ArgError{0, "event expected"};
        auto* p = static_cast<EventProxy*>(lua_touserdata(L, 1));
        if (lua_getiuservalue(L, 1, 1) == LUA_TUSERDATA) {
            Box* owner = ToBox(L, -1);
            if (owner && !Live(owner)) throw std::runtime_error("the event's object is destroyed");
        }
        lua_pop(L, 1);
        return add ? p->ops->add(L, p->event) : p->ops->remove(L, p->event);
    } catch (const ArgError& e) {
        gError = "bad argument #" + std::to_string(e.index - 1) + " to '" + (add ? "Add" : "Remove") + "' (" +
                 e.message + ")";
    } catch (const std::exception& e) {
        gError = e.what();
    }
    return -1;
}
int EventAdd(lua_State* L) {
    int n = EventCallInner(L, true);
    if (n < 0) RaiseStored(L);
    return n;
}
int EventRemove(lua_State* L) {
    int n = EventCallInner(L, false);
    if (n < 0) RaiseStored(L);
    return n;
}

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

}  // namespace

TypeRef ToType(lua_State* L, int idx) {
    if (TypeRef* t = ToTypeBox(L, idx)) return *t;
    if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kTypeObject);
    TypeRef* t = ToTypeBox(L, -1);
    TypeRef r = t ? *t : nullptr;
    lua_pop(L, 2);
    return r;
}

namespace {
void PushTypeBox(lua_State* L, const TypeRef& t) {
    auto* p = static_cast<TypeRef*>(lua_newuserdatauv(L, sizeof(TypeRef), 0));
    new (p) TypeRef(t);
    PushMeta(L, &kTypeMeta);
    lua_setmetatable(L, -2);
}
}  // namespace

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
        lua_pop(L, 1);
    }
    PushTypeBox(L, t);
}

void PushStdFunction(lua_State* L, std::shared_ptr<void> fn, lua_CFunction call) {
    auto* p = static_cast<std::shared_ptr<void>*>(lua_newuserdatauv(L, sizeof(std::shared_ptr<void>), 0));
    new (p) std::shared_ptr<void>(std::move(fn));
    PushMeta(L, &kHolderMeta);
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, call, 1);
}

void PushEventProxy(lua_State* L, const EventOps* ops, void* event, int ownerIndex) {
    auto* p = static_cast<EventProxy*>(lua_newuserdatauv(L, sizeof(EventProxy), 1));
    p->ops = ops;
    p->event = event;
    if (ownerIndex) {
        lua_pushvalue(L, ownerIndex);
        lua_setiuservalue(L, -2, 1);
    }
    PushMeta(L, &kEventMeta);
    lua_setmetatable(L, -2);
}

void PushPath(lua_State* L, std::string_view path) {
    lua_pushglobaltable(L);
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string_view seg = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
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
    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kClassTables);

    NewMeta(L, &kBytesMeta, {{"__len", BytesLen}, {"__newindex", BytesNewIndex}, {"__tostring", BytesToString},
                             {"__eq", BytesEq}, {"__gc", BytesGc}});
    lua_newtable(L);  // byte-array methods
    lua_pushcfunction(L, BytesToLuaString);
    lua_setfield(L, -2, "ToLuaString");
    lua_pushcclosure(L, BytesIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);

    NewMeta(L, &kTypeMeta, {{"__index", TypeIndex}, {"__tostring", TypeToString}, {"__eq", TypeEq}, {"__gc", TypeGc}});
    lua_pop(L, 1);
    NewMeta(L, &kHolderMeta, {{"__gc", HolderGc}});
    lua_pop(L, 1);
    NewMeta(L, &kEventMeta, {});
    lua_newtable(L);
    lua_pushcfunction(L, EventAdd);
    lua_setfield(L, -2, "Add");
    lua_pushcfunction(L, EventRemove);
    lua_setfield(L, -2, "Remove");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);

    // Base-library type objects and the byte-array class.
    for (const char* name : {"System.Object", "System.Boolean", "System.Byte", "System.Int16", "System.Int32",
                             "System.UInt32", "System.Int64", "System.UInt64", "System.Single", "System.Double",
                             "System.String"}) {
        PushTablePath(L, "System");
        PushType(L, PrimitiveType(name));
        lua_setfield(L, -2, name + 7);
        lua_pop(L, 1);
    }
    PushTablePath(L, "System.ByteArray");
    lua_pushcfunction(L, BytesNew);
    lua_setfield(L, -2, "New");
    lua_newtable(L);
    PushType(L, MakeArrayType(PrimitiveType("System.Byte")));
    lua_rawsetp(L, -2, &kTypeObject);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

// ---- protected calls ----

int MessageHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void ProtectedCall(lua_State* L, int nargs, int nresults, int handlerIdx) {
    int status = lua_pcall(L, nargs, nresults, handlerIdx);
    if (status == LUA_OK) return;
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string all = s ? std::string(s, n) : std::string("(error object is not a string)");
    lua_settop(L, handlerIdx - 1);
    static constexpr std::string_view kMark = "\nstack traceback:\n";
    size_t at = all.rfind(kMark);
    if (at == std::string::npos) throw LuaError(all, "");
    throw LuaError(all.substr(0, at), all.substr(at + 1));
}

// ---- callbacks ----

FunctionRef::FunctionRef(lua_State* L, int idx) {
    LuaState* state = LuaState::From(L);
    life = state->life();
    identity = lua_topointer(L, idx);
    lua_pushvalue(L, idx);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

FunctionRef::~FunctionRef() {
    if (!life->alive) return;
    std::lock_guard lock(life->releasedMutex);
    life->released.push_back(ref);
}

lua_State* FunctionRef::Enter() const {
    if (life->alive) return life->L;
    if (!warned) {
        warned = true;
        vanto::Debug::LogWarning("Lua callback called after its Lua machine was disposed; the call is ignored");
    }
    return nullptr;
}

}  // namespace vanto::script::detail
