/*
 * Fit places the game's screen in the window, and ToGame maps window points back through that box.
 */
#include "player/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace zelua::player {

Letterbox Letterbox::Fit(int gameWidth, int gameHeight, int windowWidth, int windowHeight) {
    Letterbox box;
    // The empty box makes ToGame return false for every point.
    if (gameWidth <= 0 || gameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return box;
    // Integer cross-multiplication picks the limiting side without rounding surprises.
    if (static_cast<long long>(windowWidth) * gameHeight <= static_cast<long long>(windowHeight) * gameWidth) {
        // A 1280x720 game in a 1000x1000 window: 720000 <= 1280000, so width 1000, height 563
        // (562.5 rounded), y 218.
        box.width = windowWidth;
        box.height = std::max(1, static_cast<int>(std::lround(double(windowWidth) * gameHeight / gameWidth)));
    } else {
        box.height = windowHeight;
        box.width = std::max(1, static_cast<int>(std::lround(double(windowHeight) * gameWidth / gameHeight)));
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

bool Letterbox::ToGame(double wx, double wy, int gameWidth, int gameHeight, float& gx, float& gy) const {
    if (width <= 0 || height <= 0) return false;
    double u = (wx - x) / width, v = (wy - y) / height;
    // Also written for points outside the box, where they lie beyond the game's range.
    gx = static_cast<float>(u * gameWidth);
    gy = static_cast<float>((1 - v) * gameHeight);
    return u >= 0 && u < 1 && v >= 0 && v < 1;
}

}  // namespace zelua::player
