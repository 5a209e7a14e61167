/*
 * Answers every time query from the engine running at the moment of the call, through one helper
 * that substitutes an idle value when there is none. Nothing is cached here, so values follow the
 * engine at once.
 */
#include "vanto/core/Time.h"

#include "vanto/core/Engine.h"

namespace vanto {

namespace {

// `read` of the running engine, or `idle` (what the value is without an engine).
template <class T, class Read>
T FromEngine(T idle, Read read) {
    // The idle argument fixes the return type, so callers pass 0.0 for seconds and 0 for a count.
    Engine* e = Engine::Current();
    return e ? read(*e) : idle;
}

}  // namespace

double Time::time() {
    return FromEngine(0.0, [](Engine& e) { return e.time(); });
}
double Time::unscaledTime() {
    return FromEngine(0.0, [](Engine& e) { return e.unscaledTime(); });
}
double Time::deltaTime() {
    // Inside a fixed step this gives the fixed step length, so the same movement code works in
    // both phases.
    return FromEngine(0.0, [](Engine& e) { return e.inFixedStep() ? e.fixedDeltaTime() : e.deltaTime(); });
}
double Time::unscaledDeltaTime() {
    return FromEngine(0.0, [](Engine& e) { return e.unscaledDeltaTime(); });
}
double Time::fixedDeltaTime() {
    // Without an engine this is 0.02, not zero, and timeScale is likewise 1.
    return FromEngine(0.02, [](Engine& e) { return e.fixedDeltaTime(); });
}
double Time::fixedTime() {
    return FromEngine(0.0, [](Engine& e) { return e.fixedTime(); });
}
double Time::timeScale() {
    return FromEngine(1.0, [](Engine& e) { return e.timeScale(); });
}
void Time::set_timeScale(double s) {
    if (Engine* e = Engine::Current()) e->set_timeScale(s);
}
double Time::realtimeSinceStartup() {
    return FromEngine(0.0, [](Engine& e) { return e.realtimeSinceStartup(); });
}
int Time::frameCount() {
    return FromEngine(0, [](Engine& e) { return e.frameCount(); });
}

}  // namespace vanto
