#pragma once
#include "vanto/tween/Ease.h"
#include "vanto/tween/Enums.h"

namespace vanto {

class EaseManager {
public:
    // Progress of the named ease; `custom` is used for Ease::INTERNAL_Custom.
    static float Evaluate(Ease ease, const EaseFunction& custom, float time, float duration,
                          float overshootOrAmplitude, float period);
    static float Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude = 1.70158f,
                          float period = 0) {
        return Evaluate(ease, {}, time, duration, overshootOrAmplitude, period);
    }
};

}  // namespace vanto
