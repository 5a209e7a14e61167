/*
 * Chooses the Logger call by the calling thread, so socket and timer threads go through the
 * main-thread variants; Console bypasses Logger and writes straight to stdout.
 */
#include "zelua/gameserver/GameServerLog.h"

#include <cstdio>

#include "vanto/core/Engine.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::gameserver::gameserver_log {

void Info(const std::string& line) {
    if (vanto::MainThread::IsMainThread())
        Logger::Log(line);
    else
        Logger::LogToMainThread(line);
}

void Error(const std::string& line) {
    if (vanto::MainThread::IsMainThread())
        Logger::LogError(line);
    else
        Logger::LogErrorToMainThread(line);
}

void Console(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed so the line shows at once even when stdout is a pipe or file.
    std::fflush(stdout);
}

}  // namespace zelua::gameserver::gameserver_log
