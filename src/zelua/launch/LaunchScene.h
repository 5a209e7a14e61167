#pragma once
// The first scene of a game: the UI root with the launch layer and the launch component.
#include <string>

namespace vanto {
class Engine;
namespace script {
class Registry;
}
}  // namespace vanto

namespace zelua::launch {

// Registers the script bindings, the engine-side component kinds and the template asset resolver the
// framework uses. Call it before the first engine starts.
void InstallFrameworkServices();
// The launch component's script bindings (part of InstallFrameworkServices).
void RegisterLaunchBindings(vanto::script::Registry& reg);

// Registers a scene named `sceneName` whose objects are "UIRoot" (a canvas holding "LuanchLayer") and
// "GameLaunch" (the launch component, which starts the game when the scene starts).
void RegisterLaunchScene(vanto::Engine& engine, const std::string& sceneName);

}  // namespace zelua::launch
