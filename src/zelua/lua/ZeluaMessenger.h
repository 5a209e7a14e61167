#pragma once
// The scripts' door to the message relay: listeners made from Lua functions with the callback type
// registered for the event name, and broadcasts whose arguments are converted to the listeners' types.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelua/lua/Messenger.h"

namespace vanto::script::detail {
struct FunctionRef;
}

namespace zelua::lua {

class ZeluaMessenger {
  public:
    using Delegate = zelua::lua::Delegate;
    using TypeRef = zelua::lua::TypeRef;

    // Event name -> the callback type listeners from scripts get. Scripts read and replace it.
    static inline std::map<std::string, TypeRef> MessageNameTypeMap;

    // A listener of the registered type calling the Lua function; null (with an error line) for a name
    // that has no registered type.
    static std::optional<Delegate> CreateDelegate(const std::string& eventType,
                                                  std::shared_ptr<vanto::script::detail::FunctionRef> func);
    static void AddListener(const std::string& eventType, const Delegate& handler) {
        Messenger::AddListener(eventType, handler);
    }
    static void RemoveListener(const std::string& eventType, const Delegate& handler) {
        Messenger::RemoveListener(eventType, handler);
    }
    // One to three arguments of any type. A failure is logged with the arguments and raised as
    // Messenger::BroadcastException.
    static void Broadcast(const std::string& eventType, std::vector<std::any> args);
    // The value converted to `type` by the standard conversions, or the value itself (logged when a
    // conversion fails).
    static std::any CastType(const TypeRef& type, const std::any& valueObj);
};

// Messenger, ZeluaMessenger and MessageName for scripts.
void RegisterMessengerBindings(vanto::script::Registry& reg);
}  // namespace zelua::lua
