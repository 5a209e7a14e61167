/*
 * Times successive stages: LogTakeTime logs and returns the milliseconds since m_StartTime, then
 * restarts from the same reading, so no time falls between stages.
 */
#include "zelua/launch/GameLaunch.h"

#include "zelua/log/Logger.h"

using zelua::log::Logger;

double GameLaunch::LogTakeTime(const std::string& Tag) {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - m_StartTime).count();
    Logger::Log("trw;LogTakeTime;Tag={0};Milliseconds={1}", Tag, ms);
    m_StartTime = now;
    return ms;
}

void GameLaunch::ResetStartTime() { m_StartTime = std::chrono::steady_clock::now(); }
