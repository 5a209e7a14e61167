#pragma once
// Moves whole packages between the socket and the protocol: the completion thread reassembles and
// queues them, the pump hands them to the protocol on the main thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "zelua/gameserver/PackageAssembler.h"

namespace zelua::gameserver {

class ClientSocket;
struct PumpCore;

class Transporter {
  public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int PROCESS_NUM = 5;
    static constexpr int BufferSize = 65536;

    // `socket` may be null or unconnected (a failed connect); starting then fails.
    explicit Transporter(std::shared_ptr<ClientSocket> socket);
    ~Transporter();

    // Binds the pump, sets it running and issues the first receive. Throws std::runtime_error
    // when there is no connected socket.
    void start(const std::shared_ptr<PumpCore>& updater);
    // Sends one whole package unless closed; safe from any thread.
    void send(Bytes package);
    // Main thread, once per fixed step: at most PROCESS_NUM queued packages to `messageProcesser`.
    void Update();
    // Reassembly of received bytes (completion thread).
    void processBytes(std::span<const uint8_t> bytes) { assembler.processBytes(bytes); }
    void close();

    TransportState transportState() const { return assembler.state(); }
    bool onSending() const;
    bool onReceiving() const;
    size_t pendingPackages() const;

    std::function<void(Bytes&&)> messageProcesser;
    std::function<void()> onDisconnect;

  private:
    void onReceiveError(const std::error_code& ec, size_t bytes);

    std::shared_ptr<ClientSocket> socket;
    PackageAssembler assembler;
    mutable std::mutex m_cLock;
    std::deque<Bytes> m_seqReceiveMsg;
};

}  // namespace zelua::gameserver
