/*
 * Turns a time within a duration into the progress of a chosen ease. The public Evaluate derives a
 * few normalised forms of the time and picks a formula by the enum value. Bounce, Elastic and
 * Flash curves need more than one expression and use the helpers above it. Nothing is stored
 * between calls, so the result depends on the arguments and, for a custom ease, on the function
 * passed in.
 */
#include "vanto/tween/EaseManager.h"

#include <algorithm>
#include <cmath>

namespace vanto {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas of the same steepness, each shifted to its own low point. The offsets make
// neighbours meet at 1: in the second, half a width of 0.5/2.75 from the middle gives 7.5625 *
// 0.0331 = 0.25, plus 0.75.
float OutBounce(float t, float d) {
    float u = t / d;
    if (u < 1 / 2.75f) return 7.5625f * u * u;
    if (u < 2 / 2.75f) {
        u -= 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    u -= 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}
// OutBounce run backwards and turned upside down; InOutBounce joins the two at half height, each
// at double speed.
float InBounce(float t, float d) { return 1 - OutBounce(d - t, d); }
float InOutBounce(float t, float d) {
    if (t < d * 0.5f) return InBounce(t * 2, d) * 0.5f;
    return OutBounce(t * 2 - d, d) * 0.5f + 0.5f;
}

// Phase offset for the Elastic eases; adjusts the amplitude when it is below 1.
float ElasticShift(float& amplitude, float period) {
    // The amplitude is a reference because the caller multiplies by it afterwards. It must be at
    // least 1 for asin to be defined; at exactly 1 both branches give period / 4.
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    return period / kTwoPi * std::asin(1 / amplitude);
}

float Flash(Ease ease, float time, float duration, float overshoot, float period) {
    float p = std::clamp(time / duration, 0.0f, 1.0f);
    switch (ease) {
        case Ease::InFlash: p = p * p; break;
        case Ease::OutFlash: p = 1 - (1 - p) * (1 - p); break;
        case Ease::InOutFlash: p = p < 0.5f ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p); break;
        default: break;
    }
    // A count of 2.3 gives 3 flashes, and zero or less gives one.
    int steps = std::max(1, static_cast<int>(std::ceil(overshoot)));
    float pos = p * steps;
    // At p = 1 pos equals steps, so the cap keeps the end inside the last flash with local = 1.
    int index = std::min(steps - 1, static_cast<int>(pos));
    float local = pos - index;
    bool rising = index % 2 == 0;
    // With 3 flashes, period 0.5 and p = 0.5, pos is 1.5 and index 1: the peak is 1 - 0.5 * 1/3 =
    // 0.833, and the falling flash returns 0.5 * 0.833 = 0.417.
    float peak = 1 - std::clamp(std::fabs(period), 0.0f, 1.0f) *
                         (period > 0 ? float(steps - 1 - index) / steps : float(index) / steps);
    // The last flash always reaches its end, so an odd count ends at 1 and an even one at 0.
    if (index == steps - 1) peak = 1;
    return rising ? local * peak : (1 - local) * peak;
}

}  // namespace

float EaseManager::Evaluate(Ease ease, const EaseFunction& custom, float t, float d, float s, float period) {
    // Must come before the divisions below; a tween without length counts as finished, whatever
    // its ease.
    if (d <= 0) return 1;
    const float u = t / d;         // progress 0..1
    const float h = t / (d * 0.5f);  // progress over each half, 0..2
    const float v = u - 1;         // progress − 1, for the Out eases
    const float w = h - 2;         // second half, for the InOut eases
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear: return u;
        case Ease::InSine: return -std::cos(u * kHalfPi) + 1;
        case Ease::OutSine: return std::sin(u * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * u) - 1);
        case Ease::InQuad: return u * u;
        case Ease::OutQuad: return -u * (u - 2);
        // The second half continues from 0.5: at three quarters of the time h is 1.5, giving -0.5
        // * (0.5 * -1.5 - 1) = 0.875.
        case Ease::InOutQuad: return h < 1 ? 0.5f * h * h : -0.5f * ((h - 1) * (h - 3) - 1);
        case Ease::InCubic: return u * u * u;
        case Ease::OutCubic: return v * v * v + 1;
        case Ease::InOutCubic: return h < 1 ? 0.5f * h * h * h : 0.5f * (w * w * w + 2);
        case Ease::InQuart: return u * u * u * u;
        case Ease::OutQuart: return -(v * v * v * v - 1);
        case Ease::InOutQuart: return h < 1 ? 0.5f * h * h * h * h : -0.5f * (w * w * w * w - 2);
        case Ease::InQuint: return u * u * u * u * u;
        case Ease::OutQuint: return v * v * v * v * v + 1;
        case Ease::InOutQuint: return h < 1 ? 0.5f * h * h * h * h * h : 0.5f * (w * w * w * w * w + 2);
        // The power alone would start at 2^-10, about 0.001, so the exact start is handled apart;
        // the Out and InOut forms do the same at their open ends.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (u - 1));
        case Ease::OutExpo: return t == d ? 1 : -std::pow(2.0f, -10 * u) + 1;
        case Ease::InOutExpo:
            if (t == 0) return 0;
            if (t == d) return 1;
            if (h < 1) return 0.5f * std::pow(2.0f, 10 * (h - 1));
            return 0.5f * (-std::pow(2.0f, -10 * (h - 1)) + 2);
        // The Circ eases need a time within 0..duration, or the square root gets a negative
        // argument.
        case Ease::InCirc: return -(std::sqrt(1 - u * u) - 1);
        case Ease::OutCirc: return std::sqrt(1 - v * v);
        case Ease::InOutCirc:
            if (h < 1) return -0.5f * (std::sqrt(1 - h * h) - 1);
            return 0.5f * (std::sqrt(1 - w * w) + 1);
        case Ease::InElastic: {
            if (t == 0) return 0;
            if (u == 1) return 1;
            if (period == 0) period = d * 0.3f;
            // This may raise s to 1, so it has to run before s is used in the product. The shift
            // makes the sine term cancel s at the full-strength end, where the result is then
            // exactly 1.
            float shift = ElasticShift(s, period);
            return -(s * std::pow(2.0f, 10 * v) * std::sin((v * d - shift) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            if (t == 0) return 0;
            if (u == 1) return 1;
            if (period == 0) period = d * 0.3f;
            float shift = ElasticShift(s, period);
            return s * std::pow(2.0f, -10 * u) * std::sin((u * d - shift) * kTwoPi / period) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0) return 0;
            if (h == 2) return 1;
            if (period == 0) period = d * (0.3f * 1.5f);
            float shift = ElasticShift(s, period);
            float k = h - 1;
            if (k < 0) return -0.5f * (s * std::pow(2.0f, 10 * k) * std::sin((k * d - shift) * kTwoPi / period));
            return s * std::pow(2.0f, -10 * k) * std::sin((k * d - shift) * kTwoPi / period) * 0.5f + 1;
        }
        // Goes below 0 first: with s = 1.70158 and u = 0.5 it returns 0.25 * (1.35079 - 1.70158),
        // about -0.088. OutBack mirrors this above 1.
        case Ease::InBack: return u * u * ((s + 1) * u - s);
        case Ease::OutBack: return v * v * ((s + 1) * v + s) + 1;
        case Ease::InOutBack: {
            float k = s * 1.525f;
            if (h < 1) return 0.5f * (h * h * ((k + 1) * h - k));
            return 0.5f * (w * w * ((k + 1) * w + k) + 2);
        }
        case Ease::InBounce: return InBounce(t, d);
        case Ease::OutBounce: return OutBounce(t, d);
        case Ease::InOutBounce: return InOutBounce(t, d);
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return Flash(ease, t, d, s, period);
        case Ease::INTERNAL_Zero: return 1;
        case Ease::INTERNAL_Custom: return custom ? custom(t, d, s, period) : u;
    }
    // Reached only by a value that is none of the enumerators, which then plays as linear.
    return u;
}

}  // namespace vanto
