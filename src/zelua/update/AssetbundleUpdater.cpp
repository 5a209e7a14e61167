// The update flow and the launch screen.
#include "zelua/update/AssetbundleUpdater.h"

#include <chrono>

#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/BackgroundJob.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/CustomDataStructHelper.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/lua/ZeluaManager.h"
#include "zelua/update/NoticeTip.h"

using zelua::config::BuildUtils;
using zelua::config::CustomDataStructHelper;
using zelua::config::GameUtility;
using zelua::config::URLSetting;

namespace zelua::update {

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using zelua::log::Logger;
using zelua::lua::ZeluaManager;

// ---- the component ----

void AssetbundleUpdater::Awake() {
    // Start already writes to the screen, so it has to be attached in this earlier callback.
    screen_.Attach(this);
}

void AssetbundleUpdater::Start() {
    resVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::ResVersionFileName);
    noticeVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::NoticeVersionFileName);
    timeStamp = Logger::LogTakeTime("AssetbundleUpdater;Start");
    screen_.SetRootActive(true);
    screen_.SetUpdateNum("0%");
    screen_.SetUpdateTip(GetLanguageText(1));
}

// Gathers the updater's own fields, the download queue's counters and the screen's widgets into
// one value without changing any of them.
AssetbundleUpdater::Snapshot AssetbundleUpdater::TakeSnapshot() const {
    return {.clientAppVersion = clientAppVersion,
            .serverAppVersion = serverAppVersion,
            .clientResVersion = clientResVersion,
            .serverResVersion = serverResVersion,
            .needDownloadGame = needDownloadGame,
            .needUpdateGame = needUpdateGame,
            .whiteListUpdate = m_bWhiteListUpdate,
            .resVersionPath = resVersionPath,
            .noticeVersionPath = noticeVersionPath,
            .timeStamp = timeStamp,
            .needDownloadList = downloads_.pending(),
            .downloadSize = downloadSize,
            .inFlight = downloads_.inFlight(),
            .totalDownloadCount = downloads_.totalCount(),
            .finishedDownloadCount = downloads_.finishedCount(),
            .isDownloading = downloads_.downloading(),
            .hasError = downloads_.hasError(),
            .failureReason = downloads_.failureReason(),
            .screen = screen_.widgets()};
}

// ---- the flow ----

void AssetbundleUpdater::StartCheckUpdate() {
    // Returns without waiting for the flow, which goes on as a coroutine of this component.
    StartCoroutine(CheckUpdateOrDownloadGame());
}

vanto::Routine AssetbundleUpdater::InitSDK() {
    // Nothing to wait for; the co_return makes this a coroutine, so the flow can await it like its
    // other steps.
    co_return;
}

namespace {
// The framework's own words for what the launch template's texts do not cover.
constexpr const char* kStartInstalledOffer = "也可以先用已安装的资源开始游戏。";
constexpr const char* kStartInstalledButton = "开始游戏";
}  // namespace

bool AssetbundleUpdater::InstalledResourcesComplete() const {
    const auto& installed = AssetBundleManager::Instance()->curManifest();
    return installed && zelua::update::DownloadQueue::InstalledComplete(*installed);
}

vanto::Routine AssetbundleUpdater::ShowNetworkErrorTip(std::string reason, bool signature) {
    NoticeTip* tip = NoticeTip::Instance();
    std::string content = signature ? std::string(kSignatureFailureText) : GetLanguageText(8);
    if (!reason.empty()) content += "\n(" + reason + ")";
    ++failedChecks_;
    const int offerAfter = zelua::config::BuildSettings::Current().StartInstalledAfterFailures();
    // A package update or a must-update flag leaves no choice; nor do installed resources that are
    // incomplete or mixed with an interrupted update's.
    const bool forced = NSGameConfig::GameConfig::bMustUpdate() ||
                        BuildUtils::CheckIsNewVersion(clientAppVersion, serverAppVersion, false) >= 2;
    if (offerAfter > 0 && failedChecks_ >= offerAfter && !forced && InstalledResourcesComplete()) {
        vanto::Handle<AssetbundleUpdater> self(this);
        tip->ShowTwoButtonTip(GetLanguageText(7), content + "\n" + kStartInstalledOffer, GetLanguageText(9),
                              kStartInstalledButton, nullptr, [self] {
                                  if (auto* u = self.get()) u->startInstalled_ = true;
                              });
    } else {
        tip->ShowOneButtonTip(GetLanguageText(7), content, GetLanguageText(9), nullptr);
    }
    co_await tip->WaitForResponse();
    if (startInstalled_)
        Logger::Log("trw;StartInstalled;starting with the installed resources {0} after {1} failed update checks",
                    clientResVersion, failedChecks_);
}

vanto::Routine AssetbundleUpdater::CheckUpdateOrDownloadGame() {
    Logger::Log("trw;CheckUpdateOrDownloadGame;1");
    co_await CheckCanHotupdate();
    co_await InitLocalVersion();
    Logger::LogTakeTime("InitLocalVersion");
    co_await InitSDK();
    Logger::LogTakeTime("InitSDK");
    serverAppVersion = clientAppVersion;
    serverResVersion = clientResVersion;
    screen_.SetVersionNumber(GetLanguageText(3) + clientResVersion + "_" + clientAppVersion);
    const bool isInternal = GameChannel::ChannelManager::instance()->IsInternalVersion();
    Logger::Log("trw;is inter nal version : " + vanto::text::ToText(isInternal));
    co_await GetUrlListAndCheckUpdate(isInternal);

    if (needDownloadGame && !startInstalled_) {
        NoticeTip* tip = NoticeTip::Instance();
        using K = LaunchTextKeys;
        tip->ShowOneButtonTip(LaunchText(K::kGameDownloadTitle, "游戏下载"), LaunchText(K::kNewGameVersion, "需要下载新的游戏版本！"),
                              LaunchText(K::kOk, "确定"), nullptr);
        co_await tip->WaitForResponse();
        co_await DownloadGame();
        co_return;
    }
    if (needUpdateGame && !startInstalled_) {
        App::GameSDKTool::V2URAVozavur::instance()->GameUpdateBefore();
        co_await CheckGameUpdate(isInternal);
    }
    co_await StartGame();
}

vanto::Routine AssetbundleUpdater::CheckGameUpdate(bool isInternal) {
    using App::GameSDKTool::V2URAVozavur;
    Logger::Log("Resource download url : " + URLSetting::SERVER_RESOURCE_URL().value_or(""));
    co_await CheckIfNeededUpdate(isInternal);
    if (startInstalled_) co_return;
    Logger::LogTakeTime("CheckGameUpdate;CheckIfNeededUpdate");
    downloads_.DropEmptyNames();
    downloads_.DropAlreadyStored();
    if (downloads_.empty()) {
        Logger::Log("No resources to update...");
        co_await UpdateFinish();
        co_return;
    }

    co_await GetDownloadAssetBundlesSize();
    if (startInstalled_) co_return;
    Logger::LogTakeTime("CheckGameUpdate;GetDownloadAssetBundlesSize");
    if (ShowUpdatePrompt(downloadSize) || isInternal) {
        NoticeTip* tip = NoticeTip::Instance();
        const std::string content =
            vanto::text::ReplaceAll(GetLanguageText(6), "{0}", zelua::update::KBSizeToString(downloadSize));
        tip->ShowTwoButtonTip(GetLanguageText(5), content, GetLanguageText(11), GetLanguageText(12), nullptr,
                              [] { AssetBundleManager::Instance()->QuitApp(0); });
        co_await tip->WaitForResponse();
    }

    screen_.SetUpdateTip(GetLanguageText(4));
    screen_.SetSliderNormalizedValue(0);
    screen_.ShowSlider();
    downloads_.StartCounting();
    // Its durable copy of a large manifest takes frames' time.
    const auto prepare = vanto::BackgroundJob::Start(
        [installed = clientResVersion] { AssetBundles::ReleaseTrial::PrepareReplace(installed); });
    co_await prepare;
    Logger::Log(std::to_string(downloads_.totalCount()) + " resources to update...");
    auto* analytics = V2URAVozavur::instance();
    const std::string& installed = GameChannel::ChannelManager::instance()->resVersion();
    analytics->GameUpdate(installed, serverResVersion, V2URAVozavur::Clock::now());
    co_await StartUpdate();

    analytics->GameUnZip(GameChannel::ChannelManager::instance()->resVersion(), serverResVersion,
                         V2URAVozavur::Clock::now());
    Logger::LogTakeTime("CheckGameUpdate;StartUpdate");
    screen_.SetSliderNormalizedValue(1);
    co_await UpdateFinish();
    analytics->GameUnZipSuccess();
    Logger::LogTakeTime("CheckGameUpdate;UpdateFinish");

    const std::optional<std::string>& noticeUrl = URLSetting::NOTICE_URL();
    if (!noticeUrl || noticeUrl->empty()) co_return;
    std::shared_ptr<AssetBundles::ResourceWebRequester> request;
    try {
        request = AssetBundleManager::Instance()->DownloadWebResourceAsync(*noticeUrl + "?v" + vanto::text::ToText(timeStamp));
    } catch (const std::exception& e) {
        // A fetch of the same address still pending: the notice stays as it was, like any failed fetch.
        Logger::LogError(e.what());
        co_return;
    }
    co_await request;
    if (!request->error())
        GameUtility::SafeWriteAllText(AssetBundleUtility::GetPersistentDataPath(BuildUtils::UpdateNoticeFileName),
                                      request->text().value_or(""));
    request->Dispose();
}

vanto::Routine AssetbundleUpdater::UpdateFinish() {
    UpdateEnd();
    co_await downloads_.FlushStored();
    while (!downloads_.empty()) {
        // Bundles that may not have reached the disk: no commit names them; they are fetched again.
        co_await ShowDownloadFailedTip();
        downloads_.StartCounting();
        co_await StartUpdate();
        UpdateEnd();
        co_await downloads_.FlushStored();
    }
    // The manifest goes first: a crash between the two writes must not leave the new version standing
    // on the old manifest (the next launch then finds the difference again and repeats the update).
    // Writing a large manifest, looking over every stored bundle it lists and the durable writes of the
    // trial records and the version take many frames' time: they run beside the frames, in that order
    // (nothing loads or stores a bundle while the commit runs).
    auto saved = std::make_shared<bool>(true);
    const bool newRelease = serverResVersion != clientResVersion;
    const auto job = vanto::BackgroundJob::Start(
        [saved, manifest = hostManifest, newRelease, installed = clientResVersion, version = serverResVersion,
         versionPath = resVersionPath] {
            // The installed release stays within reach until the new one has proved itself.
            AssetBundles::ReleaseTrial::PrepareReplace(installed);
            *saved = !manifest || manifest->SaveToDiskCahce();
            if (!*saved) return;
            AssetBundles::StoredBundles::ClearToFetch();
            // What is stored now is held against the manifest just committed, as a start would.
            if (manifest && manifest->manifest) AssetBundles::StoredBundles::Check(*manifest->manifest, true);
            // On trial from the moment its version stands; a launch that has not got so far runs the old one.
            if (newRelease) AssetBundles::ReleaseTrial::RecordTrial(version);
            GameUtility::SafeWriteAllText(versionPath, version);
        });
    co_await job;
    if (*saved) {
        if (newRelease) AssetBundles::ReleaseTrial::ResetRun();
        clientResVersion = serverResVersion;
    } else {
        Logger::LogError("trw;UpdateFinish;manifest not saved, resource version kept at " + clientResVersion);
    }

    AssetBundleManager* mgr = AssetBundleManager::Instance();
    co_await mgr->Cleanup();
    co_await mgr->Initialize();
    ZeluaManager* lua = ZeluaManager::Instance();
    co_await lua->LoadScriptBundles();
    co_await vanto::WaitIfFrameSpent{};
    lua->Restart();
    lua->StartHotfix(false);
    Logger::Log("trw;UpdateFinish;更新结束");
}

vanto::Routine AssetbundleUpdater::StartGame() {
    // The game's main script starts here, which takes a good part of a frame.
    co_await vanto::WaitIfFrameSpent{vanto::kImmediateWorkSeconds / 2};
    Logger::Log("trw;StartGame;1");
    // Every bundle is in: what an earlier, interrupted update left half-fetched is of no further use.
    AssetBundles::ResourceWebRequester::DropPartialsExcept({});
    Logger::clientVerstion = clientAppVersion;
    GameChannel::ChannelManager::instance()->set_resVersion(clientResVersion);
    Logger::Log("trw;StartGame;clientAppVersion = {0},serverResVersion = {1}", clientAppVersion, serverResVersion);
    ZeluaManager::Instance()->StartGame(gameObject());
    Logger::Log("trw;StartGame;2");
    CustomDataStructHelper::Instance()->Startup();
    Logger::Log("trw;StartGame;3");
    NoticeTip::Instance()->DestroySelf();
    UpdateEnd();
    Logger::Log("trw;StartGame;4");
}

// Puts the screen in its finished state. It runs from UpdateFinish and again from StartGame, so a
// launch that had nothing to update ends at 100% too.
void AssetbundleUpdater::UpdateEnd() {
    screen_.SetUpdateTip(GetLanguageText(2));
    screen_.SetUpdateNum("100%");
    screen_.SetSliderNormalizedValue(1);
}

}  // namespace zelua::update
