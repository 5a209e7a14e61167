#pragma once
// The reference game server: the message protocol (handshake, requests, pushes, kick, heartbeats) on
// one port and the length-prefixed packet protocol on another, both on 127.0.0.1, served by a pool of
// event loops (one per core by default). Tests start it in-process; zelua-gameserver wraps it as a
// program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace gameserver_tool {

// A server that cannot start: a bad configuration, or a port that cannot be bound.
class GameServerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Counters {
    int handshakes = 0;
    int acks = 0;
    int heartbeats = 0;  // received from clients
    int requests = 0;
    int notifies = 0;
    int packets = 0;  // on the packet port
    int dropped = 0;  // sessions closed for breaking a limit
};

struct ServerOptions {
    // One line per package sent and received. Off by default: under load it costs more than serving.
    bool logPackets = false;
    // The packet port's "!" commands (close, raw bytes, split writes): for tests only.
    bool testCommands = false;
    // Event loops, each on its own thread; 0: one per core.
    unsigned threads = 0;
    // The largest package or packet a client may send (its declared length); past it the session is
    // dropped.
    size_t maxPackageBytes = 1 << 20;
    // Bytes waiting to be sent to one client; a client that does not read past it is dropped.
    size_t maxQueuedBytes = 4 << 20;
    // Received bytes held for all clients together; the session that would pass it is dropped.
    size_t maxBufferedBytes = 256u << 20;
    // A message-port connection that has not sent its handshake by then is dropped (seconds, 0: never).
    double handshakeSeconds = 10;
};

class GameServer {
  public:
    // `configJson`: the server's configuration (see samples/gameserver/gameserver.json). Connections,
    // drops and (with `logPackets`) every package are described on `log`, one call at a time from the
    // server's threads. Throws GameServerError for a bad config.
    GameServer(const std::string& configJson, std::function<void(const std::string&)> log = nullptr,
               ServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds both ports (0: ephemeral) and starts serving. Throws GameServerError when a port is taken.
    void start(uint16_t messagePort = 0, uint16_t packetPort = 0);
    void stop();
    uint16_t messagePort() const;
    uint16_t packetPort() const;
    Counters counters() const;
    // Sessions open on both ports.
    size_t sessions() const;
    // Received bytes held for all sessions (parts of packages still arriving).
    size_t bufferedBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace gameserver_tool
