#pragma once
#include <chrono>

#include "vanto/core/Clock.h"

namespace vanto {

// Wall time; paces frames to the target frame rate by sleeping.
class RealClock : public Clock {
public:
    RealClock();
    double Now() override;
    void WaitNextFrame(double targetFrameSeconds) override;

private:
    std::chrono::steady_clock::time_point start_;
    double lastFrame_ = 0;
};

}  // namespace vanto
