// Event proxies: what reading an event member gives scripts, with Add and Remove for handlers.
#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

namespace {

// Holds plain pointers and owns neither target. The Lua object that owns the event is referenced
// through the proxy's user value instead, which keeps it from being collected while the proxy
// exists.
struct EventProxy {
    const EventOps* ops;
    void* event;
};

// Returns the number of results, or -1 once the message is stored. EventAdd and EventRemove raise
// it afterwards, when the strings and exceptions of this frame are gone.
int EventCallInner(lua_State* L, bool add) {
    try {
        if (!HasMetaKey(L, 1, &kEventMeta)) throw ArgError{0, "event expected"};
        auto* p = static_cast<EventProxy*>(lua_touserdata(L, 1));
        // Without an owner the user value is nil and the liveness check is skipped. One value is
        // pushed in either case, which the pop below removes.
        if (lua_getiuservalue(L, 1, 1) == LUA_TUSERDATA) {
            Box* owner = ToBox(L, -1);
            if (owner && !Live(owner)) throw std::runtime_error("the event's object is destroyed");
        }
        lua_pop(L, 1);
        return add ? p->ops->add(L, p->event) : p->ops->remove(L, p->event);
    } catch (const ArgError& e) {
        // Stack index 1 is the proxy, so a bad handler at index 2 is reported as argument #1.
        StoreError("bad argument #" + std::to_string(e.index - 1) + " to '" + (add ? "Add" : "Remove") + "' (" +
                   e.message + ")");
    } catch (const std::exception& e) {
        StoreError(e.what());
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

}  // namespace

// A nonzero ownerIndex must be an absolute stack index: the new userdata is pushed before it is
// read, so -1 would name the proxy itself.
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

void InstallEventMeta(lua_State* L) {
    NewMeta(L, &kEventMeta, {});
    lua_newtable(L);
    lua_pushcfunction(L, EventAdd);
    lua_setfield(L, -2, "Add");
    lua_pushcfunction(L, EventRemove);
    lua_setfield(L, -2, "Remove");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

}  // namespace vanto::script::detail
