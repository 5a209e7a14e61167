/*
 * Makes the VirtualTween functions callable from scripts as static functions of one class. Float
 * and Vector3 are bound directly, while the other two go through lambdas that fill in trailing
 * arguments a script left out.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/ObjectTweens.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

void BindVirtualTween(Registry& reg) {
    reg.Class<VirtualTween>("VantoEngine.Tweening.VirtualTween")
        .StaticFunction("Float", &VirtualTween::Float, {"from", "to", "duration", "onVirtualUpdate"})
        .StaticFunction("Vector3", &VirtualTween::Vector3To, {"from", "to", "duration", "onVirtualUpdate"})
        .StaticFunction(
            "EasedValue",
            [](float from, float to, float pct, Ease e, std::optional<float> o, std::optional<float> p) {
                // These fallbacks equal the defaults of EaseManager::Evaluate, where a period of 0
                // makes the Elastic eases derive one from the duration.
                return VirtualTween::EasedValue(from, to, pct, e, o.value_or(1.70158f), p.value_or(0));
            },
            {"from", "to", "lifetimePercentage", "easeType", "overshoot", "period"})
        .StaticFunction("DelayedCall",
                        [](float delay, TweenCallback cb, std::optional<bool> ignore) {
                            // Time scale is ignored unless the script explicitly passes false.
                            return VirtualTween::DelayedCall(delay, std::move(cb), ignore.value_or(true));
                        },
                        {"delay", "callback", "ignoreTimeScale"});
}

}  // namespace vanto::scriptengine
