/*
 * Wraps an ease so that it sees time rounded down to a frame grid; the enum and curve overloads
 * build a function and hand it to the custom-ease overload, which does the rounding.
 */
#include "vanto/tween/SteppedEase.h"

#include <algorithm>
#include <cmath>

#include "vanto/tween/EaseManager.h"

namespace vanto {

EaseFunction SteppedEase::StopMotion(int motionFps, EaseFunction customEase) {
    float interval = 1.0f / std::max(1, motionFps);
    return [interval, customEase = std::move(customEase)](float time, float duration, float s, float period) {
        // At 10 steps a second the interval is 0.1, so a time of 0.27 is eased as 0.2. The end
        // time passes unrounded, so the final value is reached even when the duration is no
        // multiple of the interval.
        float stepped = time < duration ? time - std::fmod(time, interval) : time;
        return customEase(stepped, duration, s, period);
    };
}

EaseFunction SteppedEase::StopMotion(int motionFps, Ease ease) {
    if (ease == Ease::Unset) ease = Ease::OutQuad;
    return StopMotion(motionFps, [ease](float t, float d, float s, float p) {
        return EaseManager::Evaluate(ease, t, d, s, p);
    });
}

EaseFunction SteppedEase::StopMotion(int motionFps, EaseCurve curve) {
    return StopMotion(motionFps, [curve = std::move(curve)](float t, float d, float, float) {
        return curve.Evaluate(d <= 0 ? 1 : t / d);
    });
}

}  // namespace vanto
