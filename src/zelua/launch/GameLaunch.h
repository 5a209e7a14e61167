#pragma once
// The single entry of the framework: a component of the first scene whose start routine brings every
// other subsystem up in a fixed order. The timing log lives here too; the bundle manager and the
// update flow use it. The routine itself is built with the subsystems it starts (launch/sequence).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "vanto/core/Object.h"

namespace vanto {
class GameObjectTemplate;
}

class GameLaunch : public vanto::Behaviour {
public:
    // Logs "trw;LogTakeTime;Tag={0};Milliseconds={1}" with the milliseconds since the previous mark,
    // makes now the new mark, and returns those milliseconds.
    static double LogTakeTime(const std::string& Tag);
    // Sets the mark to now (the launch does this right before its first timed step).
    static void ResetStartTime();

    static inline const std::string launchPrefabPath = "Prefabs/SceneLaunch/Launch.prefab";
    static inline const std::string noticeTipPrefabPath = "Prefabs/CommonView/NoticeTip.prefab";

    // The hot update attaches its component to the launch screen through this hook and starts its check
    // routine through the second one; without them the launch only logs "StartCheckUpdate".
    using UpdaterFactory = std::function<vanto::Behaviour*(vanto::GameObject* launchScreen)>;
    using UpdaterStarter = std::function<void(vanto::Behaviour* updater)>;
    static inline UpdaterFactory AttachUpdater;
    static inline UpdaterStarter StartUpdater;

    std::shared_ptr<vanto::GameObjectTemplate> launchPrefab;
    std::shared_ptr<vanto::GameObjectTemplate> noticeTipPrefab;
    vanto::Handle<vanto::Behaviour> m_AssetbundleUpdater;

    vanto::Routine StartGame();
    vanto::Routine InitChannel();
    vanto::Routine InitAppVersion();
    vanto::Routine InitResVersion();
    vanto::Routine InitLaunchPrefab();
    vanto::Routine InitNoticeTipPrefab();
    std::string CheckNeedChangeChannel(std::string channelName);
    vanto::GameObject* InstantiateGameObject(const vanto::GameObjectTemplate& prefab);

    // The launch sequence; started by the engine when the component starts.
    vanto::Routine LaunchRoutine();

protected:
    void Start() override;

private:
    // Elapsed times come from a steady clock, so a change of the wall clock cannot make them negative.
    static inline std::chrono::steady_clock::time_point m_StartTime = std::chrono::steady_clock::now();
};
