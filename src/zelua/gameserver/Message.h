#pragma once
// A decoded game-server message.
#include <cstdint>
#include <string>

#include "zelua/gameserver/MessageProtocol.h"

namespace zelua::gameserver {

struct Message {
    MessageType type{};
    uint32_t id = 0;  // 0 for pushes
    std::string route;
    std::string data;  // the body's JSON text (an object)
};

}  // namespace zelua::gameserver
