#pragma once
// Ease functions: the named curves, custom functions and keyframe curves, and the ease factory.
//
// Every ease maps (time, duration) to a progress that is 0 at the start and 1 at the end (it may
// overshoot in between). `overshootOrAmplitude` is the overshoot of the Back eases, the amplitude of
// the Elastic eases and the number of flashes of the Flash eases; `period` is the period of the
// Elastic eases (0: a default of 0.3 × duration) and the envelope of the Flash eases.
//
// Flash eases: the progress runs back and forth between 0 and 1 `overshootOrAmplitude` times
// (rounded up), so an odd count ends at 1 and an even count at 0; InFlash/OutFlash/InOutFlash run the
// flashes faster towards the end/start/middle (quadratic time). `period` in -1..1 lowers the peaks of
// the earlier (positive) or later (negative) flashes by up to |period|; the last flash always
// reaches its full height.
#include <functional>

#include "vanto/tween/Enums.h"

namespace vanto {

using EaseFunction = std::function<float(float time, float duration, float overshootOrAmplitude, float period)>;

}  // namespace vanto

#include "vanto/tween/EaseCurve.h"
#include "vanto/tween/EaseManager.h"
#include "vanto/tween/SteppedEase.h"
