/*
 * Drives a connection through handshake, work and close, between the transporter and the client's
 * event manager. start opens the transport and sends the handshake request; the accepted reply
 * builds the message protocol and the heartbeat and moves the state to working. Only in that state
 * are messages sent, and data packages decoded and handed on, responses by id and pushes by route.
 * The heartbeat pointer has its own lock because the timer thread can close the protocol too.
 */
#include "zelua/gameserver/Protocol.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "vanto/core/Log.h"
#include "zelua/gameserver/ClientSocket.h"
#include "zelua/gameserver/GameServerLog.h"
#include "zelua/gameserver/HandShakeService.h"
#include "zelua/gameserver/HeartBeatService.h"
#include "zelua/gameserver/Message.h"
#include "zelua/gameserver/MessageProtocol.h"
#include "zelua/gameserver/MsgEncoder.h"
#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/RSAKeyPair.h"
#include "zelua/gameserver/TolvexClient.h"
#include "zelua/gameserver/Transporter.h"

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

Protocol::Protocol(TolvexClient* pc, std::shared_ptr<ClientSocket> socket)
    : pc(pc), rsa(std::make_unique<RSAKeyPair>(1024)) {
    transporter = std::make_unique<Transporter>(std::move(socket));
    // Both callbacks capture this, so the object must stay at its address while the transporter
    // can call them.
    transporter->messageProcesser = [this](Bytes&& package) { processMessage(std::move(package)); };
    transporter->onDisconnect = [this] { onDisconnect(); };
    handshake = std::make_unique<HandShakeService>(this);
}

Protocol::~Protocol() {
    shutdown();
}

void Protocol::start(const json& user, const std::shared_ptr<PumpCore>& updater,
                     std::function<void(const json&)> callback) {
    transporter->start(updater);
    handshake->request(user, std::move(callback));
    // processMessage accepts a handshake reply in this state only.
    m_state = ProtocolState::handshaking;
}

void Protocol::send(std::string_view route, uint32_t id, const json& msg) {
    // Outside the working state the message is dropped without an error, before its route or
    // schema is looked at.
    if (m_state != ProtocolState::working || !messageProtocol) return;
    Bytes body = messageProtocol->encode(route, id, msg);
    send(PackageProtocol::encode(PackageType::PKG_DATA, body));
}

void Protocol::sendText(std::string_view route, uint32_t id, std::string_view text, const std::string* digest) {
    if (m_state != ProtocolState::working || !messageProtocol) {
        // Nothing leaves, but text that is not a JSON object is still an error to the caller.
        json msg = json::parse(text, nullptr, false);
        if (!msg.is_object()) throw std::invalid_argument(MsgEncoder::notAnObject(text));
        return;
    }
    Bytes body = messageProtocol->encodeText(route, id, text, digest);
    send(PackageProtocol::encode(PackageType::PKG_DATA, body));
}

void Protocol::send(Bytes package) {
    transporter->send(std::move(package));
}

void Protocol::sendHeartbeat() {
    send(PackageProtocol::encode(PackageType::PKG_HEARTBEAT));
}

void Protocol::processMessage(Bytes&& bytes) {
    if (m_state == ProtocolState::closed) return;
    auto decoded = PackageProtocol::decode(bytes);
    if (!decoded) {
        vanto::Debug::LogException(decoded.reason());
        return;
    }
    Package& pkg = *decoded;
    switch (pkg.type) {
        case PackageType::PKG_HANDSHAKE:
            // A repeated handshake package is ignored once working, so the message protocol and
            // its pending request ids are not replaced.
            if (m_state == ProtocolState::handshaking) processHandshake(pkg.body);
            break;
        case PackageType::PKG_HANDSHAKE_ACK:
            break;
        case PackageType::PKG_HEARTBEAT:
            if (m_state == ProtocolState::working)
                if (auto* hb = heartBeat()) hb->resetTimeout();
            break;
        case PackageType::PKG_DATA: {
            if (m_state != ProtocolState::working) break;
            // Done before decoding, so even a malformed message counts as a sign of life from the
            // server.
            if (auto* hb = heartBeat()) hb->resetTimeout();
            // Not null here: processHandshake sets it before it moves the state to working.
            auto decodedMsg = messageProtocol->decode(pkg.body);
            if (!decodedMsg) {
                vanto::Debug::LogException(decodedMsg.reason());
                break;
            }
            auto& msg = *decodedMsg;
            // An empty optional is a message to drop, such as a response to an unknown id, and is
            // not logged.
            if (!msg) break;
            const std::optional<std::string> body(std::move(msg->data));
            // decode yields only responses and pushes, so the other branch is always a push.
            if (msg->type == MessageType::MSG_RESPONSE)
                pc->eventManager->InvokeCallBack(msg->id, body);
            else
                pc->eventManager->InvokeOnEvent(msg->route, body);
            break;
        }
        case PackageType::PKG_KICK:
            pc->disconnect();
            close();
            break;
    }
}

void Protocol::processHandshake(const Bytes& body) {
    json reply = json::parse(body.begin(), body.end(), nullptr, false);
    // A refused reply leaves the state at handshaking, with no message protocol set from it and no
    // ack sent.
    if (vanto::Status accepted = HandShakeService::check(reply); !accepted) {
        vanto::Debug::LogException(accepted.reason());
        return;
    }
    const json& sys = reply["sys"];
    // Built in a local first: if a dictionary code has the wrong type this throws, and the members
    // stay as they were.
    auto mp = std::make_unique<MessageProtocol>(MessageProtocol::fromHandshakeSys(sys, bUseCrypBase));
    int64_t seconds = 0;
    if (sys.is_object() && sys.contains("heartbeat") && sys["heartbeat"].is_number())
        seconds = sys["heartbeat"].get<int64_t>();
    messageProtocol = std::move(mp);
    {
        std::lock_guard lock(heartBeatLock);
        // Created even when the timer is not started, so heartBeat() returns an object in the
        // working state.
        heartBeatService = std::make_unique<HeartBeatService>(seconds * 1000, this);
        if (seconds >= 1) heartBeatService->start();
    }
    handshake->ack();
    // Set before the callback runs, so that messages sent from inside it pass the check in send.
    m_state = ProtocolState::working;
    json user = reply.contains("user") && reply["user"].is_object() ? reply["user"] : json::object();
    handshake->invokeCallback(user);
}

void Protocol::onDisconnect() {
    gameserver_log::Info("trw;onDisconnect;断开");
    pc->OnDisconnect();
}

void Protocol::close() {
    transporter->close();
    {
        std::lock_guard lock(heartBeatLock);
        // Only stopped here, not destroyed: close may run on the timer's own thread, which could
        // not join itself.
        if (heartBeatService) heartBeatService->stop();
    }
    m_state = ProtocolState::closed;
}

void Protocol::shutdown() {
    std::unique_ptr<HeartBeatService> hb;
    {
        std::lock_guard lock(heartBeatLock);
        // From here heartBeat() returns null. A second shutdown finds nothing to release.
        hb = std::move(heartBeatService);
    }
    hb.reset();  // joins the timer thread outside the lock: its tick may be closing the protocol
}

// The lock covers reading the pointer, not its use; the object lives until shutdown or the next
// accepted handshake.
HeartBeatService* Protocol::heartBeat() const {
    std::lock_guard lock(heartBeatLock);
    return heartBeatService.get();
}

}  // namespace zelua::gameserver
