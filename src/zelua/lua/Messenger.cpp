/*
 * Keeps the table of named events and holds each name to one callback type. AddListener creates
 * the entry on first use and sets its type, RemoveListener drops the entry with its last listener,
 * and ListenersFor checks a broadcast's type before the header's template calls the listeners. The
 * table, the permanent names and the helper handle are function-local statics, shared by the whole
 * process.
 */
#include "zelua/lua/Messenger.h"

#include "zelua/lua/MessengerHelper.h"

#include <algorithm>

#include "vanto/base/Text.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"

namespace zelua::lua {

namespace {
vanto::Handle<MessengerHelper>& HelperHandle() {
    static vanto::Handle<MessengerHelper> h;
    return h;
}

// The helper of the running engine; a new engine (a test, a restarted player) gets its own.
void EnsureHelper() {
    // Without a running engine no helper is made; listeners can still be added and called.
    if (HelperHandle() || !vanto::Engine::Current()) return;
    vanto::ObjectCreator::Framework framework;  // shared by every script machine
    auto* go = vanto::GameObject::Create("MessengerHelper");
    HelperHandle() = go->AddComponent<MessengerHelper>();
}

std::string TypeName(const zelua::lua::TypeRef& t) {
    return t ? t->name : std::string("null");
}
}  // namespace

Messenger::EventTable& Messenger::eventTable() {
    static EventTable t;
    return t;
}

std::vector<std::string>& Messenger::permanentMessages() {
    static std::vector<std::string> p;
    return p;
}

MessengerHelper* Messenger::messengerHelper() {
    EnsureHelper();
    return HelperHandle().get();
}

Messenger::Entry* Messenger::Find(const std::string& eventType) {
    for (auto& [name, e] : eventTable())
        if (name == eventType) return &e;
    return nullptr;
}

void Messenger::AddListener(const std::string& eventType, const Delegate& handler) {
    EnsureHelper();
    Entry* e = Find(eventType);
    if (!e) {
        eventTable().emplace_back(eventType, Entry{});
        // Taken after the insertion, because growing the vector may move its entries.
        e = &eventTable().back().second;
    }
    // A new entry has no listeners and passes, so a throw leaves the table as it was.
    if (!e->listeners.empty() && e->type != handler.type())
        throw ListenerException(
            vanto::text::Fmt("Attempting to add listener with inconsistent signature for event type {0}. "
                             "Current listeners have type "
                             "{1} and listener being added has type {2}",
                             eventType, TypeName(e->type), TypeName(handler.type())));
    e->type = handler.type();
    e->listeners.push_back(handler);
}

void Messenger::RemoveListener(const std::string& eventType, const Delegate& handler) {
    EnsureHelper();
    Entry* e = Find(eventType);
    if (!e) return;
    auto& ls = e->listeners;
    for (auto it = ls.rbegin(); it != ls.rend(); ++it)
        if (it->SameAs(handler)) {
            // Searches from the back and removes one match: [a, b, a] without a becomes [a, b], so
            // a listener added twice needs two removals. next(it).base() is the forward iterator
            // to the element `it` refers to.
            ls.erase(std::next(it).base());
            break;
        }
    // This destroys the entry `ls` refers to, so nothing may use it afterwards. The name may then
    // return with another callback type.
    if (ls.empty()) RemovedUIMgrOnBroad(eventType);
}

const std::vector<Messenger::Delegate>* Messenger::ListenersFor(const std::string& eventType,
                                                                const TypeRef& broadcastType) {
    EnsureHelper();
    Entry* e = Find(eventType);
    if (!e) return nullptr;
    if (e->listeners.empty() || e->type != broadcastType)
        throw BroadcastException(vanto::text::Fmt(
            "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.",
            eventType));
    // Points into the table, so adding or removing listeners can invalidate it; BroadcastTyped
    // copies the list before calling any.
    return &e->listeners;
}

void Messenger::MarkAsPermanent(const std::string& eventType) {
    EnsureHelper();
    auto& p = permanentMessages();
    // The name needs no entry yet, so an event can be marked before its first listener; marking it
    // twice changes nothing.
    if (std::find(p.begin(), p.end(), eventType) == p.end()) p.push_back(eventType);
}

void Messenger::Cleanup() {
    auto& p = permanentMessages();
    auto& t = eventTable();
    t.erase(
        std::remove_if(t.begin(), t.end(),
                       [&](const auto& kv) { return std::find(p.begin(), p.end(), kv.first) == p.end(); }),
        t.end());
}

void Messenger::PrintEventTable() {
    EnsureHelper();
    vanto::Debug::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    for (auto& [name, e] : eventTable())
        vanto::Debug::Log("\t\t\t" + name + "\t\t" + (e.type ? e.type->name : std::string()));
    vanto::Debug::Log("\n");
}

// Drops the entry with whatever listeners it still has, even for a permanent name, which stays
// marked.
void Messenger::RemovedUIMgrOnBroad(const std::string& eventType) {
    auto& t = eventTable();
    t.erase(std::remove_if(t.begin(), t.end(), [&](const auto& kv) { return kv.first == eventType; }),
            t.end());
}

}  // namespace zelua::lua
