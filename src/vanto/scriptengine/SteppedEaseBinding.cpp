/*
 * Exposes stepped easing to scripts, and the evaluation of an ease at a given time. StopMotion
 * takes either a named ease or a script's own function and returns a function.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/tween/EaseManager.h"
#include "vanto/tween/SteppedEase.h"

namespace vanto::scriptengine {

using script::Registry;

void BindSteppedEase(Registry& reg) {
    // An ease function crosses as an opaque callable that SetEase takes.
    reg.Class<SteppedEase>("VantoEngine.Tweening.SteppedEase")
        .StaticFunction("StopMotion",
                        [](int fps, std::optional<Ease> e) {
                            // With no ease given, Ease::Unset is passed on and the choice is left
                            // to StopMotion.
                            EaseFunction f = SteppedEase::StopMotion(fps, e.value_or(Ease::Unset));
                            return std::function<float(float, float, float, float)>(std::move(f));
                        },
                        {"motionFps", "ease"})
        .StaticFunction("StopMotion",
                        [](int fps, std::function<float(float, float, float, float)> custom) {
                            // The script's function is wrapped as an EaseFunction on the way in,
                            // and the result becomes a plain std::function of four floats on the
                            // way out.
                            EaseFunction f = SteppedEase::StopMotion(fps, EaseFunction(std::move(custom)));
                            return std::function<float(float, float, float, float)>(std::move(f));
                        },
                        {"motionFps", "customEase"})
        .StaticFunction(
            "Evaluate",
            [](Ease e, float time, float duration, std::optional<float> o, std::optional<float> p) {
                // Both trailing values are optional, and each falls back by itself, so a script
                // can give an overshoot and leave out the period.
                return EaseManager::Evaluate(e, time, duration, o.value_or(1.70158f), p.value_or(0));
            },
            {"ease", "time", "duration", "overshootOrAmplitude", "period"});
}

}  // namespace vanto::scriptengine
