/*
 * Works out which app and resource versions are installed and which are published, and sets the
 * two flags that say whether to replace the package or update the resources. Start has to run
 * before InitLocalVersion, which reads the file at the path Start sets, and InitLocalVersion
 * before GetUrlListAndCheckUpdate, which compares the client versions it stored. An internal build
 * takes its addresses from an asset file, any other from a URL list asked for over HTTP. Results
 * pass between the steps through the shared UpdateState, URLSetting and ChannelManager, so a later
 * step can replace what an earlier one wrote.
 */
#include "zelua/update/VersionCheck.h"

#include <memory>

#include "vanto/base/Result.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/DataUtils.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/log/ReportUpload.h"
#include "zelua/net/SimpleHttp.h"
#include "zelua/update/DownloadQueue.h"

using zelua::config::BuildUtils;
using zelua::config::DataUtils;
using zelua::config::GameUtility;
using zelua::config::URLSetting;

namespace zelua::update {

using AssetBundles::AssetBundleManager;
using GameChannel::ChannelManager;
using NSGameConfig::GameConfig;
using zelua::log::Logger;

namespace {

// A coroutine and its HTTP callback both hold this through a shared_ptr, so a late callback still
// has somewhere to write if the coroutine is gone. The callback sets done last, because the
// waiting loop reads the results as soon as it sees it.
struct HttpOutcome {
    bool done = false;
    std::string failure;  // why there is no URL list
    std::optional<zelua::update::UrlList> urlList;  // the body, when it parsed as a JSON object
};

// The callback's response body, or the failure text the log lines use.
vanto::Result<std::string> BodyOf(vanto::WebFetch* www) {
    // The null test has to come first, as the other two read through the pointer. An empty body
    // counts as a failure, so the callers never parse an empty response.
    if (!www) return vanto::Fail("www null");
    if (!www->error().empty()) return vanto::Fail(www->error());
    if (www->bytes().empty()) return vanto::Fail("bytes length 0");
    return DataUtils::BytesToString(www->bytes());
}

}  // namespace

void VersionCheck::Start() {
    noticeVersionPath_ = AssetBundles::AssetBundleUtility::GetPersistentDataPath(BuildUtils::NoticeVersionFileName);
}

// Asks whether this device is on the whitelist. A failed request is logged and counts as not
// whitelisted; it shows no tip and does not hold up the update.
vanto::Routine VersionCheck::CheckCanHotupdate() {
    const std::string url = "http://" + GameConfig::sHotUpdateIp() + "/user/hotupdate?sDeviceId=" +
                            vanto::SystemInfo::deviceIdentifier();
    Logger::Log("CheckCanHotupdate;" + url);
    auto outcome = std::make_shared<HttpOutcome>();
    auto whitelisted = std::make_shared<bool>(false);
    zelua::net::SimpleHttp::HttpPost(
        url, std::nullopt, std::nullopt,
        [outcome, whitelisted](vanto::WebFetch* www) {
            if (const vanto::Result<std::string> body = BodyOf(www)) {
                const zelua::update::WhitelistAnswer answer = zelua::update::ReadWhitelistAnswer(*body);
                if (answer.value) Logger::Log("CheckCanHotupdate;热更白名单;" + *answer.value);
                *whitelisted = answer.whitelisted();
            } else {
                Logger::LogError("CheckCanHotupdate :热更白名单; {0}", body.reason());
            }
            // Set on success and failure alike: the loop below has no limit of its own and ends
            // only through this flag.
            outcome->done = true;
        },
        10);
    while (!outcome->done) co_await vanto::WaitNextFrame{};
    // Copied here, after the wait, so that the callback never touches this object.
    whiteListUpdate_ = *whitelisted;
}

vanto::Routine VersionCheck::InitLocalVersion() {
    ChannelManager* channel = ChannelManager::instance();
    state_.clientAppVersion = channel->appVersion();
    state_.clientResVersion = channel->resVersion();
    const std::optional<std::string> notice = GameUtility::SafeReadAllText(noticeVersionPath_);
    // With no notice file, or an empty one, the URL list request still carries a notice version.
    channel->set_noticeVersion(notice && !notice->empty() ? *notice : "1.0.0");
    co_return;
}

vanto::Routine VersionCheck::GetUrlListAndCheckUpdate(bool isInternalVersion) {
    ChannelManager* channel = ChannelManager::instance();
    if (isInternalVersion)
        co_await InternalGetUrlList();
    else
        co_await OutnetGetUrlList();
    // Once startInstalled is set the server versions may not have been fetched, so nothing is
    // compared and both flags keep their values.
    if (state_.startInstalled) co_return;

    // InternalGetUrlList sets no package address for Google Play, so the app versions are not even
    // compared there.
    if (isInternalVersion && channel->IsGooglePlay()) {
        needDownloadGame_ = false;
        vanto::Debug::LogError("No support for local server download game for GooglePlay now !!!");
    } else if (BuildUtils::CheckIsNewVersion(state_.clientAppVersion, state_.serverAppVersion, false) >= 2) {
        needDownloadGame_ = true;
    }

    if (isInternalVersion) {
        needUpdateGame_ = true;
    } else {
        needUpdateGame_ = BuildUtils::CheckIsNewVersion(state_.clientResVersion, state_.serverResVersion, GameConfig::bMustUpdate()) > 0;
        // Both IsVersion tests matter: if the served text does not read as a version either, there
        // is nothing to repair to and the flag stays false.
        if (!needUpdateGame_ && !BuildUtils::IsVersion(state_.clientResVersion) && BuildUtils::IsVersion(state_.serverResVersion)) {
            // An installed version that does not read is older than any served one: the update repairs it.
            Logger::LogError("--mbe:clientResVersion \"{0}\" is not a version; updating to {1}", state_.clientResVersion,
                             state_.serverResVersion);
            needUpdateGame_ = true;
        }
        Logger::Log("--mbe:clientResVersion:" + state_.clientResVersion);
        Logger::Log("--mbe:serverResVersion:" + state_.serverResVersion);
        Logger::Log("--mbe:needUpdateGame:" + vanto::text::ToText(needUpdateGame_));
    }

    Logger::Log(
        "SERVER_LIST_URL = {0}\nLOGIN_URL = {1}\nREPORT_ERROR_URL = {2}\nNOTIFY_URL = {3}\nAPP_DOWNLOAD_URL = {4}\n"
        "SERVER_RESOURCE_ADDR = {5}\nnoticeVersion = {6}\nserverAppVersion = {7}\nserverResVersion = {8}\n",
        URLSetting::SERVER_LIST_URL().value_or(""), URLSetting::LOGIN_URL().value_or(""),
        URLSetting::REPORT_ERROR_URL().value_or(""), URLSetting::NOTICE_URL().value_or(""),
        URLSetting::APP_DOWNLOAD_URL().value_or(""), URLSetting::SERVER_RESOURCE_URL().value_or(""),
        channel->noticeVersion(), state_.serverAppVersion, state_.serverResVersion);
}

// Posts the client's versions until a URL list comes back, applies it, then lets more specific
// sources override it: a version file that downloads replaces the version from the list, and
// ChooseRelease may replace the resource version once more.
vanto::Routine VersionCheck::OutnetGetUrlList() {
    ChannelManager* channel = ChannelManager::instance();
    std::optional<zelua::update::UrlList> urlList;
    // Without a URL list the update cannot go on: ask again after every click, without a limit.
    while (true) {
        const std::string args =
            vanto::text::Fmt("package={0}&app_version={1}&res_version={2}&notice_version={3}",
                             channel->channelName(), channel->appVersion(), state_.clientResVersion, channel->noticeVersion());
        // Each attempt needs a fresh outcome; a done left over from the last one would end the
        // wait at once.
        auto outcome = std::make_shared<HttpOutcome>();
        zelua::net::SimpleHttp::HttpPost(
            URLSetting::START_UP_URL(), std::nullopt, DataUtils::StringToBytes(args),
            [outcome, args](vanto::WebFetch* www) {
                if (const vanto::Result<std::string> body = BodyOf(www)) {
                    outcome->urlList = zelua::update::ParseUrlList(*body);
                    if (!outcome->urlList) outcome->failure = "the URL list is not a JSON object";
                } else {
                    Logger::LogError("Get url list for args {0} with err : {1}", args, body.reason());
                    outcome->failure = body.reason();
                }
                outcome->done = true;
            },
            10);
        while (!outcome->done) co_await vanto::WaitNextFrame{};
        if (outcome->urlList) {
            urlList = std::move(outcome->urlList);
            break;
        }
        Logger::LogError("Get url list for args {0} with err : {1}", args, "Deserialize url list null!");
        co_await showNetworkErrorTip_(outcome->failure, false);
        // The only way out of the loop without a list; the settings below then stay as they were.
        if (state_.startInstalled) co_return;
    }

    const zelua::update::UrlListSettings settings = zelua::update::SettingsOf(*urlList);
    // A field the list does not carry leaves the current address or version in place.
    if (settings.serverListUrl) URLSetting::set_SERVER_LIST_URL(*settings.serverListUrl);
    if (settings.loginUrl) URLSetting::set_LOGIN_URL(*settings.loginUrl);
    if (settings.reportErrorUrl) URLSetting::set_REPORT_ERROR_URL(*settings.reportErrorUrl);
    if (settings.serverAppVersion) state_.serverAppVersion = *settings.serverAppVersion;
    if (settings.serverResVersion) state_.serverResVersion = *settings.serverResVersion;
    if (settings.noticeVersion) {
        channel->set_noticeVersion(*settings.noticeVersion);
        // Kept on disk so that InitLocalVersion finds it at the next start and the next request
        // reports it.
        GameUtility::SafeWriteAllText(noticeVersionPath_, *settings.noticeVersion);
    }
    if (settings.noticeUrl) URLSetting::set_NOTICE_URL(*settings.noticeUrl);
    // Has to come before the steps below: it can set the resource address, which the version file
    // downloads need and ChooseRelease extends.
    GetApkAndResInfoByType(*urlList);

    co_await DownloadLocalServerAppVersion();
    co_await DownloadLocalServerResVersion();
    // Runs after the version files, because it compares the rollout with the served resource
    // version they may have changed.
    co_await ChooseRelease();
    ReportRollback();
}

// First a newer rollout may replace the served release, then the result is checked against the
// releases refused on this device. With 1.0.4 served and a rollout of 1.0.5 that includes this
// device, serverResVersion becomes 1.0.5 and the rollout's folder is added to the resource
// address.
vanto::Routine VersionCheck::ChooseRelease() {
    // No rollout file (a 404) is the usual case: every device takes the full release, and nothing is
    // worth an error line or an error report.
    auto outcome = std::make_shared<HttpOutcome>();
    auto body = std::make_shared<std::optional<std::string>>();
    const std::string base = URLSetting::SERVER_RESOURCE_URL().value_or("");
    // The wait belongs inside this branch: without a request no callback would ever set done.
    if (!base.empty()) {
        zelua::net::SimpleHttp::HttpGet(
            base + zelua::update::Rollout::kFileName + "?v" + vanto::text::ToText(state_.timeStamp), std::nullopt,
            std::nullopt,
            [outcome, body](vanto::WebFetch* www) {
                // On an error or any status but 200 the body stays unset, so an error page is
                // never parsed as a rollout.
                if (www && www->error().empty() && www->responseCode() == 200)
                    *body = DataUtils::BytesToString(www->bytes());
                outcome->done = true;
            },
            10);
        while (!outcome->done) co_await vanto::WaitNextFrame{};
    }
    const std::optional<zelua::update::Rollout> rollout =
        *body ? zelua::update::ParseRollout(**body) : std::nullopt;
    const std::string device = vanto::SystemInfo::deviceIdentifier();
    // A refused rollout is passed over here, which leaves the device on the full release instead
    // of falling back to the installed one below.
    if (rollout && BuildUtils::CheckIsNewVersion(state_.serverResVersion, rollout->version, false) > 0 &&
        !AssetBundles::ReleaseTrial::IsRefused(rollout->version)) {
        const bool in = zelua::update::InRollout(device, *rollout);
        Logger::Log("trw;ChooseRelease;release {0} goes to {1}% of devices; this one is {2}", rollout->version,
                    rollout->percent, in ? "in" : "not in");
        if (in) {
            // Version and address change together, so that the recorded version matches the folder
            // the files come from.
            state_.serverResVersion = rollout->version;
            URLSetting::set_SERVER_RESOURCE_URL(URLSetting::SERVER_RESOURCE_URL().value_or("") + rollout->folder);
        }
    }
    // The installed version itself is let through, as there is nothing to install. Otherwise the
    // served version is set back: with 1.0.3 installed and 1.0.5 refused, the later comparison
    // sees 1.0.3 on both sides.
    if (state_.serverResVersion != state_.clientResVersion && AssetBundles::ReleaseTrial::IsRefused(state_.serverResVersion)) {
        Logger::Log("trw;ChooseRelease;release {0} failed on this device and is not installed again; staying on {1}",
                    state_.serverResVersion, state_.clientResVersion);
        state_.serverResVersion = state_.clientResVersion;
    }
}

void VersionCheck::ReportRollback() {
    // Tested before TakeUnreported, so that no rollback is taken while there is nowhere to send it
    // or another upload is running.
    if (!zelua::log::ReportUpload::HasReportUrl() || zelua::log::ReportUpload::InFlight()) return;
    const std::optional<AssetBundles::ReleaseTrial::Rollback> r = AssetBundles::ReleaseTrial::TakeUnreported();
    if (!r) return;
    zelua::log::ReportUpload::UploadString(vanto::text::Fmt(
        "release rollback;device={0};failed={1};running={2};why={3}", vanto::SystemInfo::deviceIdentifier(), r->failed,
        r->running.empty() ? std::string("packaged") : r->running, r->why));
}

void VersionCheck::GetApkAndResInfoByType(const zelua::update::UrlList& urlList) {
    // The whitelist flag takes part in choosing the keys, so CheckCanHotupdate has to finish
    // before this for its answer to count.
    const auto [apkKey, resKey] =
        zelua::update::ApkAndResKeysOf(GameConfig::sChanneUpdateName(), whiteListUpdate_);
    GetApkAndResInfo(urlList, apkKey, resKey);
}

void VersionCheck::GetApkAndResInfo(const zelua::update::UrlList& urlList, const std::string& sApkKey,
                                          const std::string& sResKey) {
    const zelua::update::ApkAndResInfo info = zelua::update::ApkAndResInfoOf(urlList, sApkKey, sResKey);
    if (info.appDownloadUrl) URLSetting::set_APP_DOWNLOAD_URL(*info.appDownloadUrl);
    if (info.serverResourceUrl) URLSetting::set_SERVER_RESOURCE_URL(*info.serverResourceUrl);
}

// Derives the addresses from one base text and consults neither a URL list nor a rollout. The
// parts are joined as they are, so the base has to bring its own slash: "B/" gives
// "B/AssetBundles/".
vanto::Routine VersionCheck::InternalGetUrlList() {
    ChannelManager* channel = ChannelManager::instance();
    auto request = AssetBundleManager::Instance()->RequestAssetFileAsync(
        AssetBundles::AssetBundleConfig::AssetBundleServerUrlFileName, true);
    co_await request;
    const std::string base = request->text().value_or("");
    if (!channel->IsGooglePlay()) URLSetting::set_APP_DOWNLOAD_URL(base + channel->GetProductName() + ".apk");
    URLSetting::set_SERVER_RESOURCE_URL(base + "AssetBundles/");
    request->Dispose();
    co_await DownloadLocalServerAppVersion();
    co_await DownloadLocalServerResVersion();
}

vanto::Routine VersionCheck::DownloadLocalServerAppVersion() {
    co_await DownloadServerVersionFile(BuildUtils::AppVersionFileName, state_.serverAppVersion);
}

vanto::Routine VersionCheck::DownloadLocalServerResVersion() {
    co_await DownloadServerVersionFile(BuildUtils::ResVersionFileName, state_.serverResVersion);
}

// Writes into the UpdateState field passed by reference. On failure that field keeps its earlier
// value, the tip is awaited, and the file is not asked for again.
vanto::Routine VersionCheck::DownloadServerVersionFile(const char* fileName, std::string& version) {
    // If startInstalled was set while the first version file was being handled, the second is
    // neither requested nor able to show another tip.
    if (state_.startInstalled) co_return;
    auto request = AssetBundleManager::Instance()->DownloadAssetFileAsync(fileName, false);
    // No request (no resource address known) fails like any other request.
    if (request) co_await request;
    const std::optional<std::string> error =
        request ? request->error() : std::optional<std::string>(DownloadQueue::kNoRequestText);
    if (error) {
        co_await showNetworkErrorTip_(*error, false);
        const std::string url = request ? request->url() : DownloadQueue::ServerUrlOf(fileName);
        Logger::LogError(std::string("Download :  ") + fileName + "\n from url : " + url + "\n err : " + *error);
    } else {
        // Line ends in the file would spoil the comparisons: "1.0.4\r\n" becomes "1.0.4".
        version = vanto::text::ReplaceAll(vanto::text::Trim(request->text().value_or("")), "\r", "");
    }
    // Released last, since the url and text are read from the request above.
    if (request) request->Dispose();
}

}  // namespace zelua::update
