#pragma once
// One package of the game-server connection, as the framing decodes it.
#include <cstdint>
#include <vector>

namespace zelua::gameserver {

enum class PackageType : uint8_t {
    PKG_HANDSHAKE = 1,
    PKG_HANDSHAKE_ACK = 2,
    PKG_HEARTBEAT = 3,
    PKG_DATA = 4,
    PKG_KICK = 5,
};

struct Package {
    PackageType type{};
    uint32_t length = 0;  // the head's body length
    std::vector<uint8_t> body;
};

}  // namespace zelua::gameserver
