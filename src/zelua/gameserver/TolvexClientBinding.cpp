// Payloads cross as JSON text; every callback runs on the main thread (the client's pump).
#include "zelua/gameserver/ClassBindings.h"

#include <map>

#include "vanto/script/Bind.h"
#include "zelua/gameserver/NetWorkState.h"
#include "zelua/gameserver/TolvexClient.h"

namespace zelua::gameserver {

namespace detail = vanto::script::detail;
using vanto::script::Self;

namespace {

// obj.Event:Add(fn) / :Remove(fn) over a SharedEvent. Script subscriptions are remembered by Lua
// function so that Remove finds the most recent one again; an entry whose handler list has gone (its
// owner was freed and the address reused) is dropped, never matched.
template <class... A>
struct SharedEventOps {
    using Ev = SharedEvent<A...>;
    // What scripts have subscribed to one event, with the token of the handler list that the ids
    // belong to.
    struct Subs {
        std::weak_ptr<const void> token;
        std::vector<std::pair<std::pair<const void*, const void*>, int>> ids;  // (function, machine) -> id
    };
    // The static map exists once for each argument list of the template and is keyed by the
    // event's address. A first lookup creates an entry with an empty token, which counts as
    // expired and is therefore filled in below.
    static Subs& SubsOf(Ev& ev) {
        static std::map<const void*, Subs> subsByEvent;
        auto& s = subsByEvent[&ev];
        auto now = ev.token();
        // Two tokens share an owner when neither orders before the other. If they differ, or the
        // remembered list has gone, the old ids belong to another event and must not be used to
        // remove handlers from this one.
        if (s.token.owner_before(now) || now.owner_before(s.token) || s.token.expired()) s = Subs{now, {}};
        return s;
    }
    // The address identifies a function within its Lua machine only, so the machine's own life
    // object is made part of the key.
    static std::pair<const void*, const void*> KeyOf(lua_State* L, int i) {
        return {lua_topointer(L, i), vanto::script::LuaState::From(L)->life().get()};
    }
    static int Add(lua_State* L, void* e) {
        // Called with a colon, so index 1 is the event itself and the function is at index 2.
        if (lua_type(L, 2) != LUA_TFUNCTION) detail::ThrowExpected(L, 2, "function");
        auto& ev = *static_cast<Ev*>(e);
        int id = ev.Add(vanto::script::Conv<std::function<void(A...)>>::Get(L, 2));
        // Adding the same function twice records two ids, and each needs its own Remove.
        SubsOf(ev).ids.push_back({KeyOf(L, 2), id});
        return 0;
    }
    static int Remove(lua_State* L, void* e) {
        if (lua_type(L, 2) != LUA_TFUNCTION) detail::ThrowExpected(L, 2, "function");
        auto& ev = *static_cast<Ev*>(e);
        auto key = KeyOf(L, 2);
        auto& ids = SubsOf(ev).ids;
        // Searched from the back: with (f,1), (g,2), (f,3) recorded, removing f takes id 3 and
        // leaves (f,1) subscribed.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (it->first == key) {
                ev.Remove(it->second);
                // A reverse iterator's base lies one element past the one it refers to, so
                // stepping on first yields the forward position of the match. The erase
                // invalidates the iterator, which is not used again before the return.
                ids.erase(std::next(it).base());
                lua_pushboolean(L, 1);
                return 1;
            }
        // The function was not subscribed: the script gets false, not an error.
        lua_pushboolean(L, 0);
        return 1;
    }
    // Static storage, because event references given to scripts hold its address.
    static inline const detail::EventOps ops{&Add, &Remove};
};

}  // namespace

void BindTolvexClient(vanto::script::Registry& reg) {
    reg.Enum<NetWorkState>("NetWorkState")
        .Value("CLOSED", NetWorkState::CLOSED)
        .Value("CONNECTED", NetWorkState::CONNECTED)
        .Value("DISCONNECTED", NetWorkState::DISCONNECTED)
        .Value("ERROR", NetWorkState::ERROR);

    using C = TolvexClient;
    using Text = C::TextCallback;
    // The two Request entries share a name and differ in their parameters: route and action, or
    // route, message text and action.
    reg.Class<C>("TolvexClient")
        .Constructor<std::string, int32_t, int32_t>({"host", "port", "timeoutMSec"})
        .StaticProperty("EVENT_DISCONNECT", [] { return std::string(C::EVENT_DISCONNECT); })
        .Method("Connect",
                [](Self<C> c, const std::optional<std::string>& user, Text cb) {
                    return c->Connect(user, std::move(cb));
                },
                {"sUser", "handshakeCallback"})
        .Method("Request",
                [](Self<C> c, const std::string& route, Text cb) { c->Request(route, std::move(cb)); },
                {"route", "action"})
        .Method("Request",
                [](Self<C> c, const std::string& route, const std::string& msg, Text cb) {
                    c->Request(route, msg, std::move(cb));
                },
                {"route", "sMsg", "action"})
        .Method("Notify",
                [](Self<C> c, const std::string& route, const std::string& msg) { c->Notify(route, msg); },
                {"route", "sMsg"})
        .Method("On", [](Self<C> c, const std::string& name, Text cb) { c->On(name, std::move(cb)); },
                {"eventName", "action"})
        .Method("IsConnect", &C::IsConnect)
        .Method("disconnect", &C::disconnect)
        .Method("Dispose", &C::Dispose)
        .Property("NetWorkStateChangedEvent", [](Self<C> c) {
            // Refers to the client's own event member, so scripts subscribe to the event itself
            // and not to a copy.
            return detail::EventRef{&c->NetWorkStateChangedEvent, &SharedEventOps<NetWorkState>::ops, 1};
        });
}

}  // namespace zelua::gameserver
