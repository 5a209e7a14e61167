#pragma once
// Calls the scripts' three per-frame hooks with the engine's time steps.
#include <functional>

#include "vanto/core/Object.h"

namespace vanto::script {
class LuaState;
}

namespace zelua::lua {

class LuaUpdater : public vanto::Behaviour {
public:
    // Reads the globals "Update", "LateUpdate" and "FixedUpdate" (a missing one gives no hook).
    void Restart(vanto::script::LuaState& luaEnv);
    void OnInit(vanto::script::LuaState& luaEnv) { Restart(luaEnv); }
    void OnDispose();

    bool hasUpdate() const { return static_cast<bool>(luaUpdate); }
    bool hasLateUpdate() const { return static_cast<bool>(luaLateUpdate); }
    bool hasFixedUpdate() const { return static_cast<bool>(luaFixedUpdate); }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { OnDispose(); }

private:
    std::function<void(float, float)> luaUpdate;
    std::function<void()> luaLateUpdate;
    std::function<void(float)> luaFixedUpdate;
};

}  // namespace zelua::lua
