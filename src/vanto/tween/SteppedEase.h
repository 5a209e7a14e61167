#pragma once
#include "vanto/tween/Ease.h"
#include "vanto/tween/EaseCurve.h"
#include "vanto/tween/Enums.h"

namespace vanto {

// The ease function factory of the script interface.
class SteppedEase {
public:
    // The ease evaluated only `motionFps` times a second: progress moves in steps (stop-motion).
    static EaseFunction StopMotion(int motionFps, Ease ease = Ease::Unset);
    static EaseFunction StopMotion(int motionFps, EaseCurve curve);
    static EaseFunction StopMotion(int motionFps, EaseFunction customEase);
};

}  // namespace vanto
