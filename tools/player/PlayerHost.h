#pragma once
#include "player/PlayerOptions.h"

namespace zelua::player {

// Sets the engine up on the given directories and runs it; returns the process exit code.
int RunPlayer(const PlayerOptions& options);

}  // namespace zelua::player
