/*
 * Resets settings to the engine's defaults or to values that SetAs skips; the constructor relies
 * on Clear, as the plain fields have no initialisers of their own.
 */
#include "vanto/tween/TweenSettings.h"

#include "vanto/tween/Tweeno.h"

namespace vanto {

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
    overshoot = period = -1;
    delay = 0;
    relative = false;
    onStart = onPlay = onRewind = onUpdate = onStepComplete = onComplete = onKill = {};
    return this;
}

}  // namespace vanto
