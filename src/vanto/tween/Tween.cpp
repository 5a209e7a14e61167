/*
 * Holds the clock and the state shared by tweeners and sequences. A top-level tween receives time
 * through Update, which scales it, uses up the delay and passes a target position to GotoInternal;
 * a nested one gets its position through NestedGoto instead. GotoInternal runs the one-time
 * startup, turns the position into a loop and a time within it, calls Render and then fires the
 * callbacks. A callback may kill the tween, so steps that follow one first check active_.
 */
#include "vanto/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vanto/core/Log.h"
#include "vanto/tween/TweenManager.h"
#include "vanto/tween/Tweeno.h"

namespace vanto {

Tween::Tween(TweenType type)
    : loopType_(Tweeno::defaultLoopType),
      type_(type),
      ease_(type == TweenType::ValueTween ? Tweeno::defaultEaseType : Ease::Linear),
      overshoot_(Tweeno::defaultEaseOvershootOrAmplitude),
      period_(Tweeno::defaultEasePeriod),
      autoKill_(Tweeno::defaultAutoKill),
      updateType_(Tweeno::defaultUpdateType),
      isIndependentUpdate_(Tweeno::defaultTimeScaleIndependent) {
    AutoPlay ap = Tweeno::defaultAutoPlay;
    // All starts either kind of tween; any other value must name this tween's own kind.
    isPlaying_ = ap == AutoPlay::All ||
                 (type == TweenType::ValueTween ? ap == AutoPlay::AutoPlayValueTweens : ap == AutoPlay::AutoPlaySequences);
}

// Also true for a killed tween, on which SetLoops, SetDelay and SetRelative then change nothing.
bool Tween::Locked() const { return !active_ || startupDone_ || parent_; }

Tween* Tween::SetId(TweenKey id) {
    id_ = std::move(id);
    return this;
}
Tween* Tween::SetTarget(TweenKey target) {
    target_ = std::move(target);
    return this;
}
Tween* Tween::SetLoops(int loops, std::optional<LoopType> loopType) {
    if (Locked()) return this;
    loops_ = loops < -1 ? -1 : loops == 0 ? 1 : loops;
    if (loopType) loopType_ = *loopType;
    return this;
}
Tween* Tween::SetEase(Ease ease) {
    // Unset takes the default in force now, which may differ from the one copied at construction.
    ease_ = ease == Ease::Unset ? Tweeno::defaultEaseType : ease;
    customEase_ = {};
    return this;
}
Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude) {
    SetEase(ease);
    overshoot_ = overshootOrAmplitude;
    return this;
}
Tween* Tween::SetEase(Ease ease, float amplitude, float period) {
    SetEase(ease);
    overshoot_ = amplitude;
    period_ = period;
    return this;
}
Tween* Tween::SetEase(EaseFunction customEase) {
    // An empty function is replaced by Linear instead of being stored.
    if (!customEase) return SetEase(Ease::Linear);
    ease_ = Ease::INTERNAL_Custom;
    customEase_ = std::move(customEase);
    return this;
}
Tween* Tween::SetEase(const EaseCurve& curve) {
    // The curve is sampled by the fraction of the duration; a zero duration samples it at 1, which
    // avoids dividing by zero.
    return SetEase([curve](float t, float d, float, float) { return curve.Evaluate(d <= 0 ? 1 : t / d); });
}
Tween* Tween::SetDelay(float delay) {
    if (Locked()) return this;
    delay_ = delay < 0 ? 0 : delay;
    elapsedDelay_ = 0;
    delayComplete_ = delay_ <= 0;
    return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return this;
}
Tween* Tween::SetUpdate(bool isIndependentUpdate) { return SetUpdate(Tweeno::defaultUpdateType, isIndependentUpdate); }
Tween* Tween::SetUpdate(UpdateType updateType, bool isIndependentUpdate) {
    updateType_ = updateType;
    isIndependentUpdate_ = isIndependentUpdate;
    return this;
}
Tween* Tween::SetRelative(bool relative) {
    if (!Locked()) relative_ = relative;
    return this;
}
// Null keys, Unset, negative overshoot or period and empty callbacks keep the tween's own value. A
// delay of 0 and a false `relative` do too, so settings can switch these on but not off. Auto-kill
// and the update mode are overwritten in any case, loops unless the tween is locked.
Tween* Tween::SetAs(const TweenSettings& p) {
    if (!p.id.isNull()) id_ = p.id;
    if (!p.target.isNull()) target_ = p.target;
    autoKill_ = p.autoKill;
    SetUpdate(p.updateType, p.isIndependentUpdate);
    SetLoops(p.loops, p.loopType);
    if (p.ease == Ease::INTERNAL_Custom)
        SetEase(p.customEase);
    else if (p.ease != Ease::Unset)
        SetEase(p.ease);
    if (p.overshoot >= 0) overshoot_ = p.overshoot;
    if (p.period >= 0) period_ = p.period;
    if (p.delay > 0) SetDelay(p.delay);
    if (p.relative) SetRelative(true);
    if (p.onStart) onStart_ = p.onStart;
    if (p.onPlay) onPlay_ = p.onPlay;
    if (p.onRewind) onRewind_ = p.onRewind;
    if (p.onUpdate) onUpdate_ = p.onUpdate;
    if (p.onStepComplete) onStepComplete_ = p.onStepComplete;
    if (p.onComplete) onComplete_ = p.onComplete;
    if (p.onKill) onKill_ = p.onKill;
    return this;
}
// Unlike the overload for settings, this also copies null keys and empty callbacks, so it clears
// what the other tween lacks. Loops, delay and relativity go through their setters to respect the
// lock.
Tween* Tween::SetAs(const Tween& o) {
    id_ = o.id_;
    target_ = o.target_;
    autoKill_ = o.autoKill_;
    SetUpdate(o.updateType_, o.isIndependentUpdate_);
    SetLoops(o.loops_, o.loopType_);
    ease_ = o.ease_;
    customEase_ = o.customEase_;
    overshoot_ = o.overshoot_;
    period_ = o.period_;
    SetDelay(o.delay_);
    SetRelative(o.relative_);
    onStart_ = o.onStart_;
    onPlay_ = o.onPlay_;
    onPause_ = o.onPause_;
    onRewind_ = o.onRewind_;
    onUpdate_ = o.onUpdate_;
    onStepComplete_ = o.onStepComplete_;
    onComplete_ = o.onComplete_;
    onKill_ = o.onKill_;
    return this;
}
Tween* Tween::OnStart(TweenCallback f) { onStart_ = std::move(f); return this; }
Tween* Tween::OnPlay(TweenCallback f) { onPlay_ = std::move(f); return this; }
Tween* Tween::OnPause(TweenCallback f) { onPause_ = std::move(f); return this; }
Tween* Tween::OnRewind(TweenCallback f) { onRewind_ = std::move(f); return this; }
Tween* Tween::OnUpdate(TweenCallback f) { onUpdate_ = std::move(f); return this; }
Tween* Tween::OnStepComplete(TweenCallback f) { onStepComplete_ = std::move(f); return this; }
Tween* Tween::OnComplete(TweenCallback f) { onComplete_ = std::move(f); return this; }
Tween* Tween::OnKill(TweenCallback f) { onKill_ = std::move(f); return this; }

float Tween::Eased(float t) const {
    return EaseManager::Evaluate(ease_, customEase_, t, duration_, overshoot_, period_);
}

double Tween::FullDuration() const {
    // A zero-length endless tween counts as 0 long, so GotoInternal clamps it to position 0.
    if (loops_ == -1) return duration_ > 0 ? std::numeric_limits<double>::infinity() : 0;
    return static_cast<double>(duration_) * loops_;
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    return static_cast<float>(FullDuration());
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(elapsed_);
    if (isComplete_) return duration_;
    if (duration_ <= 0) return 0;
    // With a duration of 2 and 5 seconds elapsed this gives 5 - 2 * 2 = 1. At the very end the sum
    // would give 0, which is why a complete tween returns its duration above.
    return static_cast<float>(elapsed_ - std::floor(elapsed_ / duration_) * duration_);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    double d = includeLoops ? FullDuration() : duration_;
    // An endless tween reports the fraction of its current loop; duration_ is above 0 here, as
    // only then is the full duration infinite.
    if (!std::isfinite(d)) return Elapsed(false) / duration_;
    if (d <= 0) return isComplete_ ? 1 : 0;
    return static_cast<float>(Elapsed(includeLoops) / d);
}

int Tween::CompletedLoops() const {
    // Tested first so that a finished zero-length tween of 3 loops reports 3, not 0.
    if (isComplete_) return loops_;
    if (duration_ <= 0) return 0;
    return static_cast<int>(std::floor(elapsed_ / duration_));
}

bool Tween::Fire(const TweenCallback& cb) {
    if (!cb) return active_;
    // The callback may drop the last other reference to this tween; `keep` holds it until active_
    // has been read. shared_from_this needs the tween to be owned by a shared pointer.
    auto keep = shared_from_this();
    try {
        cb();
    } catch (const std::exception& ex) {
        Debug::LogException(std::string("Tweeno callback: ") + Debug::ExceptionText(ex));
    } catch (...) {
        Debug::LogException("Tweeno callback: unknown exception");
    }
    return active_;
}

void Tween::Update(double dt) {
    if (!active_ || !isPlaying_ || parent_) return;
    auto keep = shared_from_this();
    dt *= timeScale_;
    if (!delayComplete_) {
        elapsedDelay_ += static_cast<float>(dt);
        if (elapsedDelay_ < delay_) return;
        // Time left over from the delay goes into the tween: with a delay of 1, 0.9 already waited
        // and a step of 0.3, it moves by 0.2. Startup thus runs only after the wait, unless Goto
        // or Complete skips it.
        dt = elapsedDelay_ - delay_;
        elapsedDelay_ = delay_;
        delayComplete_ = true;
    }
    GotoInternal(isBackwards_ ? elapsed_ - dt : elapsed_ + dt);
}

void Tween::GotoInternal(double to) {
    auto keep = shared_from_this();
    if (!startupDone_) {
        // Set before the call so that a re-entrant GotoInternal cannot start the tween twice.
        startupDone_ = true;
        if (!Startup()) {
            TweenManager::Warn("a tween without a getter or setter was killed");
            if (!parent_) DoKill();
            return;
        }
    }
    // Rewind leaves playedOnce_ set, so onStart_ does not fire again after a restart.
    if (!playedOnce_) {
        playedOnce_ = true;
        if (!Fire(onStart_)) return;
        if (!parent_ && !Fire(onPlay_)) return;
    }
    double full = FullDuration();
    double prev = elapsed_;
    // Read before elapsed_ and isComplete_ change, since CompletedLoops depends on both.
    int prevCompleted = CompletedLoops();
    bool wasComplete = isComplete_;
    to = std::clamp(to, 0.0, full);
    elapsed_ = to;
    isComplete_ = loops_ != -1 && to >= full;

    int loop;
    float pos;
    if (isComplete_) {
        // Three loops of 2 seconds end at 6, where dividing would give loop 3 at 0; the end of the
        // last loop, loop 2 at 2, is shown instead.
        loop = std::max(0, loops_ - 1);
        pos = duration_;
    } else if (duration_ <= 0) {
        loop = 0;
        pos = 0;
    } else {
        loop = static_cast<int>(std::floor(to / duration_));
        pos = static_cast<float>(to - static_cast<double>(loop) * duration_);
    }
    Render(loop, pos);
    if (!active_) return;
    if (!Fire(onUpdate_)) return;
    // Counts loop borders crossed in either direction: with 2-second loops, going from 1 to 5 or
    // back fires onStepComplete_ twice.
    int steps = std::abs(CompletedLoops() - prevCompleted);
    for (int i = 0; i < steps; ++i)
        if (!Fire(onStepComplete_)) return;
    if (isComplete_ && !wasComplete) {
        // Nested tweens are neither stopped nor killed on completion, because their sequence keeps
        // driving them.
        if (!parent_) isPlaying_ = false;
        if (!Fire(onComplete_)) return;
        if (autoKill_ && !parent_) {
            DoKill();
            return;
        }
    }
    // The test on `prev` lets onRewind_ fire on arrival at the start, not again while already
    // there. The tween stops but stays alive.
    if (!parent_ && isBackwards_ && to <= 0 && prev > 0) {
        isPlaying_ = false;
        Fire(onRewind_);
    }
}

// Takes the position as given: delay, time scale and play state are not consulted.
void Tween::NestedGoto(double to) {
    if (!active_) return;
    GotoInternal(to);
}

void Tween::DoKill() {
    if (!active_) return;
    // Cleared before onKill_ runs, so a Kill from inside the callback returns at once. `keep` is
    // needed because Remove may release the last reference.
    active_ = false;
    isPlaying_ = false;
    auto keep = shared_from_this();
    if (onKill_) {
        try {
            onKill_();
        } catch (const std::exception& ex) {
            Debug::LogException(std::string("Tweeno callback: ") + Debug::ExceptionText(ex));
        } catch (...) {
            Debug::LogException("Tweeno callback: unknown exception");
        }
    }
    TweenManager::Remove(this);
}

void Tween::Play() {
    if (!active_ || parent_ || isPlaying_) return;
    // A finished tween can only play backwards, and one at its start only forwards.
    bool canMove = isBackwards_ ? elapsed_ > 0 : !isComplete_;
    if (!canMove) return;
    isPlaying_ = true;
    // Before the first move nothing fires here; GotoInternal calls onPlay_ right after onStart_.
    if (playedOnce_) Fire(onPlay_);
}

void Tween::Pause() {
    if (!active_ || parent_ || !isPlaying_) return;
    isPlaying_ = false;
    Fire(onPause_);
}

void Tween::TogglePause() {
    if (isPlaying_)
        Pause();
    else
        Play();
}

void Tween::PlayForward() {
    if (!active_ || parent_) return;
    isBackwards_ = false;
    Play();
}

void Tween::PlayBackwards() {
    if (!active_ || parent_) return;
    isBackwards_ = true;
    // If the tween is already playing, Play returns early, so the direction changes without
    // onPlay_.
    Play();
}

void Tween::Flip() {
    if (!active_ || parent_) return;
    isBackwards_ = !isBackwards_;
}

void Tween::Rewind(bool includeDelay) {
    if (!active_ || parent_) return;
    // A finished zero-length tween has elapsed_ at 0, so isComplete_ is tested as well.
    bool moved = elapsed_ > 0 || isComplete_;
    isPlaying_ = false;
    isBackwards_ = false;
    if (includeDelay) {
        elapsedDelay_ = 0;
        delayComplete_ = delay_ <= 0;
    }
    if (startupDone_) {
        // Called while elapsed_ still holds the old position. Only a ValueTween is rendered again
        // below; a sequence has its own OnRewound.
        OnRewound();
        isComplete_ = false;
        elapsed_ = 0;
        if (type_ == TweenType::ValueTween) Render(0, 0);
        if (!active_) return;
    } else {
        elapsed_ = 0;
        isComplete_ = false;
    }
    if (moved) Fire(onRewind_);
}

void Tween::Restart(bool includeDelay, float changeDelayTo) {
    if (!active_ || parent_) return;
    if (changeDelayTo >= 0) {
        // Written directly because SetDelay refuses a started tween. Rewind must then include the
        // delay, as it recomputes delayComplete_.
        delay_ = changeDelayTo;
        includeDelay = true;
    }
    Rewind(includeDelay);
    if (!active_) return;
    // Set without Play, so a restart does not fire onPlay_ from here.
    isPlaying_ = true;
}

void Tween::Complete() {
    if (!active_ || parent_ || loops_ == -1) return;
    if (isComplete_ && !isBackwards_) return;
    // Marks the delay as spent; otherwise a later Update would still wait it out.
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    isBackwards_ = false;
    GotoInternal(FullDuration());
}

void Tween::Kill(bool complete) {
    if (!active_ || parent_) return;
    if (complete) Complete();
    // If Complete already killed the tween through auto-kill, this returns at once and onKill_ is
    // not fired twice.
    DoKill();
}

void Tween::Goto(float to, bool andPlay) {
    if (!active_ || parent_) return;
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    isPlaying_ = andPlay;
    GotoInternal(to);
    // A callback during the jump may have cleared isPlaying_, for example through Pause, so it is
    // set again unless the tween ended or was killed.
    if (active_ && andPlay && !isComplete_) isPlaying_ = true;
}

}  // namespace vanto
