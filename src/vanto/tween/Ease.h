#pragma once
// Ease functions: the named curves, custom functions and keyframe curves, and the ease factory.
//
// Every ease maps (time, duration) to a progress that is 0 at the start and 1 at the end (it may
// overshoot in between). `overshootOrAmplitude` is the overshoot of the Back eases, the amplitude of
// the Elastic eases and the number of flashes of the Flash eases; `period` is the period of the
// Elastic eases (0: a default of 0.3 × duration) and the envelope of the Flash eases.
//
// Flash eases: the progress runs back and forth between 0 and 1 `overshootOrAmplitude` times
// (rounded up), so an odd count ends at 1 and an even count at 0; InFlash/OutFlash/InOutFlash run the
// flashes faster towards the end/start/middle (quadratic time). `period` in -1..1 lowers the peaks of
// the earlier (positive) or later (negative) flashes by up to |period|; the last flash always
// reaches its full height.
#include <functional>
#include <vector>

#include "vanto/tween/Enums.h"

namespace vanto {

using EaseFunction = std::function<float(float time, float duration, float overshootOrAmplitude, float period)>;

// A curve through keyframes (time 0..1 → value), linear between them; the custom curve of an ease.
class EaseCurve {
public:
    struct Key {
        float time;
        float value;
    };
    EaseCurve() = default;
    explicit EaseCurve(std::vector<Key> keys);
    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;  // sorted by time
};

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

// The ease function factory of the script interface.
class SteppedEase {
public:
    // The ease evaluated only `motionFps` times a second: progress moves in steps (stop-motion).
    static EaseFunction StopMotion(int motionFps, Ease ease = Ease::Unset);
    static EaseFunction StopMotion(int motionFps, EaseCurve curve);
    static EaseFunction StopMotion(int motionFps, EaseFunction customEase);
};

}  // namespace vanto
