#pragma once
// The player's desktop window and where the game's screen lies in it.
#include "player/Letterbox.h"
#include "player/PlayerWindow.h"
