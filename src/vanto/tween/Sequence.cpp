/*
 * Plays tweens and callbacks along one timeline. While it is being built, items are kept sorted by
 * start time, and adopted tweens leave the TweenManager and are moved by the sequence. Render then
 * turns a loop and position into a timeline time and plays the stretch since the last call through
 * Segment, split at loop boundaries. lastLoop_ and lastPos_ carry the playhead from one Render to
 * the next, and OnRewound resets them.
 */
#include "vanto/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "vanto/tween/TweenManager.h"

namespace vanto {

namespace {

// More loop boundaries than this in one step of a sequence are not played out one by one.
constexpr int kMaxLoopsPerStep = 64;

}  // namespace

Sequence::Sequence() : Tween(TweenType::Sequence) {}

// Takes ownership of the timing of t, or returns false and leaves the sequence as it was.
bool Sequence::Adopt(const std::shared_ptr<Tween>& t) {
    if (Locked()) {
        TweenManager::Warn("a sequence that has started or is nested cannot take more items");
        return false;
    }
    if (!t || !t->active_ || t->parent_ || t->startupDone_ || t.get() == this) {
        TweenManager::Warn("only a new, unnested tween can be added to a sequence");
        return false;
    }
    // Refuses an ancestor of this sequence, which would make the nesting circular.
    for (Sequence* p = parent_; p; p = p->parent_)
        if (p == t.get()) return false;
    t->parent_ = this;
    // An endless child would have no end time to place on the timeline, so it plays once.
    if (t->loops_ == -1) t->loops_ = 1;
    TweenManager::Remove(t.get());
    return true;
}

void Sequence::Place(double at, Item item) {
    // upper_bound puts the item behind those with the same start, so simultaneous items run in the
    // order they were added.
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
    double start = at + t->delay_;
    double end = start + t->FullDuration();
    // The delay has become part of the start time and must not be waited for again. With position
    // 1, delay 0.5 and length 2 the item spans 1.5 to 3.5.
    t->delay_ = 0;
    t->delayComplete_ = true;
    Place(start, {start, end, t, {}});
    // Overrides what Place stored: a following Join lines up with the position before the delay, 1
    // in that example.
    lastAddedStart_ = at;
    duration_ = std::max<float>(duration_, static_cast<float>(end));
    return this;
}

Sequence* Sequence::Append(const std::shared_ptr<Tween>& t) { return Insert(duration_, t); }

Sequence* Sequence::Join(const std::shared_ptr<Tween>& t) { return Insert(static_cast<float>(lastAddedStart_), t); }

Sequence* Sequence::Prepend(const std::shared_ptr<Tween>& t) {
    if (!Adopt(t)) return this;
    double length = t->delay_ + t->FullDuration();
    // Has to happen before the new item goes in, or it would be shifted as well. Delay 0.5 and
    // length 2 move the old items by 2.5, and the new one spans 0.5 to 2.5.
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
    // A gap has no item; only the duration grows. A Join after it starts together with the gap.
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
    Place(at, {at, at, nullptr, std::move(cb)});
    duration_ = std::max<float>(duration_, static_cast<float>(at));
    return this;
}

Sequence* Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(duration_, std::move(cb)); }

Sequence* Sequence::PrependCallback(TweenCallback cb) {
    if (Locked() || !cb) return this;
    // Goes ahead of other items at time 0 and shifts nothing, as a callback takes no time.
    items_.insert(items_.begin(), Item{0, 0, nullptr, std::move(cb)});
    lastAddedStart_ = 0;
    return this;
}

// Plays the timeline from a to b, forwards or backwards. Callbacks exactly at a are left out
// unless fromStart is set, and those at b are included, so adjoining segments fire each one once:
// with a callback at 1, 0 to 1 fires it and 1 to 2 does not.
void Sequence::Segment(double a, double b, bool fromStart) {
    // A callback may drop the last outside reference to this sequence; active_ in the loops stops
    // the walk if it is killed.
    auto keep = shared_from_this();
    if (b >= a) {
        for (size_t i = 0; i < items_.size() && active_; ++i) {
            Item& it = items_[i];
            if (!it.tween) {
                if ((fromStart ? it.start >= a : it.start > a) && it.start <= b) Fire(it.callback);
                continue;
            }
            if (it.start > b || (fromStart ? it.end < a : it.end <= a)) continue;
            // Clamping finishes a tween that was passed over: for one spanning 1 to 3, a step from
            // 2 to 5 gives 4, cut to its length 2.
            it.tween->NestedGoto(std::clamp(b - it.start, 0.0, it.end - it.start));
        }
    } else {
        // Backwards the later items go first, and tweens that never started have nothing to undo.
        for (size_t i = items_.size(); i-- > 0 && active_;) {
            Item& it = items_[i];
            if (!it.tween) {
                if (it.start >= b && it.start < a) Fire(it.callback);
                continue;
            }
            if (it.start >= a || it.end < b || !it.tween->startupDone_) continue;
            it.tween->NestedGoto(std::clamp(b - it.start, 0.0, it.end - it.start));
        }
    }
}

void Sequence::RewindChildren() {
    for (size_t i = items_.size(); i-- > 0 && active_;) {
        auto& t = items_[i].tween;
        if (t && t->startupDone_) t->NestedGoto(0);
    }
}

void Sequence::OnRewound() {
    RewindChildren();
    // -1 marks a fresh run, which makes the next Render also play items at time 0.
    lastLoop_ = -1;
    lastPos_ = 0;
}

void Sequence::Render(int loop, float pos) {
    auto keep = shared_from_this();
    // Maps a loop and position to timeline time. Odd yoyo loops are mirrored: with duration 4,
    // position 1 of loop 1 is 3. The ease then bends the time of the whole sequence.
    auto local = [&](int l, double p) {
        bool reversed = loopType_ == LoopType::Yoyo && l % 2 == 1;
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
        for (int l = lastLoop_; l != loop && active_ && crossed < kMaxLoopsPerStep; l += dir, ++crossed) {
            // With duration 4, going from 3 in loop 0 to 1 in loop 2 plays 3 to 4, 4 to 0 and 0 to
            // 1.
            double edge = dir > 0 ? local(l, duration_) : local(l, 0);
            Segment(lastPos_, edge, false);
            lastPos_ = edge;
        }
        if (active_) Segment(lastPos_, target, false);
    } else {
        // Restart (and incremental, which a sequence plays as restart): finish the loop, jump back.
        bool forward = loop > lastLoop_;
        // Loops beyond the cap are skipped for good, since lastLoop_ is set to the new loop at the
        // end regardless.
        int crossed = std::min(std::abs(loop - lastLoop_), kMaxLoopsPerStep);
        for (int i = 0; i < crossed && active_; ++i) {
            Segment(lastPos_, forward ? duration_ : 0, false);
            if (!active_) break;
            if (forward) {
                // Children return to their start without callbacks firing, so that the next loop
                // begins from the same state.
                RewindChildren();
                lastPos_ = 0;
            } else {
                for (auto& it : items_)
                    if (it.tween && active_) it.tween->NestedGoto(it.end - it.start);
                lastPos_ = duration_;
            }
            if (i + 1 < crossed) {  // a whole loop passed inside this step
                // For a jump from loop 0 to loop 2, this plays loop 1 in full; the next round then
                // finds nothing left before its own rewind.
                Segment(lastPos_, forward ? duration_ : 0, forward);
                lastPos_ = forward ? duration_ : 0;
            }
        }
        if (active_) Segment(lastPos_, target, forward);
    }
    // Killed on the way: the playhead is left where it was.
    if (!active_) return;
    lastLoop_ = loop;
    lastPos_ = target;
}

}  // namespace vanto
