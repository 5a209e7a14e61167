#pragma once
// The callback kinds of the SDK slots. Empty functions are empty slots; the Lua host stores script
// functions in them.
#include <cstdint>
#include <functional>
#include <string>

namespace GameChannel {

using Callback = std::function<void()>;
using IntCallback = std::function<void(std::int32_t)>;
using TextCallback = std::function<void(const std::string&)>;

}  // namespace GameChannel
