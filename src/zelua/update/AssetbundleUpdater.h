#pragma once
// The hot update: one component on the launch screen that learns the installed and published versions,
// then replaces the package, updates the resource bundles (and restarts Lua on them), or goes straight
// on, and finally hands over to the game's main script. It also drives the launch screen's widgets.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vanto/core/Object.h"

namespace vanto {
class GameObject;
namespace ui {
class Text;
class Image;
class Slider;
}  // namespace ui
}  // namespace vanto

namespace AssetBundles {
class Manifest;
class ResourceWebRequester;
}  // namespace AssetBundles

class AssetbundleUpdater : public vanto::Behaviour {
  public:
    static inline int MAX_DOWNLOAD_NUM = 5;
    static inline int UPDATE_SIZE_LIMIT = 1;
    static inline const std::string APK_FILE_PATH = "/zeluaframework_{0}_{1}.apk";
    // The signature the publisher writes beside the manifest bundle when it signs it.
    static constexpr const char* kManifestSignatureName = "AssetBundles.sig";

    // Update flow.
    vanto::Routine CheckUpdateOrDownloadGame();
    void StartCheckUpdate();
    vanto::Routine InitSDK();
    vanto::Routine CheckGameUpdate(bool isInternal);
    vanto::Routine UpdateFinish();
    vanto::Routine StartGame();
    void UpdateEnd();

    // Versions and the URL list.
    vanto::Routine CheckCanHotupdate();
    vanto::Routine InitLocalVersion();
    vanto::Routine GetUrlListAndCheckUpdate(bool isInternalVersion);
    vanto::Routine OutnetGetUrlList();
    vanto::Routine InternalGetUrlList();
    vanto::Routine DownloadLocalServerAppVersion();
    vanto::Routine DownloadLocalServerResVersion();
    // The URL list: the text of each of its values by key (any JSON value counts, in its text form).
    struct UrlList {
        std::map<std::string, std::string> texts;
    };
    // What a URL list sets besides the package and resource addresses; a field is empty where the list
    // leaves its target as it is.
    struct UrlListSettings {
        // Taken whenever the key is present, even with an empty value.
        std::optional<std::string> serverListUrl, loginUrl, reportErrorUrl;
        // Taken when present and non-empty.
        std::optional<std::string> serverAppVersion, serverResVersion, noticeVersion, noticeUrl;
    };
    // The package and resource addresses under a channel's two keys, each when present and non-empty.
    struct ApkAndResInfo {
        std::optional<std::string> appDownloadUrl, serverResourceUrl;
    };
    // The URL list of an answer body; nothing when the body is not a JSON object.
    static std::optional<UrlList> ParseUrlList(const std::string& body);
    static UrlListSettings SettingsOf(const UrlList& urlList);
    // The package and resource keys of update channel `sChanneUpdateName` for a device on the whitelist
    // or off it.
    static std::pair<std::string, std::string> ApkAndResKeysOf(const std::string& sChanneUpdateName,
                                                               bool bWhiteList);
    static ApkAndResInfo ApkAndResInfoOf(const UrlList& urlList, const std::string& sApkKey,
                                         const std::string& sResKey);
    void GetApkAndResInfoByType(const UrlList& urlList);
    void GetApkAndResInfo(const UrlList& urlList, const std::string& sApkKey, const std::string& sResKey);
    // The whitelist answer: the text of "nCanHotupdate" when the body is a JSON object holding it; the
    // device is on the whitelist when that text is "1".
    struct WhitelistAnswer {
        std::optional<std::string> value;
        bool whitelisted() const { return value == "1"; }
    };
    static WhitelistAnswer ReadWhitelistAnswer(const std::string& body);

    // Manifest comparison and downloads.
    vanto::Routine CheckIfNeededUpdate(bool isInternal);
    vanto::Routine DownloadHostManifest(std::string downloadManifestUrl, bool isInternal);
    vanto::Routine GetDownloadAssetBundlesSize();
    static bool ShowUpdatePrompt(int downloadSize);
    static std::string KBSizeToString(int kbSize);
    // The download size in KB of `bundles` by the size list's lines "name,KB" (lines that do not parse
    // are logged and count 0).
    static int DownloadSizeOf(const std::string& sizeList, const std::vector<std::string>& bundles);
    vanto::Routine StartUpdate();
    // Takes off `needDownloadList` the bundles whose stored file already is the publisher's (a run cut
    // short before its commit stored them): they are not fetched again.
    void DropBundlesAlreadyStored();

    // Package road.
    vanto::Routine DownloadGame();
    void DownloadGameForAndroid();
    void DownloadGameSuccess();
    void DownloadGameFail();
    void DownInstallGameFail();
    vanto::Routine TapTapUpdateGame();

    // Screen.
    vanto::Transform* FindTransformByPath(const std::string& sPath) const;
    void SetRootActive(bool bActive);
    void SetVersionNumber(const std::string& sVersionNumber);
    void SetUpdateTip(const std::string& sTip);
    void SetUpdateNum(const std::string& sNum);
    void SetSliderNormalizedValue(float nValue);
    void SetTip2(const std::string& sVer);
    std::string GetLanguageText(int nId) const;
    void SetImage();
    void onAIHelp();

    // Versions and decisions.
    std::string clientAppVersion, serverAppVersion, clientResVersion, serverResVersion;
    bool needDownloadGame = false;
    bool needUpdateGame = false;
    bool m_bWhiteListUpdate = false;
    std::string resVersionPath, noticeVersionPath;

    // Download state.
    std::shared_ptr<AssetBundles::Manifest> localManifest;
    std::shared_ptr<AssetBundles::Manifest> hostManifest;
    std::vector<std::string> needDownloadList;
    std::vector<std::shared_ptr<AssetBundles::ResourceWebRequester>> downloadingRequest;
    int downloadSize = 0;
    int totalDownloadCount = 0;
    int finishedDownloadCount = 0;
    bool isDownloading = false;
    bool hasError = false;
    double timeStamp = 0;
    // Why the last download pass failed, while its notice waits for the player (empty otherwise).
    std::string failureReason;

    // Screen: node paths, widgets and the updater texts.
    static inline const std::string sRootPath = "_Root";
    static inline const std::string sVersionNumberPath = "_Root/_Top/_Text_VersionNumber";
    static inline const std::string sUpdateNumPath = "_Root/_Text_UpdateNum";
    static inline const std::string sUpdateTipPath = "_Root/_Text_UpdateTip";
    static inline const std::string sSliderPath = "_Root/_Slider_UpdatePro";
    static inline const std::string sBgPath = "Bg";
    static inline const std::string sLogoPath = "_Root/Image_Logo";
    static inline const std::string sSliderBgPath = "_Root/_Slider_UpdatePro/Background";
    static inline const std::string sSliderFillPath = "_Root/_Slider_UpdatePro/Fill Area/Fill";
    static inline const std::string sTip2Path = "_Root/Low/Text_Tip2";
    static inline const std::string sLowPath = "_Root/Low";
    static inline const std::string sAIHelpPath = "_Root/AIHelp/_Button_CustomerService";
    static inline const std::string sLanguagePath = "_Root/Language/Language";
    static constexpr int nMaxId = 12;

    vanto::Handle<vanto::GameObject> m_Root, m_Low;
    vanto::Handle<vanto::ui::Text> m_oVersionNumber, m_oUpdateNum, m_oUpdateTip, m_Tip2;
    vanto::Handle<vanto::ui::Slider> m_oSlider;
    vanto::Handle<vanto::ui::Image> m_oBg, m_Logo, m_oSliderBg, m_oSliderFill;
    std::map<int, std::string> tLanguage;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The one-button network error tip, answered before the caller goes on.
    vanto::Routine ShowNetworkErrorTip();
    vanto::Routine DownloadServerVersionFile(const char* fileName, std::string& version);
    void ShowInstalledTip(bool quitOnClick);
    // Verifies and stores one downloaded bundle; the reason it was refused otherwise.
    std::optional<std::string> StoreBundle(const AssetBundles::ResourceWebRequester& request);
    void FailDownload(const std::string& name, const std::string& url, const std::string& error);
    // Flushes every bundle stored since the last commit to disk (off the main thread) before the commit
    // writes the manifest that names them.
    vanto::Routine FlushStoredBundles();
    std::vector<std::string> storedBundles_;
};
