/*
 * Sorts keyframes once on construction, so that evaluation can scan them in time order and
 * interpolate linearly.
 */
#include "vanto/tween/EaseCurve.h"

#include <algorithm>

namespace vanto {

EaseCurve::EaseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep their given order and form a step.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float EaseCurve::Evaluate(float t) const {
    // Without keys the curve is linear; outside the keys the end values hold.
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (t > b.time) continue;
        const Key& a = keys_[i - 1];
        float span = b.time - a.time;
        return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
    }
    return keys_.back().value;
}

}  // namespace vanto
