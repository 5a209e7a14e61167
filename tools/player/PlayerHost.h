#pragma once
#include "player/PlayerOptions.h"

namespace zelua::player {

// What RunPlayer returns when the game asked to be started again with the same arguments.
constexpr int kRestartExitCode = -1;

// Sets the engine up on the given directories and runs it; returns the process exit code.
int RunPlayer(const PlayerOptions& options);

}  // namespace zelua::player
