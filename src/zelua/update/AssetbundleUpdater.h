#pragma once
// The hot update: one component on the launch screen that learns the installed and published versions,
// then replaces the package, updates the resource bundles (and restarts Lua on them), or goes straight
// on, and finally hands over to the game's main script. It drives the launch screen and the download
// queue; the version check, the bundle download pass and the package download are its parts, each
// handed the state it shares with the flow (held here).
#include <memory>
#include <string>
#include <vector>

#include "vanto/core/Object.h"
#include "zelua/update/BundleDownloadPass.h"
#include "zelua/update/DownloadQueue.h"
#include "zelua/update/PackageDownload.h"
#include "zelua/update/UpdateLists.h"
#include "zelua/update/UpdaterScreen.h"
#include "zelua/update/UpdateState.h"
#include "zelua/update/VersionCheck.h"

namespace zelua::update {

class AssetbundleUpdater : public vanto::Behaviour {
  public:
    static inline int MAX_DOWNLOAD_NUM = 5;
    static inline int UPDATE_SIZE_LIMIT = 1;
    // The prompt's text for a manifest whose signature is missing or wrong (not a network fault).
    static constexpr const char* kSignatureFailureText =
        "更新清单的签名缺失或不符，无法确认更新来自发布者（这不是网络问题）";
    static inline const std::string& APK_FILE_PATH = PackageDownload::APK_FILE_PATH;
    // The signature the publisher writes beside the manifest bundle when it signs it.
    static constexpr const char* kManifestSignatureName = BundleDownloadPass::kManifestSignatureName;

    // Update flow.
    vanto::Routine CheckUpdateOrDownloadGame();
    void StartCheckUpdate();
    vanto::Routine InitSDK();
    vanto::Routine CheckGameUpdate(bool isInternal);
    vanto::Routine UpdateFinish();
    vanto::Routine StartGame();
    void UpdateEnd();

    // Versions and the URL list.
    vanto::Routine CheckCanHotupdate() { return versions_.CheckCanHotupdate(); }
    vanto::Routine InitLocalVersion() { return versions_.InitLocalVersion(); }
    vanto::Routine GetUrlListAndCheckUpdate(bool isInternalVersion) {
        return versions_.GetUrlListAndCheckUpdate(isInternalVersion);
    }
    vanto::Routine OutnetGetUrlList() { return versions_.OutnetGetUrlList(); }
    vanto::Routine InternalGetUrlList() { return versions_.InternalGetUrlList(); }
    vanto::Routine DownloadLocalServerAppVersion() { return versions_.DownloadLocalServerAppVersion(); }
    vanto::Routine DownloadLocalServerResVersion() { return versions_.DownloadLocalServerResVersion(); }
    void GetApkAndResInfoByType(const zelua::update::UrlList& urlList) { versions_.GetApkAndResInfoByType(urlList); }
    void GetApkAndResInfo(const zelua::update::UrlList& urlList, const std::string& sApkKey,
                          const std::string& sResKey) {
        versions_.GetApkAndResInfo(urlList, sApkKey, sResKey);
    }

    // Manifest comparison and downloads.
    vanto::Routine CheckIfNeededUpdate(bool isInternal) { return bundles_.CheckIfNeededUpdate(isInternal); }
    vanto::Routine DownloadHostManifest(std::string downloadManifestUrl, bool isInternal) {
        return bundles_.DownloadHostManifest(std::move(downloadManifestUrl), isInternal);
    }
    vanto::Routine GetDownloadAssetBundlesSize() { return bundles_.GetDownloadAssetBundlesSize(); }
    vanto::Routine FetchPatchIndex() { return bundles_.FetchPatchIndex(); }
    // Of the bundles to fetch, those the device can patch from what it holds.
    void ChoosePatches() { bundles_.ChoosePatches(); }
    static bool ShowUpdatePrompt(int downloadSize);
    vanto::Routine StartUpdate() { return bundles_.StartUpdate(); }

    // Package road.
    vanto::Routine DownloadGame() { return package_.DownloadGame(); }
    void DownloadGameForAndroid() { package_.DownloadGameForAndroid(); }
    void DownloadGameSuccess() { package_.DownloadGameSuccess(); }
    void DownloadGameFail() { package_.DownloadGameFail(); }
    void DownInstallGameFail() { package_.DownInstallGameFail(); }
    vanto::Routine TapTapUpdateGame() { return package_.TapTapUpdateGame(); }

    // The launch screen this component drives; scripts reach its operations through this class.
    zelua::update::UpdaterScreen& screen() { return screen_; }
    const zelua::update::UpdaterScreen& screen() const { return screen_; }
    // Why the last download pass failed, while its notice waits for the player (empty otherwise).
    const std::string& failureReason() const { return downloads_.failureReason(); }

    // The component's state at one moment, as tests read it.
    struct Snapshot {
        std::string clientAppVersion, serverAppVersion, clientResVersion, serverResVersion;
        bool needDownloadGame = false;
        bool needUpdateGame = false;
        bool whiteListUpdate = false;
        std::string resVersionPath, noticeVersionPath;
        double timeStamp = 0;
        std::vector<std::string> needDownloadList;
        int downloadSize = 0;
        int inFlight = 0;
        int totalDownloadCount = 0;
        int finishedDownloadCount = 0;
        bool isDownloading = false;
        bool hasError = false;
        std::string failureReason;
        zelua::update::UpdaterScreen::Widgets screen;
    };
    Snapshot TakeSnapshot() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // Records a failed download for a test that has no server to fail one.
    friend struct AssetbundleUpdaterTestAccess;

    // The tip of a failed step of the update check, answered before the caller goes on: the network
    // error text with the reason, or, for a manifest whose signature is missing or wrong, that. After
    // as many failures as the settings' startInstalledAfterFailures, when the installed resources are
    // complete and nothing forces the update, it also offers to start with them (state_.startInstalled).
    vanto::Routine ShowNetworkErrorTip(std::string reason = "", bool signature = false);
    // That tip, for the steps the updater hands it to.
    NetworkErrorTip StepErrorTip() {
        return [this](std::string reason, bool signature) { return ShowNetworkErrorTip(std::move(reason), signature); };
    }
    // Every bundle of the installed manifest is there, and the ones an interrupted update left in the
    // writable data are of the installed version.
    bool InstalledResourcesComplete() const;
    std::string GetLanguageText(int nId) const { return screen_.GetLanguageText(nId); }
    std::string LaunchText(int32_t key, const std::string& fallback) const { return screen_.LaunchText(key, fallback); }

    UpdateState state_;
    VersionCheck versions_{state_, StepErrorTip()};
    std::string resVersionPath;

    int failedChecks_ = 0;
    zelua::update::DownloadQueue downloads_;
    zelua::update::UpdaterScreen screen_;
    BundleDownloadPass bundles_{state_, downloads_, screen_, StepErrorTip()};
    PackageDownload package_{*this, state_, screen_};
};

}  // namespace zelua::update
