#pragma once
// The application package road: download and install through the channel, with retries.
#include <functional>
#include <string>

#include "vanto/core/Handle.h"
#include "vanto/core/Routine.h"
#include "zelua/update/UpdateState.h"

namespace vanto {
class Behaviour;
}  // namespace vanto

namespace zelua::update {

class UpdaterScreen;

class PackageDownload {
  public:
    static inline const std::string APK_FILE_PATH = "/zeluaframework_{0}_{1}.apk";

    // `owner` is the component the channel's answers are for: they are dropped once it is destroyed.
    PackageDownload(vanto::Behaviour& owner, const UpdateState& state, UpdaterScreen& screen)
        : owner_(owner), state_(state), screen_(screen) {}

    vanto::Routine DownloadGame();
    void DownloadGameForAndroid();
    void DownloadGameSuccess();
    void DownloadGameFail();
    void DownInstallGameFail();
    vanto::Routine TapTapUpdateGame();

  private:
    void ShowInstalledTip(bool quitOnClick);
    // Installs the downloaded package: the restart tip on success, the retry tip on failure. Static, as
    // the button that asks for it may be clicked after the owner (and this object) is gone.
    static void InstallGame(PackageDownload* self, const vanto::Handle<vanto::Behaviour>& alive);
    // `step` on this object, run by a callback of the channel only while the owner lives.
    std::function<void()> WhileOwnerLives(void (PackageDownload::*step)());

    vanto::Behaviour& owner_;
    const UpdateState& state_;
    UpdaterScreen& screen_;
};

}  // namespace zelua::update
