// The tweening engine's enumerations.
#include "vanto/scriptengine/EngineClassBindings.h"

#include <utility>

#include "vanto/script/Bind.h"
#include "vanto/tween/Tweeno.h"

namespace vanto::scriptengine {

using script::Registry;

namespace {

const std::pair<const char*, Ease> kEases[] = {{"Unset", Ease::Unset},
                                               {"Linear", Ease::Linear},
                                               {"InSine", Ease::InSine},
                                               {"OutSine", Ease::OutSine},
                                               {"InOutSine", Ease::InOutSine},
                                               {"InQuad", Ease::InQuad},
                                               {"OutQuad", Ease::OutQuad},
                                               {"InOutQuad", Ease::InOutQuad},
                                               {"InCubic", Ease::InCubic},
                                               {"OutCubic", Ease::OutCubic},
                                               {"InOutCubic", Ease::InOutCubic},
                                               {"InQuart", Ease::InQuart},
                                               {"OutQuart", Ease::OutQuart},
                                               {"InOutQuart", Ease::InOutQuart},
                                               {"InQuint", Ease::InQuint},
                                               {"OutQuint", Ease::OutQuint},
                                               {"InOutQuint", Ease::InOutQuint},
                                               {"InExpo", Ease::InExpo},
                                               {"OutExpo", Ease::OutExpo},
                                               {"InOutExpo", Ease::InOutExpo},
                                               {"InCirc", Ease::InCirc},
                                               {"OutCirc", Ease::OutCirc},
                                               {"InOutCirc", Ease::InOutCirc},
                                               {"InElastic", Ease::InElastic},
                                               {"OutElastic", Ease::OutElastic},
                                               {"InOutElastic", Ease::InOutElastic},
                                               {"InBack", Ease::InBack},
                                               {"OutBack", Ease::OutBack},
                                               {"InOutBack", Ease::InOutBack},
                                               {"InBounce", Ease::InBounce},
                                               {"OutBounce", Ease::OutBounce},
                                               {"InOutBounce", Ease::InOutBounce},
                                               {"Flash", Ease::Flash},
                                               {"InFlash", Ease::InFlash},
                                               {"OutFlash", Ease::OutFlash},
                                               {"InOutFlash", Ease::InOutFlash},
                                               {"INTERNAL_Zero", Ease::INTERNAL_Zero},
                                               {"INTERNAL_Custom", Ease::INTERNAL_Custom}};

}  // namespace

void BindTweenEnums(Registry& reg) {
    reg.Enum<AutoPlay>("VantoEngine.Tweening.AutoPlay")
        .Value("None", AutoPlay::None)
        .Value("AutoPlaySequences", AutoPlay::AutoPlaySequences)
        .Value("AutoPlayValueTweens", AutoPlay::AutoPlayValueTweens)
        .Value("All", AutoPlay::All);
    reg.Enum<AxisConstraint>("VantoEngine.Tweening.AxisConstraint")
        .Value("None", AxisConstraint::None)
        .Value("X", AxisConstraint::X)
        .Value("Y", AxisConstraint::Y)
        .Value("Z", AxisConstraint::Z)
        .Value("W", AxisConstraint::W);
    auto e = reg.Enum<Ease>("VantoEngine.Tweening.Ease");
    for (auto& [n, v] : kEases) e.Value(n, v);
    reg.Enum<TweenLogLevel>("VantoEngine.Tweening.TweenLogLevel")
        .Value("Default", TweenLogLevel::Default)
        .Value("Verbose", TweenLogLevel::Verbose)
        .Value("ErrorsOnly", TweenLogLevel::ErrorsOnly);
    reg.Enum<LoopType>("VantoEngine.Tweening.LoopType")
        .Value("Restart", LoopType::Restart)
        .Value("Yoyo", LoopType::Yoyo)
        .Value("Incremental", LoopType::Incremental);
    reg.Enum<PathMode>("VantoEngine.Tweening.PathMode")
        .Value("Ignore", PathMode::Ignore)
        .Value("Full3D", PathMode::Full3D)
        .Value("TopDown2D", PathMode::TopDown2D)
        .Value("Sidescroller2D", PathMode::Sidescroller2D);
    reg.Enum<PathType>("VantoEngine.Tweening.PathType")
        .Value("Linear", PathType::Linear)
        .Value("CatmullRom", PathType::CatmullRom)
        .Value("CubicBezier", PathType::CubicBezier);
    reg.Enum<RotateMode>("VantoEngine.Tweening.RotateMode")
        .Value("Fast", RotateMode::Fast)
        .Value("FastBeyond360", RotateMode::FastBeyond360)
        .Value("WorldAxisAdd", RotateMode::WorldAxisAdd)
        .Value("LocalAxisAdd", RotateMode::LocalAxisAdd);
    reg.Enum<ScrambleMode>("VantoEngine.Tweening.ScrambleMode")
        .Value("None", ScrambleMode::None)
        .Value("All", ScrambleMode::All)
        .Value("Uppercase", ScrambleMode::Uppercase)
        .Value("Lowercase", ScrambleMode::Lowercase)
        .Value("Numerals", ScrambleMode::Numerals)
        .Value("Custom", ScrambleMode::Custom);
    reg.Enum<TweenType>("VantoEngine.Tweening.TweenType")
        .Value("ValueTween", TweenType::ValueTween)
        .Value("Sequence", TweenType::Sequence)
        .Value("Callback", TweenType::Callback);
    reg.Enum<UpdateType>("VantoEngine.Tweening.UpdateType")
        .Value("Normal", UpdateType::Normal)
        .Value("Late", UpdateType::Late)
        .Value("Fixed", UpdateType::Fixed)
        .Value("Manual", UpdateType::Manual);
}

}  // namespace vanto::scriptengine
