#pragma once
// The single entry of the framework: a component of the first scene whose start routine brings every
// other subsystem up in a fixed order, the hot update last. Its timing log is the logger's
// (Logger::LogTakeTime); scripts still reach it as GameLaunch.LogTakeTime.
#include <memory>
#include <string>

#include "vanto/core/Object.h"

namespace vanto {
class GameObjectTemplate;
}

namespace zelua::launch {

class GameLaunch : public vanto::Behaviour {
public:
    static inline const std::string launchPrefabPath = "Prefabs/SceneLaunch/Launch.prefab";
    static inline const std::string noticeTipPrefabPath = "Prefabs/CommonView/NoticeTip.prefab";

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
};

}  // namespace zelua::launch
