/*
 * Exposes the engine's clock to scripts as static properties: scaled, unscaled and fixed times,
 * and a frame count.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Time.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindTime(Registry& reg) {
    // Of these, timeScale alone has a setter; the other values can be read by a script but not
    // assigned.
    reg.Class<Time>("VantoEngine.Time")
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("frameCount", &Time::frameCount);
}

}  // namespace vanto::scriptengine
