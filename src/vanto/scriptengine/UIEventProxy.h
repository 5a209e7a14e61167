#pragma once
// UI events (`button.onClick`, `slider.onValueChanged`) as scripts hold them. For binding files only.
#include <map>

#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"
#include "vanto/ui/Controls.h"

namespace vanto::scriptengine {

// A UI event as scripts hold it: reached through its control, so a script that keeps the event past
// the control's destruction gets an error instead of a dangling event. Script listeners are found
// again by their Lua function for RemoveListener.
template <class Owner, class... A>
struct UIEventProxy {
    using Event = ui::UIEvent<A...>;
    Handle<Owner> owner;
    std::function<Event&(Owner&)> get;

    struct Subscriptions {
        Handle<Owner> owner;
        std::vector<std::pair<std::pair<const void*, const void*>, int>> ids;  // (function, machine) -> id
    };
    // The script listeners of every event, by the event's address.
    static std::map<const void*, Subscriptions>& SubscriptionsByEvent() {
        static std::map<const void*, Subscriptions> byEvent;
        return byEvent;
    }
    Event& Resolve() const {
        Owner* o = owner.get();
        if (!o) throw script::ScriptError("the event's object is destroyed");
        return get(*o);
    }
    Subscriptions& SubsOf(Event& ev) const {
        auto& s = SubscriptionsByEvent()[&ev];
        if (s.owner.get() != owner.get()) s = Subscriptions{owner, {}};  // stale entry of a dead control
        return s;
    }
    static std::pair<const void*, const void*> KeyOf(const std::function<void(A...)>& fn) {
        if (auto* c = fn.template target<script::LuaCallable<void, A...>>())
            return {c->ref->identity, c->ref->life.get()};
        return {nullptr, nullptr};
    }
    void AddListener(std::function<void(A...)> fn) {
        if (!fn) throw script::ScriptError("listener expected, got nil");
        Event& ev = Resolve();
        auto key = KeyOf(fn);
        int id = ev.AddListener(std::move(fn));
        if (key.first) SubsOf(ev).ids.push_back({key, id});
    }
    bool RemoveListener(std::function<void(A...)> fn) {
        Event& ev = Resolve();
        auto key = KeyOf(fn);
        auto& ids = SubsOf(ev).ids;
        for (auto it = ids.rbegin(); key.first && it != ids.rend(); ++it)
            if (it->first == key) {
                int id = it->second;
                ids.erase(std::next(it).base());
                return ev.RemoveListener(id);
            }
        return false;
    }
    void RemoveAllListeners() {
        Event& ev = Resolve();
        ev.RemoveAllListeners();
        SubsOf(ev).ids.clear();
    }
};

template <class Owner, class... A>
void BindUIEvent(script::Registry& reg, const std::string& name) {
    using P = UIEventProxy<Owner, A...>;
    reg.Class<P>(name)
        .Method("AddListener",
                [](script::Self<P> p, std::function<void(A...)> fn) { p->AddListener(std::move(fn)); })
        .Method(
            "RemoveListener",
            [](script::Self<P> p, std::function<void(A...)> fn) { return p->RemoveListener(std::move(fn)); })
        .Method("RemoveAllListeners", [](script::Self<P> p) { p->RemoveAllListeners(); })
        .Method("Invoke", [](script::Self<P> p, A... a) { p->Resolve().Invoke(a...); })
        .Property("listenerCount", [](script::Self<P> p) { return p->Resolve().listenerCount(); });
}

template <class Owner, class... A>
std::shared_ptr<UIEventProxy<Owner, A...>> ProxyOf(Owner* o, ui::UIEvent<A...>& (Owner::*get)()) {
    return std::make_shared<UIEventProxy<Owner, A...>>(UIEventProxy<Owner, A...>{
        Handle<Owner>(o), [get](Owner& w) -> ui::UIEvent<A...>& { return (w.*get)(); }});
}
// An event the owner keeps elsewhere (a member, a shared event object).
template <class Owner, class... A>
std::shared_ptr<UIEventProxy<Owner, A...>> ProxyOf(Owner* o, std::function<ui::UIEvent<A...>&(Owner&)> get) {
    return std::make_shared<UIEventProxy<Owner, A...>>(
        UIEventProxy<Owner, A...>{Handle<Owner>(o), std::move(get)});
}

}  // namespace vanto::scriptengine
