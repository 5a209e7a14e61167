/*
 * Forwards the engine's frame callbacks to Lua functions. Restart fetches the three hooks from a
 * Lua state, each callback returns early if its hook is empty, and Guarded turns a thrown error
 * into a log line.
 */
#include "zelua/lua/LuaUpdater.h"

#include "vanto/base/Trace.h"
#include "vanto/core/Engine.h"
#include "vanto/script/Bind.h"
#include "vanto/script/LuaState.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::lua {

namespace {

// A failing hook is logged but stays set, so it runs again on the next frame. LuaError has its own
// branch because it brings a traceback.
template <class F>
void Guarded(const char* prefix, F&& call) {
    try {
        call();
    } catch (const vanto::script::LuaError& e) {
        Logger::LogError(std::string(prefix) + e.message() + "\n" + e.traceback());
    } catch (const std::exception& e) {
        Logger::LogError(std::string(prefix) + e.what() + "\n");
    }
}

}  // namespace

// Hooks are looked up once here, not per frame, so a new Lua state needs another Restart.
void LuaUpdater::Restart(vanto::script::LuaState& luaEnv) {
    luaUpdate = vanto::script::GetFunction<void(float, float)>(luaEnv, "Update");
    luaLateUpdate = vanto::script::GetFunction<void()>(luaEnv, "LateUpdate");
    luaFixedUpdate = vanto::script::GetFunction<void(float)>(luaEnv, "FixedUpdate");
}

// Empty hooks turn the callbacks into no-ops until the next Restart.
void LuaUpdater::OnDispose() {
    luaUpdate = nullptr;
    luaLateUpdate = nullptr;
    luaFixedUpdate = nullptr;
}

void LuaUpdater::Update() {
    if (!luaUpdate) return;
    vanto::trace::Scope scope("Update", "lua");
    auto dt = static_cast<float>(vanto::Time::deltaTime());
    auto udt = static_cast<float>(vanto::Time::unscaledDeltaTime());
    Guarded("luaUpdate err : ", [&] { luaUpdate(dt, udt); });
}

void LuaUpdater::LateUpdate() {
    if (!luaLateUpdate) return;
    vanto::trace::Scope scope("LateUpdate", "lua");
    Guarded("luaLateUpdate err : ", [&] { luaLateUpdate(); });
}

void LuaUpdater::FixedUpdate() {
    if (!luaFixedUpdate) return;
    vanto::trace::Scope scope("FixedUpdate", "lua");
    auto fdt = static_cast<float>(vanto::Time::fixedDeltaTime());
    Guarded("luaFixedUpdate err : ", [&] { luaFixedUpdate(fdt); });
}

}  // namespace zelua::lua
