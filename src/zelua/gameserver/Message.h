#pragma once
// A decoded game-server message. Included only where JSON is handled.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "zelua/gameserver/MessageProtocol.h"

struct Message {
    MessageType type{};
    uint32_t id = 0;  // 0 for pushes
    std::string route;
    nlohmann::ordered_json data;
};
