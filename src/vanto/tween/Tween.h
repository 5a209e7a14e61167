#pragma once
// Tweens of the tweening engine: tweeners (one value from its start to an end value through a getter
// and a setter), sequences (tweens, intervals and callbacks on one timeline), their settings,
// controls, callbacks and information.
//
// Tweens are created through `Tweeno` (Tweeno.h), which registers and drives them, and are handed out
// as shared pointers. A killed tween stays a valid object; every control on it does nothing. Tweens
// nested in a sequence are driven by it and ignore controls of their own. The members below are also
// the script interface's extension sets: the settings (`SetEase`, `SetLoops`, `OnComplete`, ...) and
// the controls and information (`Play`, `Kill`, `IsPlaying`, ...).
//
// Timing: a tween waits `Delay()` seconds, then runs `Duration(false)` seconds per loop, `Loops()`
// times (-1: for ever). Loop types: Restart jumps back to the start, Yoyo runs every second loop
// backwards, Incremental adds the change once more each loop. A callback that throws is logged at
// exception level and the tween goes on.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/tween/Ease.h"
#include "vanto/tween/Enums.h"

namespace vanto {

class Object;
class Sequence;
class TweenManager;

// The id or the target of a tween: nothing, a number, a text, or the identity of an object (an
// engine object or any shared object, such as another tween). Numbers compare by value, so an id of 1
// set from a script matches 1.0; objects by identity.
class TweenKey {
public:
    TweenKey() = default;
    TweenKey(std::nullptr_t) {}
    TweenKey(double n) : v_(n) {}
    TweenKey(int n) : v_(static_cast<double>(n)) {}
    TweenKey(int64_t n) : v_(static_cast<double>(n)) {}
    TweenKey(std::string s) : v_(std::move(s)) {}
    TweenKey(const char* s) : v_(std::string(s ? s : "")) {}
    TweenKey(const Object* o);
    TweenKey(const std::shared_ptr<const void>& p) : v_(std::weak_ptr<const void>(p)) {}
    template <class T>
        requires(!std::is_base_of_v<Object, T>)
    TweenKey(const std::shared_ptr<T>& p) : TweenKey(std::shared_ptr<const void>(p)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    // An engine object that has been destroyed since (its tweens are killed in safe mode).
    bool IsDestroyedObject() const;
    bool operator==(const TweenKey& o) const;

private:
    std::variant<std::monostate, double, std::string, std::weak_ptr<const void>> v_;
    std::weak_ptr<const Object> object_;
    bool isObject_ = false;
};

using TweenCallback = std::function<void()>;

// A reusable set of settings applied with `Tween::SetAs`.
class TweenSettings {
public:
    TweenSettings();
    TweenSettings* Clear();
    TweenSettings* SetId(TweenKey i) { id = std::move(i); return this; }
    TweenSettings* SetTarget(TweenKey t) { target = std::move(t); return this; }
    TweenSettings* SetAutoKill(bool v = true) { autoKill = v; return this; }
    TweenSettings* SetUpdate(bool independent) { return SetUpdate(UpdateType::Normal, independent); }
    TweenSettings* SetUpdate(UpdateType type, bool independent = false) {
        updateType = type;
        isIndependentUpdate = independent;
        return this;
    }
    TweenSettings* SetLoops(int l, std::optional<LoopType> type = {}) {
        loops = l < -1 ? -1 : l == 0 ? 1 : l;
        if (type) loopType = *type;
        return this;
    }
    TweenSettings* SetEase(Ease e, float overshootOrAmplitude = -1, float p = -1) {
        ease = e;
        customEase = {};
        overshoot = overshootOrAmplitude;
        period = p;
        return this;
    }
    TweenSettings* SetEase(EaseFunction f) {
        ease = Ease::INTERNAL_Custom;
        customEase = std::move(f);
        return this;
    }
    TweenSettings* SetDelay(float d) { delay = d; return this; }
    TweenSettings* SetRelative(bool r = true) { relative = r; return this; }
    TweenSettings* OnStart(TweenCallback f) { onStart = std::move(f); return this; }
    TweenSettings* OnPlay(TweenCallback f) { onPlay = std::move(f); return this; }
    TweenSettings* OnRewind(TweenCallback f) { onRewind = std::move(f); return this; }
    TweenSettings* OnUpdate(TweenCallback f) { onUpdate = std::move(f); return this; }
    TweenSettings* OnStepComplete(TweenCallback f) { onStepComplete = std::move(f); return this; }
    TweenSettings* OnComplete(TweenCallback f) { onComplete = std::move(f); return this; }
    TweenSettings* OnKill(TweenCallback f) { onKill = std::move(f); return this; }

    TweenKey id, target;
    bool autoKill;
    UpdateType updateType;
    bool isIndependentUpdate;
    int loops;
    LoopType loopType;
    Ease ease;
    EaseFunction customEase;
    float overshoot, period;  // -1: the engine's default
    float delay;
    bool relative;
    TweenCallback onStart, onPlay, onRewind, onUpdate, onStepComplete, onComplete, onKill;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenType tweenType() const { return type_; }

    // ---- settings; each returns this tween. Loops, delay and relativity are refused once the tween
    // has started or is nested in a sequence ----
    Tween* SetId(TweenKey id);
    Tween* SetTarget(TweenKey target);
    // 0 counts as 1, below -1 as -1 (for ever).
    Tween* SetLoops(int loops, std::optional<LoopType> loopType = {});
    Tween* SetEase(Ease ease);
    Tween* SetEase(Ease ease, float overshootOrAmplitude);
    Tween* SetEase(Ease ease, float amplitude, float period);
    Tween* SetEase(EaseFunction customEase);
    Tween* SetEase(const EaseCurve& curve);
    Tween* SetDelay(float delay);
    Tween* SetAutoKill(bool autoKill = true);
    // Unscaled time: independent of the game's time scale.
    Tween* SetUpdate(bool isIndependentUpdate);
    Tween* SetUpdate(UpdateType updateType, bool isIndependentUpdate = false);
    // The end value is an offset from the start value (tweeners).
    Tween* SetRelative(bool relative = true);
    Tween* SetAs(const TweenSettings& params);
    Tween* SetAs(const Tween& other);
    Tween* OnStart(TweenCallback f);
    Tween* OnPlay(TweenCallback f);
    Tween* OnPause(TweenCallback f);
    Tween* OnRewind(TweenCallback f);
    Tween* OnUpdate(TweenCallback f);
    Tween* OnStepComplete(TweenCallback f);
    Tween* OnComplete(TweenCallback f);
    Tween* OnKill(TweenCallback f);
    float timeScale() const { return timeScale_; }
    void set_timeScale(float s) { timeScale_ = s; }

    // ---- controls ----
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    void Flip();
    // Back to the start (with the delay again when `includeDelay`), then playing.
    void Restart(bool includeDelay = true, float changeDelayTo = -1);
    // Back to the start, paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end (not for infinite loops).
    void Complete();
    // Removes the tween; with `complete`, it first jumps to its end (when it can end).
    void Kill(bool complete = false);
    // Jumps to `to` seconds (loops included, delay excluded).
    void Goto(float to, bool andPlay = false);

    // ---- information ----
    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && isPlaying_; }
    bool IsComplete() const { return isComplete_; }
    bool IsBackwards() const { return isBackwards_; }
    bool IsInitialized() const { return startupDone_; }
    bool IsNested() const { return parent_ != nullptr; }
    // -1 loops give an infinite duration.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    float Delay() const { return delay_; }
    float ElapsedDelay() const { return elapsedDelay_; }
    const TweenKey& id() const { return id_; }
    const TweenKey& target() const { return target_; }
    Ease ease() const { return ease_; }
    UpdateType updateType() const { return updateType_; }
    bool isIndependentUpdate() const { return isIndependentUpdate_; }
    bool autoKill() const { return autoKill_; }

protected:
    explicit Tween(TweenType type);
    // Reads start values (tweeners). False kills the tween.
    virtual bool Startup() { return true; }
    // Shows the state of loop `loop` at `pos` seconds into it (0..duration).
    virtual void Render(int loop, float pos) = 0;
    // The tween was sent back to its start.
    virtual void OnRewound() {}
    float Eased(float t) const;
    bool Locked() const;

    float duration_ = 0;
    bool relative_ = false;
    LoopType loopType_;

private:
    friend class TweenManager;
    friend class Sequence;

    void Update(double dt);
    void GotoInternal(double to);
    void NestedGoto(double to);
    // Calls a callback; false when the call killed this tween.
    bool Fire(const TweenCallback& cb);
    void DoKill();
    double FullDuration() const;

    TweenType type_;
    TweenKey id_, target_;
    Ease ease_;
    EaseFunction customEase_;
    float overshoot_, period_;
    float delay_ = 0, elapsedDelay_ = 0;
    bool delayComplete_ = true;
    int loops_ = 1;
    double elapsed_ = 0;
    float timeScale_ = 1;
    bool active_ = true, isPlaying_ = false, isComplete_ = false, isBackwards_ = false;
    bool startupDone_ = false, playedOnce_ = false;
    bool autoKill_;
    UpdateType updateType_;
    bool isIndependentUpdate_;
    Sequence* parent_ = nullptr;
    bool registered_ = false;
    TweenCallback onStart_, onPlay_, onPause_, onRewind_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

// How a value type is tweened: `Mix(a, b, f)` is a + (b − a) × f (f may leave 0..1 for eases that
// overshoot and for incremental loops); integers round to the nearest.
template <class T>
struct TweenValue;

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
        if (!getter_ || !setter_) return false;
        start_ = getter_();
        if (relative_) end_ = TweenValue<T>::Add(start_, end_);
        return true;
    }
    void Render(int loop, float pos) override {
        bool reversed = loopType_ == LoopType::Yoyo && loop % 2 == 1;
        double f = Eased(reversed ? duration_ - pos : pos);
        if (loopType_ == LoopType::Incremental) f += loop;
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
    T start_{}, end_{};
    bool alphaOnly_ = false;
};

// Tweens, intervals and callbacks on one timeline. Nested tweens run when the sequence's position
// reaches them (a tweener reads its start value then); their delays shift them along the timeline;
// infinite loops inside a sequence count as one. Callbacks fire when the position passes them in
// either direction.
class Sequence : public Tween {
public:
    Sequence();
    Sequence* Append(const std::shared_ptr<Tween>& t);
    Sequence* Prepend(const std::shared_ptr<Tween>& t);
    // At the start of the item added last (tween, interval or callback).
    Sequence* Join(const std::shared_ptr<Tween>& t);
    Sequence* Insert(float atPosition, const std::shared_ptr<Tween>& t);
    Sequence* AppendInterval(float interval);
    Sequence* PrependInterval(float interval);
    Sequence* AppendCallback(TweenCallback cb);
    Sequence* PrependCallback(TweenCallback cb);
    Sequence* InsertCallback(float atPosition, TweenCallback cb);
    int itemCount() const { return static_cast<int>(items_.size()); }

protected:
    void Render(int loop, float pos) override;
    void OnRewound() override;

private:
    struct Item {
        double start, end;
        std::shared_ptr<Tween> tween;  // null: a callback
        TweenCallback callback;
    };
    bool Adopt(const std::shared_ptr<Tween>& t);
    void Place(double at, Item item);
    void Shift(double by);
    // Moves the timeline from `a` to `b`; `fromStart` includes what sits exactly at `a`.
    void Segment(double a, double b, bool fromStart);
    void RewindChildren();

    std::vector<Item> items_;  // ordered by start
    double lastAddedStart_ = 0;
    int lastLoop_ = -1;  // -1: not shown yet in this run
    double lastPos_ = 0;
};

}  // namespace vanto
