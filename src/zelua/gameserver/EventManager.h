#pragma once
// Reply callbacks by request id and handlers by route or event name of the game-server client.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelua::gameserver {

class EventManager {
  public:
    // Receives the message body as JSON text; nothing when there is no data (the "disconnect" handlers).
    using Callback = std::function<void(const std::optional<std::string>&)>;
    using CallbackList = std::vector<Callback>;

    // Ignored for id 0 or an absent callback; replaces an earlier callback of the same id.
    void AddCallBack(uint32_t id, Callback callback);
    // Calls the id's callback if there is one; the entry stays. Runs the callback outside the lock.
    void InvokeCallBack(uint32_t id, const std::optional<std::string>& data);
    void AddOnEvent(const std::string& name, Callback callback);
    // The name's list itself (shared, not a copy), or a new empty list.
    std::shared_ptr<CallbackList> GetEvent(const std::string& name);
    // Every handler of the route, in registration order.
    void InvokeOnEvent(const std::string& route, const std::optional<std::string>& msg);
    // Logs and empties both maps; the lists handed out stay as they are. Safe from any thread.
    void Dispose();

    size_t callBackCount() const;

  private:
    mutable std::mutex mutex;  // the maps are emptied by whichever thread disposes the client
    std::map<uint32_t, Callback> callBackMap;
    std::map<std::string, std::shared_ptr<CallbackList>> eventMap;
};

}  // namespace zelua::gameserver
