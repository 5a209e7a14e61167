#pragma once
#include "vanto/core/Clock.h"

namespace vanto {

// Deterministic time for tests: each frame advances by a fixed step, no sleeping.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 30) : step_(frameSeconds) {}
    double Now() override { return now_; }
    void WaitNextFrame(double) override { now_ += step_; }
    void Advance(double seconds) { now_ += seconds; }
    void set_frameSeconds(double s) { step_ = s; }
    double frameSeconds() const { return step_; }

private:
    double now_ = 0;
    double step_;
};

}  // namespace vanto
