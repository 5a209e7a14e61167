#pragma once
// The single entry of the framework. This header carries the timing log that the bundle manager and
// the update flow share; the launch routine itself is built on the subsystems it starts.
#include <chrono>
#include <string>

#include "vanto/core/Object.h"

class GameLaunch : public vanto::Behaviour {
public:
    // Logs "trw;LogTakeTime;Tag={0};Milliseconds={1}" with the milliseconds since the previous mark,
    // makes now the new mark, and returns those milliseconds.
    static double LogTakeTime(const std::string& Tag);
    // Sets the mark to now (the launch does this right before its first timed step).
    static void ResetStartTime();

    static inline const std::string launchPrefabPath = "Prefabs/SceneLaunch/Launch.prefab";
    static inline const std::string noticeTipPrefabPath = "Prefabs/CommonView/NoticeTip.prefab";

private:
    // Elapsed times come from a steady clock, so a change of the wall clock cannot make them negative.
    static inline std::chrono::steady_clock::time_point m_StartTime = std::chrono::steady_clock::now();
};
