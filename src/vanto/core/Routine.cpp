/*
 * Measures what is left of the running frame's immediate-work allowance: with 0.003 s used, 0.001
 * s of 0.004 remains.
 */
#include "vanto/core/Routine.h"

#include <algorithm>

#include "vanto/core/Engine.h"

namespace vanto {

double FrameTimeLeft() {
    Engine* engine = Engine::Current();
    if (!engine || !engine->inFrame()) return kImmediateWorkSeconds;
    const double used = engine->clock().Now() - engine->frameStartClock();
    return std::max(0.0, kImmediateWorkSeconds - used);
}

}  // namespace vanto
