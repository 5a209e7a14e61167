#pragma once
// Connect with a time-out on the constructing thread. The last outcome is kept for every client, as the
// scripts expect; attempts are serialised so that two clients connecting at once cannot mix them up.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zelua::gameserver {

class ClientSocket;

class TimeoutSocket {
  public:
    // True once `socket` is connected to host:port within `timeoutMSec`. `host` must be an IP
    // address literal: anything else throws std::invalid_argument with the parser's description.
    // On failure `socketexception` describes it and the socket is left closed.
    static bool Connect(ClientSocket& socket, const std::string& host, int32_t port, int32_t timeoutMSec);

    static bool IsConnectionSuccessful();
    static std::string socketexception();
};

}  // namespace zelua::gameserver
