#pragma once
// Tweens of plain values reported to a callback, and the eased value between two numbers.
#include <functional>
#include <memory>

#include "vanto/tween/Tweeno.h"

namespace vanto {

class VirtualTween {
public:
    static std::shared_ptr<ValueTween<float>> Float(float from, float to, float duration, std::function<void(float)> onUpdate);
    static std::shared_ptr<ValueTween<Vector3>> Vector3To(Vector3 from, Vector3 to, float duration,
                                                          std::function<void(Vector3)> onUpdate);
    // The value at `lifetimePercentage` (0..1) of a tween from `from` to `to` with `ease`.
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease,
                            float overshootOrAmplitude = 1.70158f, float period = 0);
    static std::shared_ptr<Sequence> DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true) {
        return Tweeno::DelayedCall(delay, std::move(callback), ignoreTimeScale);
    }
};

}  // namespace vanto
