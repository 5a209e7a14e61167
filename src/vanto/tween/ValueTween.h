/*
 * Moves one value of type T between two ends, with the arithmetic split off into TweenValue so
 * that the tween itself works for numbers, vectors, colours and rectangles alike. Startup must run
 * before Render: it reads the start through the getter and settles the end. Each Render then turns
 * loop and position into a fraction, mixes the two ends by it and passes the result to the setter.
 */
#pragma once
// A tweener: one value from its start to an end value through a getter and a setter.
#include <cmath>
#include <functional>
#include <type_traits>

#include "vanto/core/Math.h"
#include "vanto/tween/Tween.h"

namespace vanto {

// How a value type is tweened: `Mix(a, b, f)` is a + (b − a) × f (f may leave 0..1 for eases that
// overshoot and for incremental loops); integers round to the nearest.
template <class T>
struct TweenValue;

// The primary template is only declared, so tweening a type without a specialisation fails to
// compile.
template <class T>
    requires std::is_floating_point_v<T>
struct TweenValue<T> {
    static T Mix(T a, T b, double f) { return static_cast<T>(a + (static_cast<double>(b) - a) * f); }
    static T Add(T a, T b) { return a + b; }
};
template <class T>
    requires std::is_integral_v<T>
struct TweenValue<T> {
    static T Mix(T a, T b, double f) {
        // Converting before subtracting keeps unsigned types from wrapping: 5 to 3 at 0.5 gives 4.
        // Halves round away from zero, so 0 to 5 at 0.5 gives 3.
        return static_cast<T>(std::llround(static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * f));
    }
    static T Add(T a, T b) { return static_cast<T>(a + b); }
};
// One float component of a composite value (vectors, colours, rectangles).
inline float MixComponent(float x, float y, double f) {
    return static_cast<float>(x + (y - x) * f);
}
template <>
struct TweenValue<Vector2> {
    static Vector2 Mix(Vector2 a, Vector2 b, double f) {
        return {MixComponent(a.x, b.x, f), MixComponent(a.y, b.y, f)};
    }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
};
template <>
struct TweenValue<Vector3> {
    static Vector3 Mix(Vector3 a, Vector3 b, double f) {
        return {MixComponent(a.x, b.x, f), MixComponent(a.y, b.y, f), MixComponent(a.z, b.z, f)};
    }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
};
template <>
struct TweenValue<Vector4> {
    static Vector4 Mix(Vector4 a, Vector4 b, double f) {
        return {MixComponent(a.x, b.x, f), MixComponent(a.y, b.y, f), MixComponent(a.z, b.z, f),
                MixComponent(a.w, b.w, f)};
    }
    static Vector4 Add(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
};
template <>
struct TweenValue<Color> {
    // Channels are not clamped: 0 to 1 at a fraction of 1.1 gives 1.1.
    static Color Mix(Color a, Color b, double f) {
        return {MixComponent(a.r, b.r, f), MixComponent(a.g, b.g, f), MixComponent(a.b, b.b, f),
                MixComponent(a.a, b.a, f)};
    }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};
template <>
struct TweenValue<Rect> {
    static Rect Mix(Rect a, Rect b, double f) {
        return {MixComponent(a.x, b.x, f), MixComponent(a.y, b.y, f), MixComponent(a.width, b.width, f),
                MixComponent(a.height, b.height, f)};
    }
    static Rect Add(Rect a, Rect b) { return {a.x + b.x, a.y + b.y, a.width + b.width, a.height + b.height}; }
};

template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration)
        : Tween(TweenType::ValueTween), getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {
        duration_ = duration < 0 ? 0 : duration;
    }
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }
    // Colours: tween only the alpha channel; red, green and blue are read back at every step.
    ValueTween* SetAlphaOnly(bool alphaOnly = true) {
        alphaOnly_ = alphaOnly;
        return this;
    }

protected:
    bool Startup() override {
        // Without both functions there is nothing to drive, so startup reports failure.
        if (!getter_ || !setter_) return false;
        start_ = getter_();
        // A relative end arrives as an offset: start 10 and end 5 become end 15. Until then
        // endValue() answers the offset.
        if (relative_) end_ = TweenValue<T>::Add(start_, end_);
        return true;
    }
    void Render(int loop, float pos) override {
        // Odd yoyo loops mirror the time, so the ease itself runs backwards: with duration 2,
        // position 0.5 is eased as 1.5.
        bool reversed = loopType_ == LoopType::Yoyo && loop % 2 == 1;
        double f = Eased(reversed ? duration_ - pos : pos);
        // Each finished loop adds one whole distance: 0 to 10 in loop 2 at fraction 0.25 gives
        // 2.25, hence 22.5.
        if (loopType_ == LoopType::Incremental) f += loop;
        // Decided at compile time, since other types need not have the colour members used inside.
        if constexpr (std::is_same_v<T, Color>) {
            if (alphaOnly_) {
                Color c = getter_();
                c.a = static_cast<float>(start_.a + (end_.a - start_.a) * f);
                setter_(c);
                return;
            }
        }
        setter_(TweenValue<T>::Mix(start_, end_, f));
    }

private:
    Getter getter_;
    Setter setter_;
    // Holds T's empty value until Startup has read the getter.
    T start_{}, end_{};
    // Read by Render for colours only; it has no effect on other types.
    bool alphaOnly_ = false;
};

}  // namespace vanto
