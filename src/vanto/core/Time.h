#pragma once
namespace vanto {

// Static view of the running engine's time (zero without an engine).
class Time {
public:
    static double time();
    static double unscaledTime();
    static double deltaTime();
    static double unscaledDeltaTime();
    static double fixedDeltaTime();
    static double fixedTime();
    static double timeScale();
    static void set_timeScale(double s);
    static double realtimeSinceStartup();
    static int frameCount();
};

}  // namespace vanto
