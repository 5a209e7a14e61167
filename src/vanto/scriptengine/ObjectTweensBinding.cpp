// Tweens of a transform's values, and the tweens of an object by target.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TweenKeyConv.h"
#include "vanto/tween/ObjectTweens.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

// Registers ObjectTweens as a script class made of static functions alone, so a script passes the
// target with each call and needs no ObjectTweens instance. The Tween functions take a target, an
// end value and a duration; the rest address the tweens of an object by that object.
void BindObjectTweens(Registry& reg) {
    using X = ObjectTweens;
    // TweenScale is registered twice under one name, and each lambda fixes the type of the end
    // value, Vector3 or float, so that C++ picks the matching call. The complete flag of
    // KillTweens is optional: leaving it out passes false. The other functions by target go
    // through lambdas whose sole argument is the object, so a call with one argument must stay
    // valid in ObjectTweens.
    reg.Class<X>("VantoEngine.Tweening.ObjectTweens")
        .StaticFunction("TweenMove", &X::TweenMove, {"target", "endValue", "duration"})
        .StaticFunction("TweenMoveX", &X::TweenMoveX, {"target", "endValue", "duration"})
        .StaticFunction("TweenMoveY", &X::TweenMoveY, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMove", &X::TweenLocalMove, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMoveX", &X::TweenLocalMoveX, {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalMoveY", &X::TweenLocalMoveY, {"target", "endValue", "duration"})
        .StaticFunction("TweenScale", [](Transform* t, Vector3 v, float d) { return X::TweenScale(t, v, d); },
                        {"target", "endValue", "duration"})
        .StaticFunction("TweenScale", [](Transform* t, float v, float d) { return X::TweenScale(t, v, d); },
                        {"target", "endValue", "duration"})
        .StaticFunction("TweenLocalRotate", &X::TweenLocalRotate, {"target", "endValue", "duration"})
        .StaticFunction("TweenAnchorPos", &X::TweenAnchorPos, {"target", "endValue", "duration"})
        .StaticFunction("TweenSizeDelta", &X::TweenSizeDelta, {"target", "endValue", "duration"})
        .StaticFunction(
            "KillTweens",
            [](const Object* o, std::optional<bool> c) { return X::KillTweens(o, c.value_or(false)); },
            {"target", "complete"})
        .StaticFunction("PauseTweens", [](const Object* o) { return X::PauseTweens(o); }, {"target"})
        .StaticFunction("PlayTweens", [](const Object* o) { return X::PlayTweens(o); }, {"target"})
        .StaticFunction("CompleteTweens", [](const Object* o) { return X::CompleteTweens(o); }, {"target"})
        .StaticFunction("RestartTweens", [](const Object* o) { return X::RestartTweens(o); }, {"target"});
}

}  // namespace vanto::scriptengine
