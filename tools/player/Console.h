#pragma once
// --console: Lua lines typed on the terminal run in the game's machine between frames (at the start of
// the next frame), and their results are printed: a REPL for the running game. An expression prints its
// values; a statement runs as it stands; an error prints its message and traceback.
#include <cstdio>
#include <string>

#include "vanto/core/Engine.h"

namespace zelua::player {

class LuaConsole : public vanto::EngineService {
public:
    explicit LuaConsole(int inputFd = 0, std::FILE* out = stdout) : fd_(inputFd), out_(out) {}
    void OnWebPhase() override;

    // Runs one line in the running machine and returns what the console prints for it.
    static std::string Evaluate(const std::string& line);

private:
    int fd_;
    std::FILE* out_;
    std::string pending_;
    bool closed_ = false;
};

}  // namespace zelua::player
