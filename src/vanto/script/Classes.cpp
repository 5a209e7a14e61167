// Object userdata and the bound classes behind them: a box's metamethods, the thunks behind members,
// and the installation of a class's tables into a machine.
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

// ---- object userdata ----

Box* ToBox(lua_State* L, int idx) {
    // Returns null for whatever is not a box. The tag is put into each instance metatable by
    // InstallClass, so one test covers all bound classes.
    void* p = lua_touserdata(L, idx);
    if (!p || lua_islightuserdata(L, idx) || !HasMetaKey(L, idx, &kBoxTag)) return nullptr;
    return static_cast<Box*>(p);
}

// Allocates size bytes, enough for the derived box the caller wants, and fills the common header.
// The caller still has to set ptr and construct the members of the derived box.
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
    // Attached after the header is filled, because from here on the collector may call BoxGc,
    // which reads kind and ptr.
    lua_setmetatable(L, -2);
    return b;
}

const ClassInfo* DynamicClass(const std::type_info& t) { return Registry::Instance().Find(t); }

namespace {

// Ends what the box holds according to its kind: a share, the engine handles, or the value stored
// in the userdata itself. Lua frees the block.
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
    // Turns the box into an empty raw one, so a second run would destroy nothing.
    b->kind = kRaw;
    b->ptr = nullptr;
    return 0;
}

// Values compare by content and need the same class; other boxes compare by the object they refer
// to. Separate boxes for one object are therefore equal, as are two whose objects are both gone.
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

// An object that is gone prints as null, an engine object with its name, others with class and
// address.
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

// Raises the stored error only after invoke has returned, when the thunk's C++ objects have been
// destroyed.
int CallOverload(lua_State* L, const Overload& ov) {
    int n = ov.invoke(L, ov);
    if (n < 0) RaiseStored(L);
    return n;
}

// Skips matching, so a wrong argument is reported by its position and not as a missing overload.
int Single(lua_State* L) {
    return CallOverload(L, *static_cast<const Overload*>(lua_touserdata(L, lua_upvalueindex(1))));
}

// Kept apart from Dispatch so that the string is destroyed before RaiseStored leaves the function.
void StoreNoOverload(lua_State* L, const MemberInfo& m) {
    std::string got;
    for (int i = 1; i <= lua_gettop(L); ++i) got += (i > 1 ? ", " : "") + TypeNameAt(L, i);
    StoreError("no overload of '" + m.fullName + "' takes (" + got + ")");
}

// Takes the first overload that fits, in order of registration. Where two accept the same
// arguments, the earlier one wins.
int Dispatch(lua_State* L) {
    auto* m = static_cast<const MemberInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    for (auto& ov : m->overloads)
        if (ov->match(L)) return CallOverload(L, *ov);
    StoreNoOverload(L, *m);
    return RaiseStored(L);
}

// The choice is made when the class is installed, so an overload added later is not reached
// through a Single closure already made. Both closures hold bare addresses, so the registry
// entries must outlive the machine.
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
    // lua_tostring would turn a number key into a string in place, so keys of other types are
    // shown as "?".
    const char* key = lua_type(L, keyIdx) == LUA_TSTRING ? lua_tostring(L, keyIdx) : "?";
    StoreError(std::string(what) + " '" + key + "' of " + owner);
}

// __index(self, key) of classes with instance properties: one table holds the methods (functions) and
// the property getters (light userdata); methods win where a name is both.
int InstanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // One raw lookup is enough, since inherited members were copied into the same table.
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return 1;  // a method, or nil
    // A getter reads only self and pushes its value on top, which is what is returned.
    return CallOverload(L, *static_cast<const Overload*>(lua_touserdata(L, -1)));
}

// __newindex(self, key, value)
int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        // Removes the setter and the key, leaving self and value at 1 and 2, where the thunk reads
        // them.
        lua_pop(L, 1);
        lua_remove(L, 2);
        return CallOverload(L, *ov);
    }
    lua_pushvalue(L, 2);
    // A name with a getter but no setter is read-only, which includes events; other names are
    // unknown.
    bool readOnly = lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL;
    Box* b = ToBox(L, 1);
    StoreKeyError(L, readOnly ? "cannot set read-only property" : "cannot set unknown member", 2,
                  b ? b->cls->fullName : "?");
    return RaiseStored(L);
}

// Runs only for keys absent from the class table, so static functions, which are copied into it,
// do not come through here.
int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        // A static getter has no self; clearing the stack keeps the class table and key from being
        // taken as arguments.
        lua_settop(L, 0);
        return CallOverload(L, *ov);
    }
    // No results, which Lua reads as nil.
    return 0;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        auto* ov = static_cast<const Overload*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        // Turns table, key, value into value, table, key; cutting the stack to one then leaves the
        // value as argument 1.
        lua_rotate(L, 1, -2);
        lua_settop(L, 1);
        return CallOverload(L, *ov);
    }
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
        StoreKeyError(L, "cannot set read-only property", 2, lua_tostring(L, lua_upvalueindex(3)));
        return RaiseStored(L);
    }
    // Drops the lookup result, so that key and value are on top for the raw set, which does not
    // call __newindex again.
    lua_settop(L, 3);
    lua_rawset(L, 1);  // scripts may add their own fields to a class table
    return 0;
}

int ClassCall(lua_State* L) {
    lua_remove(L, 1);  // Foo(...) is Foo.New(...)
    // The New that was there at installation; a script that replaces Foo.New does not change
    // Foo(...).
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Copies raw entries and overwrites equal keys, so the order of copies decides which one wins.
void CopyInto(lua_State* L, int from, int to) {
    // Fixed first, because the pushes below would shift relative indices.
    from = lua_absindex(L, from);
    to = lua_absindex(L, to);
    lua_pushnil(L);
    while (lua_next(L, from)) {
        // Key, value becomes key, key, value: rawset consumes the upper two, and the lower key
        // stays for lua_next.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

// A new table, filled from the base class's table at `key` of `baseMeta` (0: no base).
void NewInherited(lua_State* L, int baseMeta, const void* key) {
    // Entries are copied, not linked, so a lookup never walks a chain of bases. The base's table
    // already contains what it inherited itself.
    lua_newtable(L);
    if (baseMeta) {
        lua_rawgetp(L, baseMeta, key);
        CopyInto(L, -1, -2);
        lua_pop(L, 1);
    }
}

// The stack places of a class's member tables while it is installed: instance methods, property
// getters and setters, and their static counterparts on the class table.
struct MemberTables {
    int methods, getters, setters;
    int sfuncs, sgetters, ssetters;
};

// Pushes the class table at its path and records it as the class's table; returns its place.
int PushClassTable(lua_State* L, const ClassInfo& c) {
    PushTablePath(L, c.fullName);
    int ct = lua_gettop(L);
    PushMeta(L, &kClassTables);
    lua_pushvalue(L, ct);
    lua_rawsetp(L, -2, &c);
    lua_pop(L, 1);
    return ct;
}

void InstallEnum(lua_State* L, const ClassInfo& c, int ct) {
    for (auto& [name, v] : c.enumValues) {
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        lua_setfield(L, ct, name.c_str());
    }
    lua_newtable(L);
    PushTypeBox(L, c.typeObject);
    lua_rawsetp(L, -2, &kTypeObject);
    lua_setmetatable(L, ct);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &c);  // marks it installed (the enum table itself)
}

// New member tables, each starting as a copy of the base class's (installed first when it is not yet).
MemberTables PushMemberTables(lua_State* L, const ClassInfo& c) {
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
    auto next = [&](int from, const void* key) {
        NewInherited(L, from, key);
        return lua_gettop(L);
    };
    MemberTables t{};
    t.methods = next(baseMeta, &kMethods);
    t.getters = next(baseMeta, &kGetters);
    t.setters = next(baseMeta, &kSetters);
    t.sfuncs = next(baseClassMeta, &kStaticFuncs);
    t.sgetters = next(baseClassMeta, &kStaticGetters);
    t.ssetters = next(baseClassMeta, &kStaticSetters);
    return t;
}

// With the member's name on top: its getter into `getters` and its setter, if any, into `setters`.
// Pops the name.
void SetAccessors(lua_State* L, const MemberInfo& m, int getters, int setters) {
    lua_pushvalue(L, -1);
    lua_pushlightuserdata(L, m.getter.get());
    lua_rawset(L, getters);
    if (m.setter) {
        lua_pushlightuserdata(L, m.setter.get());
        lua_rawset(L, setters);
    } else {
        lua_pop(L, 1);
    }
}

void FillMemberTables(lua_State* L, const ClassInfo& c, const MemberTables& t) {
    for (auto& m : c.members) {
        lua_pushstring(L, m->name.c_str());
        using K = MemberInfo::Kind;
        switch (m->kind) {
            case K::Method:
                PushFunction(L, *m);
                lua_rawset(L, t.methods);
                break;
            case K::StaticMethod:
            case K::Constructor:
                PushFunction(L, *m);
                lua_rawset(L, t.sfuncs);
                break;
            case K::Property:
            case K::Event: SetAccessors(L, *m, t.getters, t.setters); break;
            case K::StaticProperty:
            case K::StaticEvent: SetAccessors(L, *m, t.sgetters, t.ssetters); break;
        }
    }
}

// The metatable of the class's boxes, registered under the class.
void InstallInstanceMetatable(lua_State* L, const ClassInfo& c, const MemberTables& t) {
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_pushboolean(L, true);
    lua_rawsetp(L, mt, &kBoxTag);
    lua_pushvalue(L, t.methods);
    lua_rawsetp(L, mt, &kMethods);
    lua_pushvalue(L, t.getters);
    lua_rawsetp(L, mt, &kGetters);
    lua_pushvalue(L, t.setters);
    lua_rawsetp(L, mt, &kSetters);
    // Without instance properties the method table itself is __index, so a method is found without a
    // call, as in hand-written bindings.
    lua_pushnil(L);
    if (lua_next(L, t.getters)) {
        lua_pop(L, 2);
        lua_newtable(L);
        CopyInto(L, t.getters, -1);
        CopyInto(L, t.methods, -1);
        lua_pushcclosure(L, InstanceIndex, 1);
    } else {
        lua_pushvalue(L, t.methods);
    }
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, t.setters);
    lua_pushvalue(L, t.getters);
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
    lua_rawsetp(L, LUA_REGISTRYINDEX, &c);
}

// The class table's metatable: static properties, Foo(...) as Foo.New(...), the type object.
void InstallClassMetatable(lua_State* L, const ClassInfo& c, int ct, const MemberTables& t) {
    lua_newtable(L);
    int cm = lua_gettop(L);
    lua_pushvalue(L, t.sfuncs);
    lua_rawsetp(L, cm, &kStaticFuncs);
    lua_pushvalue(L, t.sgetters);
    lua_rawsetp(L, cm, &kStaticGetters);
    lua_pushvalue(L, t.ssetters);
    lua_rawsetp(L, cm, &kStaticSetters);
    PushTypeBox(L, c.typeObject);
    lua_rawsetp(L, cm, &kTypeObject);
    lua_pushvalue(L, t.sgetters);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, cm, "__index");
    lua_pushvalue(L, t.ssetters);
    lua_pushvalue(L, t.sgetters);
    lua_pushstring(L, c.fullName.c_str());
    lua_pushcclosure(L, StaticNewIndex, 3);
    lua_setfield(L, cm, "__newindex");
    lua_pushliteral(L, "New");
    if (lua_rawget(L, t.sfuncs) == LUA_TFUNCTION) {
        lua_pushcclosure(L, ClassCall, 1);
        lua_setfield(L, cm, "__call");
    } else {
        lua_pop(L, 1);
    }
    lua_setmetatable(L, ct);
}

}  // namespace

void InstallClass(lua_State* L, const ClassInfo& c) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &c) != LUA_TNIL) {
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 1);
    int top = lua_gettop(L);
    int ct = PushClassTable(L, c);
    if (c.isEnum) {
        InstallEnum(L, c, ct);
    } else {
        MemberTables tables = PushMemberTables(L, c);
        FillMemberTables(L, c, tables);
        CopyInto(L, tables.sfuncs, ct);
        InstallInstanceMetatable(L, c, tables);
        InstallClassMetatable(L, c, ct, tables);
    }
    lua_settop(L, top);
}

}  // namespace vanto::script::detail
