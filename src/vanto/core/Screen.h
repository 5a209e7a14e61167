#pragma once
#include "vanto/core/Math.h"

namespace vanto {

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    static Rect safeArea();
    static void set_safeArea(Rect r);  // an empty rectangle means the whole screen
    static float dpi();
    static void set_dpi(float dpi);
};

}  // namespace vanto
