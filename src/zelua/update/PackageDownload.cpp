/*
 * Takes the player through fetching and installing a new application package, one prompt at a
 * time. A download started through the channel ends in the success prompt, whose button starts the
 * install, or in the failure prompt, whose button downloads again; a failed install offers another
 * install. Control passes between these steps through callbacks that may arrive late, so each one
 * that uses this object first checks a handle to the owner.
 */
#include "zelua/update/PackageDownload.h"

#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Behaviour.h"
#include "vanto/ui/Controls.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/update/LaunchTexts.h"
#include "zelua/update/NoticeTip.h"
#include "zelua/update/UpdaterScreen.h"

using zelua::config::URLSetting;

namespace zelua::update {

using GameChannel::ChannelManager;
using zelua::log::Logger;
using K = LaunchTextKeys;

// The handle is a copy inside the closure, so testing it reads nothing of this object. `this` is
// used only after the test, because the object may be gone together with its owner.
std::function<void()> PackageDownload::WhileOwnerLives(void (PackageDownload::*step)()) {
    return [alive = vanto::Handle<vanto::Behaviour>(&owner_), this, step] {
        if (alive) (this->*step)();
    };
}

vanto::Routine PackageDownload::DownloadGame() {
    // Any state other than a local network gets the traffic warning. The prompt has one button and
    // no callback, so it holds the download back until it is pressed but gives no way to decline.
    if (vanto::Application::internetReachability() != vanto::NetworkReachability::ReachableViaLocalAreaNetwork) {
        NoticeTip* tip = NoticeTip::Instance();
        tip->ShowOneButtonTip(screen_.LaunchText(K::kGameDownloadTitle, "游戏下载"),
                              screen_.LaunchText(K::kMobileDataWarning, "当前为非Wifi网络环境，下载需要消耗手机流量，继续下载？"),
                              screen_.LaunchText(K::kOk, "确定"), nullptr);
        co_await tip->WaitForResponse();
    }
    // Only starts the download. The outcome arrives through the callbacks, so the end of this
    // routine says nothing about success.
    DownloadGameForAndroid();
}

// Also the action of the retry button, which is why the slider and the tip are set back here on
// each attempt.
void PackageDownload::DownloadGameForAndroid() {
    screen_.SetSliderNormalizedValue(0);
    screen_.ShowSlider();
    screen_.SetUpdateTip("正在下载游戏...");
    ChannelManager* channel = ChannelManager::instance();
    // For channel "demo" and version "1.2.0" the name is "/zeluaframework_demo_1.2.0.apk".
    const std::string saveName = vanto::text::Fmt(APK_FILE_PATH, channel->channelName(), state_.serverAppVersion);
    Logger::Log("Download game : {0}", saveName);
    try {
        channel->StartDownloadGame(
            URLSetting::APP_DOWNLOAD_URL().value_or(""), WhileOwnerLives(&PackageDownload::DownloadGameSuccess),
            WhileOwnerLives(&PackageDownload::DownloadGameFail),
            [alive = vanto::Handle<vanto::Behaviour>(&owner_), this](std::int32_t percent) {
                // The channel reports whole percent and the slider takes a share: 45 becomes 0.45.
                if (alive) screen_.SetSliderNormalizedValue(static_cast<float>(percent) / 100.0f);
            },
            saveName);
    } catch (const std::exception& e) {
        // A channel that throws ends in the same prompt as one that reports failure, so the player
        // still gets the retry button.
        Logger::LogError(e.what());
        DownloadGameFail();
    }
}

void PackageDownload::ShowInstalledTip(bool quitOnClick) {
    NoticeTip::Instance()->ShowOneButtonTip(screen_.LaunchText(K::kInstalledTitle, "安装完毕"),
                                            screen_.LaunchText(K::kInstalledRestart, "安装完毕,请重启游戏"),
                                            screen_.LaunchText(K::kConfirm, "确认"), [quitOnClick] {
        // Captures the flag alone, so the click works even when the owner is gone by then.
        if (quitOnClick) AssetBundles::AssetBundleManager::Instance()->QuitApp(0);
    });
}

// `self` is handed on without being dereferenced; only the two callbacks use it, each after
// testing `alive`. With the owner gone the install is still started, but its result is dropped.
void PackageDownload::InstallGame(PackageDownload* self, const vanto::Handle<vanto::Behaviour>& alive) {
    ChannelManager::instance()->InstallGame(
        [self, alive] {
            if (alive) self->ShowInstalledTip(true);
        },
        [self, alive] {
            if (alive) self->DownInstallGameFail();
        });
}

void PackageDownload::DownloadGameSuccess() {
    NoticeTip::Instance()->ShowOneButtonTip(screen_.LaunchText(K::kDownloadedTitle, "下载完毕"),
                                            screen_.LaunchText(K::kDownloadedInstall, "游戏下载完毕，确认安装？"),
                                            screen_.LaunchText(K::kInstall, "安装"),
                                            [self = this, alive = vanto::Handle<vanto::Behaviour>(&owner_)] {
        InstallGame(self, alive);
    });
}

// The retry goes straight to DownloadGameForAndroid, so the network warning of DownloadGame is not
// shown again. The number of attempts is not limited.
void PackageDownload::DownloadGameFail() {
    NoticeTip::Instance()->ShowOneButtonTip(screen_.LaunchText(K::kDownloadFailedTitle, "下载失败"),
                                            screen_.LaunchText(K::kDownloadFailed, "游戏下载失败！"),
                                            screen_.GetLanguageText(9),
                                            WhileOwnerLives(&PackageDownload::DownloadGameForAndroid));
}

// Retries the install alone, without starting the download again as DownloadGameFail does.
void PackageDownload::DownInstallGameFail() {
    NoticeTip::Instance()->ShowOneButtonTip(screen_.LaunchText(K::kInstallFailedTitle, "安装失败"),
                                            screen_.LaunchText(K::kInstallFailed, "游戏安装失败！"),
                                            screen_.GetLanguageText(9),
                                            // A package installed on a later attempt still needs the restart
                                            // the first attempt asks for.
                                            [self = this, alive = vanto::Handle<vanto::Behaviour>(&owner_)] {
        InstallGame(self, alive);
    });
}

// Makes both calls without waiting for anything. The co_return is what turns the function into a
// coroutine, so it can be run the same way as DownloadGame.
vanto::Routine PackageDownload::TapTapUpdateGame() {
    App::GameSDKTool::V2URAVozavur::instance()->ForcedUpdateJump();
    GameChannel::AndroidSDKHelper::FuncCall("TapTapUpdateGame", {});
    co_return;
}

}  // namespace zelua::update
