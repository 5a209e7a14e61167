#pragma once
// The installed and published versions, the whitelist query and the server URL list, and the two
// decisions drawn from them: replace the package, update the resources.
#include <string>
#include <utility>

#include "vanto/core/Routine.h"
#include "zelua/update/UpdateLists.h"
#include "zelua/update/UpdateState.h"

namespace zelua::update {

class VersionCheck {
  public:
    VersionCheck(UpdateState& state, NetworkErrorTip showNetworkErrorTip)
        : state_(state), showNetworkErrorTip_(std::move(showNetworkErrorTip)) {}

    void Start();
    vanto::Routine CheckCanHotupdate();
    vanto::Routine InitLocalVersion();
    vanto::Routine GetUrlListAndCheckUpdate(bool isInternalVersion);
    vanto::Routine OutnetGetUrlList();
    vanto::Routine InternalGetUrlList();
    vanto::Routine DownloadLocalServerAppVersion();
    vanto::Routine DownloadLocalServerResVersion();
    void GetApkAndResInfoByType(const UrlList& urlList);
    void GetApkAndResInfo(const UrlList& urlList, const std::string& sApkKey, const std::string& sResKey);

    bool needDownloadGame() const { return needDownloadGame_; }
    bool needUpdateGame() const { return needUpdateGame_; }
    bool whiteListUpdate() const { return whiteListUpdate_; }
    const std::string& noticeVersionPath() const { return noticeVersionPath_; }

  private:
    vanto::Routine DownloadServerVersionFile(const char* fileName, std::string& version);
    // Takes a staged release instead of the full one when this device is in its share; never a release
    // this device refused after it failed on trial.
    vanto::Routine ChooseRelease();
    void ReportRollback();

    UpdateState& state_;
    NetworkErrorTip showNetworkErrorTip_;
    bool needDownloadGame_ = false;
    bool needUpdateGame_ = false;
    bool whiteListUpdate_ = false;
    std::string noticeVersionPath_;
};

}  // namespace zelua::update
