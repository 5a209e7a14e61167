/*
 * Carries packages both ways between the socket and the protocol. Received bytes pass through the
 * assembler on the completion thread, which queues finished packages under m_cLock; Update takes
 * them out on the main thread and gives them to messageProcesser. Sending goes directly to the
 * socket. The assembler's closed state is the one switch that stops all of these paths.
 */
#include "zelua/gameserver/Transporter.h"

#include <stdexcept>

#include "vanto/base/Text.h"
#include "vanto/core/Log.h"
#include "zelua/gameserver/ClientSocket.h"
#include "zelua/gameserver/GameServerLog.h"
#include "zelua/gameserver/PumpCore.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::gameserver {

Transporter::Transporter(std::shared_ptr<ClientSocket> socket)
    : socket(std::move(socket)), assembler([this](Bytes&& package) {
          std::lock_guard lock(m_cLock);
          m_seqReceiveMsg.push_back(std::move(package));
      }) {
    gameserver_log::Info("trw;Transporter;TCP正式开始");
}

Transporter::~Transporter() = default;

// The pump is bound and set to START before the socket is checked, so it is already running when
// this throws.
void Transporter::start(const std::shared_ptr<PumpCore>& updater) {
    updater->setUpdate([this] { Update(); });
    updater->set_state(PumpState::START);
    if (!socket || !socket->connected()) throw std::runtime_error("The socket is not connected");
    socket->startReceive(
        [this](std::span<const uint8_t> bytes) {
            if (assembler.state() == TransportState::closed) return false;
            processBytes(bytes);
            // Tested again because processing the bytes may itself have closed the assembler.
            return assembler.state() != TransportState::closed;
        },
        [this](const std::error_code& ec, size_t bytes) { onReceiveError(ec, bytes); });
}

void Transporter::onReceiveError(const std::error_code& ec, size_t bytes) {
    // A receive that ends after our own close is expected and is not reported as a lost
    // connection.
    if (assembler.state() == TransportState::closed) return;
    // A peer that closed reads as a clean zero-byte receive.
    int code = ec == asio::error::eof ? 0 : ec.value();
    gameserver_log::Info(Logger::FormatText("trw;endReceive;没有收到东西;{0:G},{1:G}", {code, bytes}));
    if (onDisconnect) onDisconnect();
}

void Transporter::send(Bytes package) {
    // Dropped without an error to the caller.
    if (assembler.state() == TransportState::closed || !socket) return;
    socket->send(std::move(package));
}

// Spreads a burst over several steps: 12 waiting packages are handled as 5, 5 and 2.
void Transporter::Update() {
    for (int handled = 0; handled < PROCESS_NUM; ++handled) {
        // Tested before each package, since the one before may have closed the connection; the
        // rest then stay in the queue.
        if (assembler.state() == TransportState::closed) return;
        Bytes package;
        {
            std::lock_guard lock(m_cLock);
            if (m_seqReceiveMsg.empty()) return;
            package = std::move(m_seqReceiveMsg.front());
            m_seqReceiveMsg.pop_front();
        }
        // Processed outside the lock: its callbacks may close or send without blocking the receiver.
        try {
            if (messageProcesser) messageProcesser(std::move(package));
        } catch (const std::exception& e) {
            // A package that fails is logged and the loop goes on with the next one.
            vanto::Debug::LogException(e.what());
        }
    }
}

// Leaves the socket open; the client closes that itself.
void Transporter::close() {
    assembler.close();
}

bool Transporter::onSending() const {
    return socket && socket->sending;
}
bool Transporter::onReceiving() const {
    return socket && socket->receiving;
}

size_t Transporter::pendingPackages() const {
    std::lock_guard lock(m_cLock);
    return m_seqReceiveMsg.size();
}

}  // namespace zelua::gameserver
