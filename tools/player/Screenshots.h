#pragma once
// --screenshot-every N DIR: a numbered screenshot at the end of every Nth frame.
#include <string>

#include "vanto/core/Object.h"

namespace zelua::player {

// Writes the rendered screen as PNG; false (with a message on standard error) when it cannot.
bool WriteScreenshot(const std::string& path);

class ScreenshotEvery : public vanto::Behaviour {
public:
    int every = 0;
    std::string dir;
    int written = 0;

protected:
    void LateUpdate() override;
};

}  // namespace zelua::player
