#pragma once
// The protocol state machine of the game-server client over its transporter: handshake, messages,
// heartbeats and close.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zelua/gameserver/NetWorkState.h"

namespace zelua::gameserver {

class TolvexClient;
class ClientSocket;
class Transporter;
class HandShakeService;
class HeartBeatService;
class MessageProtocol;
class RSAKeyPair;
struct PumpCore;

class Protocol {
  public:
    using Bytes = std::vector<uint8_t>;

    // Generates the connection's RSA key pair and creates the transporter over `socket`.
    Protocol(TolvexClient* pc, std::shared_ptr<ClientSocket> socket);
    ~Protocol();

    // Starts the transporter on the pump, sends the handshake and enters `handshaking`. Throws when
    // there is no connected socket or the user object lacks the crypto members.
    void start(const nlohmann::ordered_json& user, const std::shared_ptr<PumpCore>& updater,
               std::function<void(const nlohmann::ordered_json&)> callback);
    // A request (id above 0) or a notification (id 0); only sent while `working`. Throws for an
    // over-long route or a message its schema refuses.
    void send(std::string_view route, uint32_t id, const nlohmann::ordered_json& msg);
    // The same from the message's JSON text, with the digest member when one is given. Throws
    // std::invalid_argument for text that is not a JSON object, in any state.
    void sendText(std::string_view route, uint32_t id, std::string_view text, const std::string* digest = nullptr);
    void send(Bytes package);
    void sendHeartbeat();
    // Main thread: one whole package from the pump.
    void processMessage(Bytes&& package);
    // Connection lost (completion or timer thread).
    void onDisconnect();
    // Transporter closed, heartbeats stopped, state `closed`; safe from any thread.
    void close();
    // Joins the heartbeat timer thread; the client calls it when it goes away.
    void shutdown();

    ProtocolState state() const { return m_state; }
    HeartBeatService* heartBeat() const;

    std::unique_ptr<MessageProtocol> messageProtocol;  // main thread only
    std::unique_ptr<Transporter> transporter;
    std::unique_ptr<HandShakeService> handshake;
    TolvexClient* pc;
    std::unique_ptr<RSAKeyPair> rsa;
    std::atomic<bool> bUseCrypto{false};
    std::atomic<bool> bUseCrypBase{false};

  private:
    void processHandshake(const Bytes& body);

    std::atomic<ProtocolState> m_state{ProtocolState::start};
    mutable std::mutex heartBeatLock;  // created on the main thread, stopped from any thread
    std::unique_ptr<HeartBeatService> heartBeatService;
};

}  // namespace zelua::gameserver
