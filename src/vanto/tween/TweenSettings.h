/*
 * Bundles tween options so that one set can be applied to many tweens; the setters return the
 * object for chaining. Nothing takes effect until Tween::SetAs copies the fields, and later
 * changes here do not reach tweens already set up.
 */
#pragma once
#include <functional>
#include <optional>

#include "vanto/tween/Ease.h"
#include "vanto/tween/Enums.h"
#include "vanto/tween/TweenKey.h"

namespace vanto {

using TweenCallback = std::function<void()>;

// A reusable set of settings applied with `Tween::SetAs`.
class TweenSettings {
public:
    TweenSettings();
    TweenSettings* Clear();
    TweenSettings* SetId(TweenKey i) { id = std::move(i); return this; }
    TweenSettings* SetTarget(TweenKey t) { target = std::move(t); return this; }
    TweenSettings* SetAutoKill(bool v = true) { autoKill = v; return this; }
    // Sets the type back to Normal, while Tween::SetUpdate(bool) takes Tweeno's default type.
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
    // Leaving out the last two arguments stores -1, which makes SetAs keep the tween's own
    // overshoot and period.
    TweenSettings* SetEase(Ease e, float overshootOrAmplitude = -1, float p = -1) {
        ease = e;
        customEase = {};
        overshoot = overshootOrAmplitude;
        period = p;
        return this;
    }
    // Overshoot and period stay as an earlier call left them. An empty function ends up as Linear
    // when applied.
    TweenSettings* SetEase(EaseFunction f) {
        ease = Ease::INTERNAL_Custom;
        customEase = std::move(f);
        return this;
    }
    // Not clamped here; SetAs ignores a delay that is not above 0.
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
    // The fields are public and may be written directly; SetAs passes loops through
    // Tween::SetLoops, which normalises them again.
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
    // There is no pause callback in this set, so SetAs leaves the tween's onPause_ alone.
    TweenCallback onStart, onPlay, onRewind, onUpdate, onStepComplete, onComplete, onKill;
};

}  // namespace vanto
