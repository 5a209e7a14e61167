#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TouchValue.h"
#include "vanto/ui/Input.h"

namespace vanto::scriptengine {

using script::Registry;

void BindTouch(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<Touch::Phase>("VantoEngine.TouchPhase")
        .Value("Began", Touch::Phase::Began)
        .Value("Moved", Touch::Phase::Moved)
        .Value("Stationary", Touch::Phase::Stationary)
        .Value("Ended", Touch::Phase::Ended)
        .Value("Canceled", Touch::Phase::Canceled);
    reg.Value<Touch>("VantoEngine.Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase);
}

}  // namespace vanto::scriptengine
