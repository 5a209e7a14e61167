#pragma once
// The engine's source of time, between frames.
namespace vanto {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start.
    virtual double Now() = 0;
    // Called between frames by Engine::Run; a virtual clock advances here.
    virtual void WaitNextFrame(double targetFrameSeconds) = 0;
};

}  // namespace vanto
