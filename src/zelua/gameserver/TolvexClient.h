#pragma once
// The scripts' long-lived connection to the game server: requests with one reply each, notifications,
// pushes by route and connection-state changes. Payloads cross the script boundary as JSON text; every
// callback runs on the main thread, from the pump's fixed-rate update.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zelua/gameserver/EventManager.h"
#include "zelua/gameserver/NetWorkState.h"
#include "zelua/gameserver/SharedEvent.h"

namespace zelua::gameserver {

class ClientSocket;
class Protocol;
struct PumpCore;

class TolvexClient {
  public:
    // A script callback: JSON text, or nothing (the "disconnect" handlers receive no data).
    using TextCallback = EventManager::Callback;

    static constexpr std::string_view EVENT_DISCONNECT = "disconnect";
    static constexpr uint32_t m_nNetWorkStateMax = 10;
    // The handshake's time limit when the script gives no positive connect time-out.
    static constexpr int32_t kDefaultHandshakeTimeoutMSec = 10000;

    // Connects to an IP address literal, waiting at most `timeoutMSec` on this thread. The object
    // exists whether or not the connection was made; a failed connect queues DISCONNECTED. The same
    // time-out bounds the handshake that Connect starts: a server that accepts and never answers is a
    // lost connection (DISCONNECTED, then the "disconnect" handlers).
    TolvexClient(const std::string& host, int32_t port, int32_t timeoutMSec);
    ~TolvexClient();
    TolvexClient(const TolvexClient&) = delete;
    TolvexClient& operator=(const TolvexClient&) = delete;

    // Script-facing operations.
    // Starts the pump and the handshake; false on any failure (reported on the standard output).
    // Throws std::invalid_argument for user text that is not a JSON object.
    bool Connect(const std::optional<std::string>& sUser, TextCallback handshakeCallback);
    void Request(std::string_view route, TextCallback action);
    // Throws std::invalid_argument for message text that is not a JSON object, and what sending
    // throws (an over-long route, a message its schema refuses).
    void Request(std::string_view route, const std::string& sMsg, TextCallback action);
    void Notify(std::string_view route, const std::string& sMsg);
    void On(const std::string& eventName, TextCallback action);
    bool IsConnect() const;
    void disconnect();
    void Dispose();
    SharedEvent<NetWorkState> NetWorkStateChangedEvent;

    // The internal form over a JSON object.
    bool connect(const nlohmann::ordered_json* user,
                 std::function<void(const nlohmann::ordered_json&)> callback);

    // Connection lost (completion or timer thread).
    void OnDisconnect();
    // Queues a state change for the main thread; safe from any thread.
    void NetWorkChanged(NetWorkState state);

    uint32_t reqId = 1;  // main thread only
    bool disposed() const { return m_disposed; }
    Protocol* protocol() const { return m_protocol.get(); }
    std::unique_ptr<EventManager> eventManager = std::make_unique<EventManager>();
    size_t pendingStateChanges() const;

  private:
    struct StateQueue {
        std::mutex m_cNetWorkStateLock;
        std::deque<NetWorkState> m_NetWorkState;
    };
    // Raises at most m_nNetWorkStateMax queued changes; the event's handlers run outside the lock.
    static void UpdateNetWorkState(StateQueue& queue, const SharedEvent<NetWorkState>& event);
    // Main thread, from the pump: gives up a handshake that has run past its time limit.
    void checkHandshakeTime();

    int32_t m_timeoutMSec;
    int64_t m_handshakeDeadline = 0;  // GameServerClock milliseconds; 0 while no handshake is waited for

    std::shared_ptr<StateQueue> m_states = std::make_shared<StateQueue>();
    std::shared_ptr<ClientSocket> socket;
    std::unique_ptr<Protocol> m_protocol;
    std::atomic<bool> m_disposed{false};
    std::mutex m_disposeLock;
    std::mutex m_cUpdaterLock;
    std::shared_ptr<PumpCore> m_cUpdater;   // dropped by Dispose
    std::shared_ptr<PumpCore> m_pumpOwned;  // detached when the client goes away
};

}  // namespace zelua::gameserver
