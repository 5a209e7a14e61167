#pragma once
#include "vanto/script/Registry.h"

namespace vanto::scriptengine {

// Every engine type scripts reach under VantoEngine (objects, transforms, UI controls, time, screen,
// application, device, preferences, text assets, the engine log, math types). Safe to call more than once.
void RegisterEngineBindings(script::Registry& reg);

}  // namespace vanto::scriptengine
