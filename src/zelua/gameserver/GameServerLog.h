#pragma once
// Log lines of the game-server connection from whichever thread: written at once on the main thread,
// handed to the main thread from socket and timer threads (no engine-log handler runs off the main thread).
#include <string>

namespace zelua::gameserver::gameserver_log {

void Info(const std::string& line);
void Error(const std::string& line);
// The standard output, as the connection reports failed connects.
void Console(const std::string& line);

}  // namespace zelua::gameserver::gameserver_log
