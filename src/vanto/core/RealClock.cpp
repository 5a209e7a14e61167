/*
 * Measures seconds since construction on a steady clock and sleeps between frames.
 */
#include "vanto/core/RealClock.h"

#include <thread>

namespace vanto {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::WaitNextFrame(double targetFrameSeconds) {
    double now = Now();
    double next = lastFrame_ + targetFrameSeconds;
    if (next > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        // Keeps the planned time, not the wake-up time, so a late wake-up does not shift later
        // frames.
        lastFrame_ = next;
    } else {
        lastFrame_ = now;  // late: do not try to catch up
    }
}

}  // namespace vanto
