#pragma once
// States of the game-server client, as scripts and the protocol see them.
#include <cstdint>

namespace zelua::gameserver {

enum class NetWorkState : int32_t { CLOSED = 0, CONNECTED = 1, DISCONNECTED = 2, ERROR = 3 };

enum class ProtocolState : int32_t { start = 1, handshaking = 2, working = 3, closed = 4 };

}  // namespace zelua::gameserver
