#pragma once

namespace zelua::player {

// Where the game's screen lies in a window, in window pixels: scaled to fit, aspect kept, centred.
struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;
    static Letterbox Fit(int gameWidth, int gameHeight, int windowWidth, int windowHeight);
    // A window pixel in game-screen pixels with y up from the bottom (the event system's space);
    // false when the point lies outside the game's screen.
    bool ToGame(double windowX, double windowY, int gameWidth, int gameHeight, float& gx, float& gy) const;
};

}  // namespace zelua::player
