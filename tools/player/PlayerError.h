#pragma once
// What ends a run of zelua-player before or instead of the game: the message main prints on standard
// error ("zelua-player: <message>") and the exit status it ends with.
#include <stdexcept>
#include <string>

namespace zelua::player {

class PlayerError : public std::runtime_error {
  public:
    PlayerError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

  private:
    int exitCode_;
};

// A command line the player cannot run: told with the usage, exit status 2.
class PlayerUsageError : public PlayerError {
  public:
    explicit PlayerUsageError(const std::string& message) : PlayerError(2, message) {}
};

}  // namespace zelua::player
