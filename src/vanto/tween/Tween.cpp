/*
 * Runs the life of tweens and sequences: settings, playback, callbacks and nesting. Time enters
 * through Update for top-level tweens or through NestedGoto for children, and both end in
 * GotoInternal, which clamps the position, splits it into a loop and a place in that loop, calls
 * Render and then fires the callbacks. A sequence's Render walks its items, sorted by start, and
 * moves each child in turn. User code can kill a tween in the middle of all this, so active_ is
 * checked again after each call that may run it. Structural settings lock once a tween has started
 * or is nested.
 */
#include "vanto/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vanto/core/Log.h"
#include "vanto/core/Object.h"
#include "vanto/tween/Tweeno.h"

namespace vanto {

namespace {

// More loop boundaries than this in one step of a sequence are not played out one by one.
constexpr int kMaxLoopsPerStep = 64;

// Silent at the ErrorsOnly level only.
void Warn(const std::string& text) {
    if (Tweeno::logLevel != TweenLogLevel::ErrorsOnly) Debug::LogWarning("Tweeno: " + text);
}

}  // namespace

// ---- TweenKey ----

TweenKey::TweenKey(const Object* o) {
    // A null pointer leaves a null key. Otherwise the object must be owned by a shared_ptr. Both
    // members are weak, so a key does not keep its object alive: one serves comparison, the other
    // the destroyed check.
    if (!o) return;
    std::shared_ptr<const Object> shared = o->shared_from_this();
    object_ = shared;
    v_ = std::weak_ptr<const void>(std::shared_ptr<const void>(shared));
    isObject_ = true;
}

bool TweenKey::IsDestroyedObject() const {
    if (!isObject_) return false;
    auto o = object_.lock();
    // An object counts as destroyed when its memory is released, but also when it is marked
    // destroyed while something still holds it.
    return !o || o->IsDestroyed();
}

bool TweenKey::operator==(const TweenKey& o) const {
    // Keys of different kinds are never equal, so the number 1 does not match the string "1".
    if (v_.index() != o.v_.index()) return false;
    if (auto* a = std::get_if<std::weak_ptr<const void>>(&v_)) {
        auto& b = std::get<std::weak_ptr<const void>>(o.v_);
        // Compares ownership instead of addresses. This works for expired objects too, and a new
        // object at a reused address does not match an old key.
        return !a->owner_before(b) && !b.owner_before(*a);
    }
    if (auto* a = std::get_if<double>(&v_)) return *a == std::get<double>(o.v_);
    if (auto* a = std::get_if<std::string>(&v_)) return *a == std::get<std::string>(o.v_);
    return true;  // both null
}

// ---- TweenSettings ----

TweenSettings::TweenSettings() { Clear(); }

TweenSettings* TweenSettings::Clear() {
    id = {};
    target = {};
    autoKill = Tweeno::defaultAutoKill;
    updateType = Tweeno::defaultUpdateType;
    isIndependentUpdate = Tweeno::defaultTimeScaleIndependent;
    loops = 1;
    loopType = Tweeno::defaultLoopType;
    ease = Ease::Unset;
    customEase = {};
    // Negative means not set: SetAs takes these two over only from 0 up.
    overshoot = period = -1;
    delay = 0;
    relative = false;
    onStart = onPlay = onRewind = onUpdate = onStepComplete = onComplete = onKill = {};
    return this;
}

// ---- Tween ----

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
    // Playing from the start needs either All or the setting for this tween's own kind.
    isPlaying_ = ap == AutoPlay::All ||
                 (type == TweenType::ValueTween ? ap == AutoPlay::AutoPlayValueTweens : ap == AutoPlay::AutoPlaySequences);
}

// After the first move, inside a sequence or once killed, the loops, the delay and the relative
// flag are fixed, since lengths and positions were computed from them. Setters that check this
// ignore the call silently.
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
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    loops_ = loops < -1 ? -1 : loops == 0 ? 1 : loops;
    if (loopType) loopType_ = *loopType;
    return this;
}
Tween* Tween::SetEase(Ease ease) {
    // Unset stands for the global default. An earlier custom function is dropped, while overshoot
    // and period stay as they were.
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
    // An empty function would have nothing to evaluate, so it selects Linear.
    if (!customEase) return SetEase(Ease::Linear);
    ease_ = Ease::INTERNAL_Custom;
    customEase_ = std::move(customEase);
    return this;
}
Tween* Tween::SetEase(const EaseCurve& curve) {
    return SetEase([curve](float t, float d, float, float) { return curve.Evaluate(d <= 0 ? 1 : t / d); });
}
Tween* Tween::SetDelay(float delay) {
    if (Locked()) return this;
    delay_ = delay < 0 ? 0 : delay;
    // Starts the wait over; a delay of 0 counts as already waited.
    elapsedDelay_ = 0;
    delayComplete_ = delay_ <= 0;
    return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return this;
}
// Also puts the update type back to the global default, not just the time scale flag.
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
Tween* Tween::SetAs(const TweenSettings& p) {
    // Null keys, empty callbacks and unset eases leave the tween's own values alone, whereas
    // autoKill, the update settings and the loops are taken over regardless. On a locked tween the
    // loops, delay and relative setting are skipped by their setters.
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
Tween* Tween::SetAs(const Tween& o) {
    // Unlike the settings form this copies null keys and empty callbacks too, which clears what
    // was set before. Position, direction and the playing state are not copied.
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
    // An endless tween lasts forever unless a single loop has no length; then the total is 0.
    if (loops_ == -1) return duration_ > 0 ? std::numeric_limits<double>::infinity() : 0;
    return static_cast<double>(duration_) * loops_;
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    return static_cast<float>(FullDuration());
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(elapsed_);
    // At the end the remainder would be 0: after 3 loops of 2 seconds, 6 is a multiple of 2. A
    // completed tween reports its full loop instead.
    if (isComplete_) return duration_;
    if (duration_ <= 0) return 0;
    return static_cast<float>(elapsed_ - std::floor(elapsed_ / duration_) * duration_);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    double d = includeLoops ? FullDuration() : duration_;
    // Endless tweens have no total, so the share of the current loop is given. The duration is
    // above 0 here, otherwise the total would not be infinite.
    if (!std::isfinite(d)) return Elapsed(false) / duration_;
    if (d <= 0) return isComplete_ ? 1 : 0;
    return static_cast<float>(Elapsed(includeLoops) / d);
}

int Tween::CompletedLoops() const {
    if (isComplete_) return loops_;
    if (duration_ <= 0) return 0;
    return static_cast<int>(std::floor(elapsed_ / duration_));
}

// Runs a callback and tells whether the tween is still active, so that callers can stop at once.
// Exceptions are logged and go no further, which keeps one faulty callback from breaking the
// update.
bool Tween::Fire(const TweenCallback& cb) {
    if (!cb) return active_;
    // The callback may release the last outside reference to this tween.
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
    // Nested tweens are moved by their sequence alone; updating them here as well would advance
    // them twice.
    if (!active_ || !isPlaying_ || parent_) return;
    auto keep = shared_from_this();
    dt *= timeScale_;
    if (!delayComplete_) {
        elapsedDelay_ += static_cast<float>(dt);
        if (elapsedDelay_ < delay_) return;
        // Time left over from the delay goes into the motion. With a delay of 0.5, 0.4 waited and
        // a step of 0.2, the tween moves by 0.1.
        dt = elapsedDelay_ - delay_;
        elapsedDelay_ = delay_;
        delayComplete_ = true;
    }
    GotoInternal(isBackwards_ ? elapsed_ - dt : elapsed_ + dt);
}

void Tween::GotoInternal(double to) {
    auto keep = shared_from_this();
    if (!startupDone_) {
        // Set before Startup runs, so the tween is locked from here on. Startup is put off until
        // the first move.
        startupDone_ = true;
        if (!Startup()) {
            Warn("a tween without a getter or setter was killed");
            if (!parent_) DoKill();
            return;
        }
    }
    // onStart comes once in the life of a tween, as Rewind does not reset this flag. Children do
    // not report onPlay.
    if (!playedOnce_) {
        playedOnce_ = true;
        if (!Fire(onStart_)) return;
        if (!parent_ && !Fire(onPlay_)) return;
    }
    double full = FullDuration();
    double prev = elapsed_;
    // Must be read before elapsed_ and isComplete_ change, as it is computed from both.
    int prevCompleted = CompletedLoops();
    bool wasComplete = isComplete_;
    to = std::clamp(to, 0.0, full);
    elapsed_ = to;
    // A tween without length completes on its first move, whatever the target position, unless it
    // is endless.
    isComplete_ = loops_ != -1 && to >= full;

    int loop;
    float pos;
    if (isComplete_) {
        // The end belongs to the last loop. For 3 loops of 2 seconds, 6 gives loop 2 at position 2
        // and not loop 3 at 0, while 5 gives loop 2 at position 1.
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
    // Rendering can run user code that kills the tween.
    if (!active_) return;
    if (!Fire(onUpdate_)) return;
    // One call for each boundary crossed, in either direction; a jump from 0 to the end of 3 loops
    // gives three.
    int steps = std::abs(CompletedLoops() - prevCompleted);
    for (int i = 0; i < steps; ++i)
        if (!Fire(onStepComplete_)) return;
    if (isComplete_ && !wasComplete) {
        // Cleared before onComplete, so a Restart made in that callback is not undone here.
        if (!parent_) isPlaying_ = false;
        if (!Fire(onComplete_)) return;
        // Read after onComplete, which can still switch it off.
        if (autoKill_ && !parent_) {
            DoKill();
            return;
        }
    }
    // Running backwards ends at 0. The check on prev keeps a tween already at the start from
    // reporting another rewind.
    if (!parent_ && isBackwards_ && to <= 0 && prev > 0) {
        isPlaying_ = false;
        Fire(onRewind_);
    }
}

void Tween::NestedGoto(double to) {
    if (!active_) return;
    GotoInternal(to);
}

void Tween::DoKill() {
    if (!active_) return;
    // Set first, so a Kill from inside onKill returns at once.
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
    // Comes last; keep holds the tween even if the manager had the only other reference.
    TweenManager::Remove(this);
}

void Tween::Play() {
    if (!active_ || parent_ || isPlaying_) return;
    // Nothing happens at the end of the chosen direction: a completed tween must first be rewound
    // or turned round.
    bool canMove = isBackwards_ ? elapsed_ > 0 : !isComplete_;
    if (!canMove) return;
    isPlaying_ = true;
    // Before the first move onPlay is left to GotoInternal, otherwise it would come twice.
    if (playedOnce_) Fire(onPlay_);
}

void Tween::Pause() {
    if (!active_ || parent_ || !isPlaying_) return;
    // onPause belongs to this call only; completing or reaching the start stops the tween without
    // it.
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
    // The direction changes even if the tween is already playing; Play then returns early and
    // onPlay is not fired.
    isBackwards_ = false;
    Play();
}

void Tween::PlayBackwards() {
    if (!active_ || parent_) return;
    isBackwards_ = true;
    Play();
}

void Tween::Flip() {
    if (!active_ || parent_) return;
    isBackwards_ = !isBackwards_;
}

void Tween::Rewind(bool includeDelay) {
    if (!active_ || parent_) return;
    // Remembered before the reset, so onRewind is skipped for a tween that never left its start.
    bool moved = elapsed_ > 0 || isComplete_;
    isPlaying_ = false;
    isBackwards_ = false;
    if (includeDelay) {
        elapsedDelay_ = 0;
        delayComplete_ = delay_ <= 0;
    }
    if (startupDone_) {
        OnRewound();
        isComplete_ = false;
        elapsed_ = 0;
        // A sequence is left out: OnRewound has already moved its children back, and rendering it
        // would run the callbacks at position 0 now instead of on the next run.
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
        // Writes the field directly because SetDelay refuses once the tween has started. A new
        // delay is always waited for.
        delay_ = changeDelayTo;
        includeDelay = true;
    }
    Rewind(includeDelay);
    if (!active_) return;
    // Set directly, so a restart does not fire onPlay the way Play does.
    isPlaying_ = true;
}

void Tween::Complete() {
    // An endless tween has no end to jump to.
    if (!active_ || parent_ || loops_ == -1) return;
    if (isComplete_ && !isBackwards_) return;
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    isBackwards_ = false;
    // A tween that has not run yet still gets its startup and its callbacks on the way. With
    // autoKill it is dead afterwards.
    GotoInternal(FullDuration());
}

void Tween::Kill(bool complete) {
    if (!active_ || parent_) return;
    // May already have killed the tween through autoKill; DoKill then does nothing.
    if (complete) Complete();
    DoKill();
}

void Tween::Goto(float to, bool andPlay) {
    if (!active_ || parent_) return;
    delayComplete_ = true;
    elapsedDelay_ = delay_;
    isPlaying_ = andPlay;
    GotoInternal(to);
    // Arriving at 0 backwards clears the flag in GotoInternal, so it is set again unless the tween
    // completed.
    if (active_ && andPlay && !isComplete_) isPlaying_ = true;
}

// ---- Sequence ----

Sequence::Sequence() : Tween(TweenType::Sequence) {}

// Makes the tween a child of this sequence and takes it off the manager, leaving the parent as its
// only driver. A nested sequence is locked and takes no items, so two sequences cannot contain
// each other.
bool Sequence::Adopt(const std::shared_ptr<Tween>& t) {
    if (Locked()) {
        Warn("a sequence that has started or is nested cannot take more items");
        return false;
    }
    if (!t || !t->active_ || t->parent_ || t->startupDone_ || t.get() == this) {
        Warn("only a new, unnested tween can be added to a sequence");
        return false;
    }
    for (Sequence* p = parent_; p; p = p->parent_)
        if (p == t.get()) return false;
    t->parent_ = this;
    // Positions after a child need a finite length, so an endless one plays once.
    if (t->loops_ == -1) t->loops_ = 1;
    TweenManager::Remove(t.get());
    return true;
}

void Sequence::Place(double at, Item item) {
    // Finds the place after items with the same start, so items at one time run in the order they
    // were added. Segment relies on this sorting.
    auto it = std::upper_bound(items_.begin(), items_.end(), at,
                               [](double v, const Item& i) { return v < i.start; });
    items_.insert(it, std::move(item));
    lastAddedStart_ = at;
}

void Sequence::Shift(double by) {
    for (auto& i : items_) {
        i.start += by;
        i.end += by;
    }
}

Sequence* Sequence::Insert(float atPosition, const std::shared_ptr<Tween>& t) {
    if (!Adopt(t)) return this;
    double at = std::max(0.0f, atPosition);
    // The child's delay becomes part of its position: inserted at 1 with a delay of 0.5 and two
    // loops of 2 seconds, it runs from 1.5 to 5.5. The delay is then cleared so that it does not
    // count twice.
    double start = at + t->delay_;
    double end = start + t->FullDuration();
    t->delay_ = 0;
    t->delayComplete_ = true;
    Place(start, {start, end, t, {}});
    // Replaces the start stored by Place, which includes the delay. Join thus begins at the same
    // point, with its own delay on top.
    lastAddedStart_ = at;
    duration_ = std::max<float>(duration_, static_cast<float>(end));
    return this;
}

Sequence* Sequence::Append(const std::shared_ptr<Tween>& t) { return Insert(duration_, t); }

Sequence* Sequence::Join(const std::shared_ptr<Tween>& t) { return Insert(static_cast<float>(lastAddedStart_), t); }

Sequence* Sequence::Prepend(const std::shared_ptr<Tween>& t) {
    if (!Adopt(t)) return this;
    double length = t->delay_ + t->FullDuration();
    // The others move back by delay plus length. A child of 2 seconds with a delay of 0.5 sends an
    // item from 1 to 3.5 and runs from 0.5 to 2.5 itself, so the front of the list stays the right
    // place.
    Shift(length);
    double start = t->delay_;
    t->delay_ = 0;
    t->delayComplete_ = true;
    items_.insert(items_.begin(), Item{start, length, t, {}});
    lastAddedStart_ = 0;
    duration_ += static_cast<float>(length);
    return this;
}

Sequence* Sequence::AppendInterval(float interval) {
    if (Locked() || interval <= 0) return this;
    // Join after an interval starts together with the gap, not after it.
    lastAddedStart_ = duration_;
    duration_ += interval;
    return this;
}

Sequence* Sequence::PrependInterval(float interval) {
    if (Locked() || interval <= 0) return this;
    Shift(interval);
    lastAddedStart_ = 0;
    duration_ += interval;
    return this;
}

Sequence* Sequence::InsertCallback(float atPosition, TweenCallback cb) {
    if (Locked() || !cb) return this;
    double at = std::max(0.0f, atPosition);
    // A callback is an item without a tween and without length. Place makes it the point where
    // Join starts.
    Place(at, {at, at, nullptr, std::move(cb)});
    duration_ = std::max<float>(duration_, static_cast<float>(at));
    return this;
}

Sequence* Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(duration_, std::move(cb)); }

Sequence* Sequence::PrependCallback(TweenCallback cb) {
    if (Locked() || !cb) return this;
    // Goes before other items at 0 and takes no time, so nothing is shifted.
    items_.insert(items_.begin(), Item{0, 0, nullptr, std::move(cb)});
    lastAddedStart_ = 0;
    return this;
}

// Plays the stretch from a to b of the sequence's own time, forwards in item order or backwards in
// reverse. A callback at a is left out unless fromStart is set, since the previous stretch ended
// there and has run it. Going from 1 to 3 runs the one at 3; going on from 3 does not run it
// again.
void Sequence::Segment(double a, double b, bool fromStart) {
    auto keep = shared_from_this();
    if (b >= a) {
        for (size_t i = 0; i < items_.size() && active_; ++i) {
            // The reference stays valid because a started sequence takes no more items, even from
            // a callback.
            Item& it = items_[i];
            if (!it.tween) {
                if ((fromStart ? it.start >= a : it.start > a) && it.start <= b) Fire(it.callback);
                continue;
            }
            if (it.start > b || (fromStart ? it.end < a : it.end <= a)) continue;
            // The clamp takes a child that ends inside the stretch to its exact end: for an item
            // from 1 to 3, b = 2.5 gives 1.5 and b = 5 gives 2.
            it.tween->NestedGoto(std::clamp(b - it.start, 0.0, it.end - it.start));
        }
    } else {
        for (size_t i = items_.size(); i-- > 0 && active_;) {
            Item& it = items_[i];
            if (!it.tween) {
                if (it.start >= b && it.start < a) Fire(it.callback);
                continue;
            }
            // Going backwards, children that never started have nothing to undo.
            if (it.start >= a || it.end < b || !it.tween->startupDone_) continue;
            it.tween->NestedGoto(std::clamp(b - it.start, 0.0, it.end - it.start));
        }
    }
}

void Sequence::RewindChildren() {
    // Latest first, so where several children change one property, the start value of the earliest
    // is written last and stays.
    for (size_t i = items_.size(); i-- > 0 && active_;) {
        auto& t = items_[i].tween;
        if (t && t->startupDone_) t->NestedGoto(0);
    }
}

void Sequence::OnRewound() {
    RewindChildren();
    // Marks a fresh run for Render, which then includes the items at position 0.
    lastLoop_ = -1;
    lastPos_ = 0;
}

void Sequence::Render(int loop, float pos) {
    auto keep = shared_from_this();
    auto local = [&](int l, double p) {
        bool reversed = loopType_ == LoopType::Yoyo && l % 2 == 1;
        // Odd yoyo loops run from the end: in a 4 second sequence, position 1 of loop 1 is time 3.
        // The ease comes after the reversal and bends the whole timeline; with InQuad, time 2 of 4
        // becomes 1.
        double t = reversed ? duration_ - p : p;
        if (ease_ == Ease::Linear || duration_ <= 0) return t;
        return static_cast<double>(duration_) * Eased(static_cast<float>(t));
    };
    double target = local(loop, pos);
    if (lastLoop_ < 0) {
        // A fresh run: what sits at the very start happens first.
        Segment(0, 0, true);
        lastLoop_ = 0;
        lastPos_ = 0;
        if (!active_) return;
    }
    if (loop == lastLoop_) {
        Segment(lastPos_, target, false);
    } else if (loopType_ == LoopType::Yoyo) {
        // Each loop ends where the next one starts: walk to every turning point on the way.
        int dir = loop > lastLoop_ ? 1 : -1;
        int crossed = 0;
        // From 3 in loop 0 to position 1 of loop 1, with 4 seconds a loop, this plays 3 to 4 and
        // the line after the loop 4 to 3. Beyond the limit the remaining turns are skipped.
        for (int l = lastLoop_; l != loop && active_ && crossed < kMaxLoopsPerStep; l += dir, ++crossed) {
            double edge = dir > 0 ? local(l, duration_) : local(l, 0);
            Segment(lastPos_, edge, false);
            lastPos_ = edge;
        }
        if (active_) Segment(lastPos_, target, false);
    } else {
        // Restart (and incremental, which a sequence plays as restart): finish the loop, jump back.
        bool forward = loop > lastLoop_;
        int crossed = std::min(std::abs(loop - lastLoop_), kMaxLoopsPerStep);
        for (int i = 0; i < crossed && active_; ++i) {
            Segment(lastPos_, forward ? duration_ : 0, false);
            if (!active_) break;
            if (forward) {
                // Back to the start before the next loop, or children would stay at their end
                // values until their turn comes.
                RewindChildren();
                lastPos_ = 0;
            } else {
                // Backwards, the earlier loop is entered at its end, so each child is put at its
                // own end first.
                for (auto& it : items_)
                    if (it.tween && active_) it.tween->NestedGoto(it.end - it.start);
                lastPos_ = duration_;
            }
            // Going from loop 0 to loop 2, loop 1 is played here from end to end, and the next
            // round only has to jump back.
            if (i + 1 < crossed) {  // a whole loop passed inside this step
                Segment(lastPos_, forward ? duration_ : 0, forward);
                lastPos_ = forward ? duration_ : 0;
            }
        }
        // Going forwards, this also runs the callbacks at the very start of the new loop.
        if (active_) Segment(lastPos_, target, forward);
    }
    if (!active_) return;
    lastLoop_ = loop;
    lastPos_ = target;
}

}  // namespace vanto
