/*
 * Runs the client from connect to teardown. The constructor connects the socket and builds the
 * protocol over it, Connect creates the pump and starts the handshake, and requests then go out
 * under increasing ids whose callbacks wait in the event manager. Connection changes may come from
 * other threads, so they are queued in a shared state queue that the pump empties on the main
 * thread. A lost connection passes through OnDisconnect, which prepares the pump for the last
 * event and then disposes of the rest.
 */
#include "zelua/gameserver/TolvexClient.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "vanto/core/Log.h"
#include "zelua/gameserver/ClientSocket.h"
#include "zelua/gameserver/GameServerClock.h"
#include "zelua/gameserver/GameServerLog.h"
#include "zelua/gameserver/MsgEncoder.h"
#include "zelua/gameserver/Protocol.h"
#include "zelua/gameserver/SHA256WithRSAHelper.h"
#include "zelua/gameserver/TimeoutSocket.h"
#include "zelua/gameserver/Transporter.h"
#include "zelua/gameserver/TranspotUpdate.h"

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

namespace {

json parseObject(const std::string& text) {
    // With exceptions switched off, malformed text parses to a discarded value. That is no object
    // either, so broken text and valid JSON such as [1] end in the same exception.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) throw std::invalid_argument("Not a JSON object: " + text);
    return j;
}

}  // namespace

TolvexClient::TolvexClient(const std::string& host, int32_t port, int32_t timeoutMSec) : m_timeoutMSec(timeoutMSec) {
    socket = std::make_shared<ClientSocket>();
    try {
        if (!TimeoutSocket::Connect(*socket, host, port, timeoutMSec)) {
            NetWorkChanged(NetWorkState::DISCONNECTED);
            gameserver_log::Console("unable to connect to server: " + TimeoutSocket::socketexception());
        }
    } catch (const std::exception& e) {
        gameserver_log::Console(std::string("unable to connect to server: ") + e.what());
    }
    // Built even when the connect failed, since the other methods use m_protocol without a null
    // check; the failure shows again when the handshake is started.
    m_protocol = std::make_unique<Protocol>(this, socket);
    eventManager->AddOnEvent(std::string(EVENT_DISCONNECT), [](const std::optional<std::string>&) {});
}

TolvexClient::~TolvexClient() {
    Dispose();
    // Dispose has already dropped m_cUpdater, so this second pointer is what still reaches the
    // pump, whose callback captures the client. It is null when no pump was ever created.
    if (m_pumpOwned) m_pumpOwned->detach();
    // Threads first, so no completion or tick can reach the objects below while they go.
    m_protocol->shutdown();
    socket->stop();
}

bool TolvexClient::Connect(const std::optional<std::string>& sUser, TextCallback handshakeCallback) {
    std::optional<json> user;
    // Parsed before connect's try block, so bad user text throws to the caller, while later
    // failures come back as false. Absent text becomes a null pointer, which connect also turns
    // into false.
    if (sUser) user = parseObject(*sUser);
    return connect(user ? &*user : nullptr, [this, cb = std::move(handshakeCallback)](const json& u) {
        // This only queues the change, so the handshake callback below runs before the CONNECTED
        // handlers do.
        NetWorkChanged(NetWorkState::CONNECTED);
        // The replace handler swaps invalid UTF-8 for the replacement character; the default
        // handler would throw here.
        if (cb) cb(u.dump(-1, ' ', false, json::error_handler_t::replace));
    });
}

bool TolvexClient::connect(const json* user, std::function<void(const json&)> callback) {
    try {
        if (m_disposed) throw std::runtime_error("The client has been disposed");
        auto core = TranspotUpdate::Init();
        // The pump's callback holds the queue weakly and locks it for the whole update, so the
        // queue stays alive until the loop ends even if a handler destroys the client.
        std::weak_ptr<StateQueue> states = m_states;
        // The pump runs on the main thread, as the client does, and is detached before the client goes.
        core->setConectState([this, states, event = NetWorkStateChangedEvent] {
            checkHandshakeTime();
            if (auto q = states.lock()) UpdateNetWorkState(*q, event);
        });
        {
            // OnDisconnect may read m_cUpdater from another thread, hence the lock.
            std::lock_guard g(m_cUpdaterLock);
            m_cUpdater = core;
            m_pumpOwned = core;
        }
        if (!user) throw std::invalid_argument("No user object");
        m_protocol->start(*user, core, std::move(callback));
        // Set only once the start has succeeded. At clock 50000 a time-out of 3000 gives a
        // deadline of 53000, while 0 or a negative one gives 60000 through the default.
        m_handshakeDeadline =
            GameServerClock::NowMs() + (m_timeoutMSec > 0 ? m_timeoutMSec : kDefaultHandshakeTimeoutMSec);
        return true;
    } catch (const std::exception& e) {
        gameserver_log::Console(e.what());
        return false;
    }
}

namespace {

// A request on a connection known to be lost is not sent, and its callback is not kept for an answer
// that cannot come: the scripts hear of the loss through the disconnect handlers.
bool RefuseOnLostConnection(const Protocol& protocol, std::string_view route) {
    if (protocol.state() != ProtocolState::closed) return false;
    gameserver_log::Info("trw;Request;connection lost, not sent: " + std::string(route));
    return true;
}

}  // namespace

void TolvexClient::Request(std::string_view route, TextCallback action) {
    if (RefuseOnLostConnection(*m_protocol, route)) return;
    json msg = json::object();
    // The digest is taken over the text of the empty message, before the __crypto__ member is
    // added to it.
    if (m_protocol->bUseCrypto)
        msg["__crypto__"] = SHA256WithRSAHelper::GetHexPaddedDigestInfoForString("{}");
    // Stored under the same id that the message carries; the id moves on only after the send.
    eventManager->AddCallBack(reqId, std::move(action));
    m_protocol->send(route, reqId, msg);
    reqId += 1;
}

void TolvexClient::Request(std::string_view route, const std::string& sMsg, TextCallback action) {
    // The text goes to the encoder as it is; the reply cannot come before the callback is stored,
    // since both happen on this thread.
    if (RefuseOnLostConnection(*m_protocol, route)) {
        // Text that is not a JSON object stays an error to the caller, connected or not.
        if (!json::parse(sMsg, nullptr, false).is_object()) throw std::invalid_argument(MsgEncoder::notAnObject(sMsg));
        return;
    }
    // Lives until sendText returns, since only its address is passed; a null pointer means that no
    // digest goes with the message.
    std::string digest;
    if (m_protocol->bUseCrypto) digest = SHA256WithRSAHelper::GetHexPaddedDigestInfoForString(sMsg);
    // Sending comes first because it may throw, for example on an over-long route. Then no
    // callback is left behind and the next request takes the same id.
    m_protocol->sendText(route, reqId, sMsg, m_protocol->bUseCrypto ? &digest : nullptr);
    eventManager->AddCallBack(reqId, std::move(action));
    reqId += 1;
}

// Passes 0 where a request passes its id; request ids start at 1.
void TolvexClient::Notify(std::string_view route, const std::string& sMsg) {
    m_protocol->sendText(route, 0, sMsg);
}

void TolvexClient::On(const std::string& eventName, TextCallback action) {
    eventManager->AddOnEvent(eventName, std::move(action));
}

bool TolvexClient::IsConnect() const {
    // False during the handshake too, not only after a loss.
    return m_protocol->state() == ProtocolState::working;
}

void TolvexClient::disconnect() {
    gameserver_log::Info("网络断开;disconnect;1111");
    Dispose();
}

void TolvexClient::Dispose() {
    gameserver_log::Info("网络断开;1111");
    // Held to the end, so a second caller waits for a teardown in progress and then returns at the
    // flag.
    std::lock_guard guard(m_disposeLock);
    if (m_disposed) return;
    try {
        gameserver_log::Info("网络断开;1");
        {
            // Taken inside m_disposeLock, so code that already holds m_cUpdaterLock must not call
            // Dispose: the mutex is not recursive.
            std::lock_guard g(m_cUpdaterLock);
            if (m_cUpdater) m_cUpdater->Destroy();
            m_cUpdater.reset();
        }
        gameserver_log::Info("网络断开;2");
        m_protocol->close();
        gameserver_log::Info("网络断开;3");
        eventManager->Dispose();
        gameserver_log::Info("网络断开;4");
        gameserver_log::Info("网络断开;5");
        socket->close();  // shuts down both directions, then closes, on the completion thread
        gameserver_log::Info("网络断开;6");
        gameserver_log::Info("网络断开;7");
    } catch (...) {
    }
    // Reached even when a step above throws; the steps after the failing one are skipped and not
    // tried again.
    m_disposed = true;
}

// The order matters: the pump is handed the disconnect event while the event manager still has it,
// since disconnect goes on to dispose of that manager. The inner block ends first because Dispose
// takes m_cUpdaterLock again.
void TolvexClient::OnDisconnect() {
    gameserver_log::Info("trw;OnDisconnect;断开");
    NetWorkChanged(NetWorkState::DISCONNECTED);
    {
        std::lock_guard g(m_cUpdaterLock);
        // Null before Connect has made a pump and after Dispose; the DISCONNECTED change is queued
        // in either case.
        if (m_cUpdater) {
            m_cUpdater->setOnDisconnect(eventManager->GetEvent(std::string(EVENT_DISCONNECT)));
            m_cUpdater->Close();
        }
    }
    disconnect();
}

// The pump calls this ahead of raising queued changes, so the DISCONNECTED of an expired handshake
// can be raised in the same step.
void TolvexClient::checkHandshakeTime() {
    if (m_handshakeDeadline == 0) return;
    // The handshake has ended, by success or by loss, so clearing the deadline makes later steps
    // return at the first test.
    if (m_protocol->state() != ProtocolState::handshaking) {
        m_handshakeDeadline = 0;
        return;
    }
    if (GameServerClock::NowMs() < m_handshakeDeadline) return;
    // Cleared before the loss is reported, so an expired handshake is given up once.
    m_handshakeDeadline = 0;
    const int32_t limit = m_timeoutMSec > 0 ? m_timeoutMSec : kDefaultHandshakeTimeoutMSec;
    gameserver_log::Console("unable to connect to server: no handshake reply within " + std::to_string(limit) +
                            " ms");
    m_protocol->onDisconnect();
}

void TolvexClient::NetWorkChanged(NetWorkState state) {
    std::lock_guard g(m_states->m_cNetWorkStateLock);
    m_states->m_NetWorkState.push_back(state);
}

size_t TolvexClient::pendingStateChanges() const {
    std::lock_guard g(m_states->m_cNetWorkStateLock);
    return m_states->m_NetWorkState.size();
}

// Static and working on its arguments alone, so it needs no live client. With 12 changes queued,
// one call raises 10 and leaves 2 for the next step.
void TolvexClient::UpdateNetWorkState(StateQueue& queue, const SharedEvent<NetWorkState>& event) {
    for (uint32_t raised = 0; raised < m_nNetWorkStateMax; ++raised) {
        NetWorkState s;
        {
            // Locked anew for each change, so a handler may queue another one without deadlock.
            std::lock_guard g(queue.m_cNetWorkStateLock);
            if (queue.m_NetWorkState.empty()) return;
            s = queue.m_NetWorkState.front();
            queue.m_NetWorkState.pop_front();
        }
        // A change is used up even when nobody listens; handlers added later do not get it.
        if (event.HasHandlers()) event.Raise(s);
    }
}

}  // namespace zelua::gameserver
