/*
 * Tweens a number or vector that belongs to no object, by keeping it on the heap and giving Tweeno
 * a getter and setter that share it. The two closures own the value together, so it lives as long
 * as the tween holds them.
 */
#include "vanto/tween/VirtualTween.h"

namespace vanto {

std::shared_ptr<ValueTween<float>> VirtualTween::Float(float from, float to, float duration,
                                                       std::function<void(float)> onUpdate) {
    auto value = std::make_shared<float>(from);
    return Tweeno::To<float>([value] { return *value; },
                             [value, onUpdate = std::move(onUpdate)](float v) {
                                 *value = v;
                                 // The new value is stored before the callback runs. An empty
                                 // callback is allowed; the value then moves unreported.
                                 if (onUpdate) onUpdate(v);
                             },
                             to, duration);
}

std::shared_ptr<ValueTween<Vector3>> VirtualTween::Vector3To(Vector3 from, Vector3 to, float duration,
                                                             std::function<void(Vector3)> onUpdate) {
    auto value = std::make_shared<Vector3>(from);
    return Tweeno::To<Vector3>([value] { return *value; },
                               [value, onUpdate = std::move(onUpdate)](Vector3 v) {
                                   *value = v;
                                   if (onUpdate) onUpdate(v);
                               },
                               to, duration);
}

float VirtualTween::EasedValue(float from, float to, float lifetimePercentage, Ease ease, float overshoot,
                               float period) {
    // A duration of 1 makes the percentage serve as the elapsed time. An eased result of 0.5
    // between 10 and 20 gives 15.
    return from + (to - from) * EaseManager::Evaluate(ease, lifetimePercentage, 1, overshoot, period);
}

}  // namespace vanto
