/*
 * Exposes facts about the device and its operating system to scripts.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/SystemInfo.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindSystemInfo(Registry& reg) {
    // These are static properties with getters alone, so a script reads them from the class,
    // without an instance, and cannot assign them.
    reg.Class<SystemInfo>("VantoEngine.SystemInfo")
        .StaticProperty("deviceIdentifier", &SystemInfo::deviceIdentifier)
        .StaticProperty("deviceModel", &SystemInfo::deviceModel)
        .StaticProperty("deviceName", &SystemInfo::deviceName)
        .StaticProperty("operatingSystem", &SystemInfo::operatingSystem)
        .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize);
}

}  // namespace vanto::scriptengine
