#include "vanto/core/Time.h"

#include "vanto/core/Engine.h"

namespace vanto {

double Time::time() {
    Engine* e = Engine::Current();
    return e ? e->time() : 0;
}
double Time::unscaledTime() {
    Engine* e = Engine::Current();
    return e ? e->unscaledTime() : 0;
}
double Time::deltaTime() {
    Engine* e = Engine::Current();
    return e ? (e->inFixedStep() ? e->fixedDeltaTime() : e->deltaTime()) : 0;
}
double Time::unscaledDeltaTime() {
    Engine* e = Engine::Current();
    return e ? e->unscaledDeltaTime() : 0;
}
double Time::fixedDeltaTime() {
    Engine* e = Engine::Current();
    return e ? e->fixedDeltaTime() : 0.02;
}
double Time::fixedTime() {
    Engine* e = Engine::Current();
    return e ? e->fixedTime() : 0;
}
double Time::timeScale() {
    Engine* e = Engine::Current();
    return e ? e->timeScale() : 1;
}
void Time::set_timeScale(double s) {
    Engine* e = Engine::Current();
    if (e) e->set_timeScale(s);
}
double Time::realtimeSinceStartup() {
    Engine* e = Engine::Current();
    return e ? e->realtimeSinceStartup() : 0;
}
int Time::frameCount() {
    Engine* e = Engine::Current();
    return e ? e->frameCount() : 0;
}

}  // namespace vanto
