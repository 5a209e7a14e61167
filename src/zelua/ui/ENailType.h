#pragma once

namespace zelua::ui {
// Screw colours of the screw puzzle.

enum class ENailType {
    None = 0,
    Red = 1,
    Yellow = 2,
    SkyBlue = 3,
    Green = 4,
    Purple = 5,
    Orange = 6,
    Pink = 7,
    Gray = 8,
    Brown = 9,
    DarkBlue = 10,
};

}  // namespace zelua::ui
