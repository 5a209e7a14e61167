/*
 * Stores callbacks by request id and handler lists by name under one mutex, and calls them with
 * the mutex released, so a callback may register others or dispose the manager without deadlock.
 */
#include "zelua/gameserver/EventManager.h"

#include "zelua/gameserver/GameServerLog.h"

namespace zelua::gameserver {

void EventManager::AddCallBack(uint32_t id, Callback callback) {
    if (id == 0 || !callback) return;
    std::lock_guard lock(mutex);
    callBackMap[id] = std::move(callback);
}

void EventManager::InvokeCallBack(uint32_t id, const std::optional<std::string>& data) {
    Callback cb;
    {
        std::lock_guard lock(mutex);
        auto it = callBackMap.find(id);
        if (it == callBackMap.end()) return;
        // The copy keeps the callback alive if it is replaced or the map is emptied while it runs.
        cb = it->second;
    }
    cb(data);
}

void EventManager::AddOnEvent(const std::string& name, Callback callback) {
    std::lock_guard lock(mutex);
    auto& list = eventMap[name];
    if (!list) list = std::make_shared<CallbackList>();
    list->push_back(std::move(callback));
}

std::shared_ptr<EventManager::CallbackList> EventManager::GetEvent(const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = eventMap.find(name);
    // The empty list for an unknown name is not stored, so handlers added to it are never invoked
    // by route.
    return it != eventMap.end() ? it->second : std::make_shared<CallbackList>();
}

void EventManager::InvokeOnEvent(const std::string& route, const std::optional<std::string>& msg) {
    auto list = GetEvent(route);
    // Index loop: a handler may register further handlers on the same route.
    for (size_t i = 0; i < list->size(); ++i) {
        // Copied because a push_back from the handler can reallocate the vector and destroy the
        // function being run.
        Callback cb = (*list)[i];
        if (cb) cb(msg);
    }
}

void EventManager::Dispose() {
    gameserver_log::Info("网络断开;Dispose;22222");
    std::lock_guard lock(mutex);
    callBackMap.clear();
    eventMap.clear();
}

size_t EventManager::callBackCount() const {
    std::lock_guard lock(mutex);
    return callBackMap.size();
}

}  // namespace zelua::gameserver
