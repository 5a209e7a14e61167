#pragma once
// A tween of the tweening engine, the common part of tweeners (ValueTween.h: one value from its start
// to an end value through a getter and a setter) and sequences (Sequence.h: tweens, intervals and
// callbacks on one timeline): its settings, controls, callbacks and information.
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
#include <memory>
#include <optional>

#include "vanto/tween/Ease.h"
#include "vanto/tween/Enums.h"
#include "vanto/tween/TweenKey.h"
#include "vanto/tween/TweenSettings.h"

namespace vanto {

class Sequence;
class TweenManager;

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

}  // namespace vanto

// Tweeners and sequences were long declared here, and files still include this for them.
#include "vanto/tween/Sequence.h"
#include "vanto/tween/ValueTween.h"
