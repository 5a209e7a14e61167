// The application package road: download and install through the channel, with retries.
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

using zelua::config::URLSetting;

namespace zelua::update {

using GameChannel::ChannelManager;
using zelua::log::Logger;
using K = LaunchTextKeys;

// Waits for the player's consent where the connection calls for it, then hands over to
// DownloadGameForAndroid. The tip has one button, so the player can only agree. The routine does
// not wait for the download's outcome, which comes through the callbacks given to the channel.
vanto::Routine AssetbundleUpdater::DownloadGame() {
    // The test is for "not on a local network", so a device with no connection at all gets the
    // mobile data tip too.
    if (vanto::Application::internetReachability() != vanto::NetworkReachability::ReachableViaLocalAreaNetwork) {
        NoticeTip* tip = NoticeTip::Instance();
        tip->ShowOneButtonTip(LaunchText(K::kGameDownloadTitle, "游戏下载"),
                              LaunchText(K::kMobileDataWarning, "当前为非Wifi网络环境，下载需要消耗手机流量，继续下载？"),
                              LaunchText(K::kOk, "确定"), nullptr);
        co_await tip->WaitForResponse();
    }
    DownloadGameForAndroid();
}

// Also the retry entry of DownloadGameFail, which is why the slider goes back to zero here:
// progress of a failed attempt must not stay on the screen.
void AssetbundleUpdater::DownloadGameForAndroid() {
    screen_.SetSliderNormalizedValue(0);
    screen_.ShowSlider();
    screen_.SetUpdateTip("正在下载游戏...");
    ChannelManager* channel = ChannelManager::instance();
    // The name depends on the channel and the server's version, so serverAppVersion has to be
    // filled in before this runs; a retry for the same version asks for the same name.
    const std::string saveName = vanto::text::Fmt(APK_FILE_PATH, channel->channelName(), state_.serverAppVersion);
    Logger::Log("Download game : {0}", saveName);
    // The callbacks hold a handle instead of `this`: one that comes after the component is gone
    // gets null from it and does nothing.
    vanto::Handle<AssetbundleUpdater> self(this);
    try {
        channel->StartDownloadGame(
            URLSetting::APP_DOWNLOAD_URL().value_or(""),
            [self] {
                if (auto* me = self.get()) me->DownloadGameSuccess();
            },
            [self] {
                if (auto* me = self.get()) me->DownloadGameFail();
            },
            [self](std::int32_t percent) {
                // Whole percents become the slider's 0..1 fraction: 45 gives 0.45.
                if (auto* me = self.get())
                    me->screen_.SetSliderNormalizedValue(static_cast<float>(percent) / 100.0f);
            },
            saveName);
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        // A throw while starting takes the same way as the failure callback, so the player still
        // gets the retry tip.
        DownloadGameFail();
    }
}

void AssetbundleUpdater::ShowInstalledTip(bool quitOnClick) {
    NoticeTip::Instance()->ShowOneButtonTip(LaunchText(K::kInstalledTitle, "安装完毕"), LaunchText(K::kInstalledRestart, "安装完毕,请重启游戏"),
                                          LaunchText(K::kConfirm, "确认"), [quitOnClick] {
        if (quitOnClick) AssetBundles::AssetBundleManager::Instance()->QuitApp(0);
    });
}

void AssetbundleUpdater::DownloadGameSuccess() {
    vanto::Handle<AssetbundleUpdater> self(this);
    NoticeTip::Instance()->ShowOneButtonTip(LaunchText(K::kDownloadedTitle, "下载完毕"), LaunchText(K::kDownloadedInstall, "游戏下载完毕，确认安装？"),
                                          LaunchText(K::kInstall, "安装"), [self] {
        // The installation runs through the channel's singleton, so it starts even if the
        // component is gone by the click; only the tips about its result need the component.
        ChannelManager::instance()->InstallGame(
            [self] {
                if (auto* me = self.get()) me->ShowInstalledTip(true);
            },
            [self] {
                if (auto* me = self.get()) me->DownInstallGameFail();
            });
    });
}

void AssetbundleUpdater::DownloadGameFail() {
    vanto::Handle<AssetbundleUpdater> self(this);
    NoticeTip::Instance()->ShowOneButtonTip(LaunchText(K::kDownloadFailedTitle, "下载失败"), LaunchText(K::kDownloadFailed, "游戏下载失败！"),
                                          GetLanguageText(9), [self] {
        // Retries without a limit, one attempt for each press, and skips the mobile data question
        // of DownloadGame.
        if (auto* me = self.get()) me->DownloadGameForAndroid();
    });
}

// Repeats only the installation, not the download. A further failure comes back here, so the
// player can go on trying.
void AssetbundleUpdater::DownInstallGameFail() {
    vanto::Handle<AssetbundleUpdater> self(this);
    NoticeTip::Instance()->ShowOneButtonTip(LaunchText(K::kInstallFailedTitle, "安装失败"), LaunchText(K::kInstallFailed, "游戏安装失败！"),
                                          GetLanguageText(9), [self] {
        // A package installed on a later attempt still needs the restart the first attempt asks for.
        ChannelManager::instance()->InstallGame(
            [self] {
                if (auto* me = self.get()) me->ShowInstalledTip(true);
            },
            [self] {
                if (auto* me = self.get()) me->DownInstallGameFail();
            });
    });
}

vanto::Routine AssetbundleUpdater::TapTapUpdateGame() {
    // Nothing here is awaited; the closing co_return is what makes the function a coroutine.
    App::GameSDKTool::V2URAVozavur::instance()->ForcedUpdateJump();
    GameChannel::AndroidSDKHelper::FuncCall("TapTapUpdateGame", {});
    co_return;
}

}  // namespace zelua::update
