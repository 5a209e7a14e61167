#pragma once
// The reference game server: the message protocol (handshake, requests, pushes, kick, heartbeats) on
// one port and the length-prefixed packet protocol on another, both on 127.0.0.1, served by one
// background thread. Tests start it in-process; zelua-gameserver wraps it as a program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gameserver_tool {

struct Counters {
    int handshakes = 0;
    int acks = 0;
    int heartbeats = 0;  // received from clients
    int requests = 0;
    int notifies = 0;
    int packets = 0;  // on the packet port
};

class GameServer {
  public:
    // `configJson`: the server's configuration (see samples/gameserver/gameserver.json). Every package
    // is described on `log` from the server thread. Throws std::invalid_argument for a bad config.
    GameServer(const std::string& configJson, std::function<void(const std::string&)> log = nullptr);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds both ports (0: ephemeral) and starts serving. Throws std::system_error when a port is taken.
    void start(uint16_t messagePort = 0, uint16_t packetPort = 0);
    void stop();
    uint16_t messagePort() const;
    uint16_t packetPort() const;
    Counters counters() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace gameserver_tool
