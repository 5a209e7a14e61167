/*
 * Brings the game up in one coroutine. It puts the writable folder in order, reads the packaged
 * channel, app version and resource version, then starts the bundle manager and the script
 * manager. After that it either starts the game directly or shows the launch screen and hands over
 * to the updater placed on it. The version steps weigh each packaged file against a copy in the
 * writable folder and record the outcome in the channel manager. Each step is awaited before the
 * next, because later ones build on the state it leaves.
 */
#include "zelua/launch/GameLaunch.h"

#include <filesystem>
#include <stdexcept>

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/BackgroundJob.h"
#include "vanto/core/Engine.h"
#include "zelua/assets/AssetAsyncLoader.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/assets/ResourceWebRequester.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/CustomDataStructHelper.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/GameUtility.h"
#include "zelua/crypto/CryptoPrefs.h"
#include "zelua/device/NotchScreenTool.h"
#include "zelua/launch/StoredFiles.h"
#include "zelua/log/Logger.h"
#include "zelua/log/LoggerHelper.h"
#include "zelua/lua/ZeluaManager.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/NoticeTip.h"

using zelua::update::AssetbundleUpdater;
using zelua::config::BuildUtils;
using zelua::config::CustomDataStructHelper;
using zelua::config::GameUtility;
using zelua::update::NoticeTip;

namespace zelua::launch {

using AssetBundles::AssetBundleManager;
using NSGameConfig::GameConfig;
using App::GameSDKTool::V2URAVozavur;
using App::UI::NotchScreenTool;
using zelua::log::Logger;
using zelua::log::LoggerHelper;
using zelua::lua::ZeluaManager;

namespace {

// A packaged file the build cannot start without: its absence ends the launch routine (the engine
// logs the error), and no later step runs.
std::string RequireText(const std::shared_ptr<AssetBundles::ResourceWebRequester>& request, const char* file) {
    // A null request counts as the error "no request", so callers can pass on what the manager
    // returned. The text is taken out before Dispose.
    std::optional<std::string> error = request ? request->error() : std::optional<std::string>("no request");
    std::optional<std::string> text = request && !error ? request->text() : std::nullopt;
    if (request) request->Dispose();
    if (!text)
        throw std::runtime_error(std::string("trw;GameLaunch;") + file + " could not be read: " + error.value_or(""));
    return *text;
}

// Path of the writable copy of a packaged version file. The copy lies in the bundles folder, so
// discarding that folder discards the copy as well.
std::string PersistentCopy(const char* file) { return AssetBundles::AssetBundleUtility::GetPersistentDataPath(file); }

}  // namespace

void GameLaunch::Start() { StartCoroutine(LaunchRoutine()); }

vanto::Routine GameLaunch::LaunchRoutine() {
    Logger::Log("trw;GameLaunch;Start;1111");
    // A bundles folder that leads out of the writable folder (a planted link) would make every store of
    // the update land elsewhere: the link is set aside and a folder of our own takes its place.
    const std::string bundlesDir = AssetBundles::AssetBundleUtility::GetPersistentDataPath("");
    if (!AssetBundles::AssetBundleUtility::IsInsideWritableRoot(bundlesDir)) {
        std::error_code ec;
        const std::string aside = bundlesDir + ".corrupt";
        // Frees the name for the rename. The error code is overwritten by the rename, so the check
        // after it sees only that call's result.
        std::filesystem::remove(aside, ec);
        std::filesystem::rename(bundlesDir, aside, ec);
        // If the rename fails, the link is deleted instead. std::filesystem::remove takes away the
        // link itself and leaves the folder it points to alone.
        if (ec) std::filesystem::remove(bundlesDir, ec);
        Logger::LogError("trw;GameLaunch;the bundles folder {0} leads outside the writable folder; set aside as {1}",
                         bundlesDir, aside);
    }
    AssetBundleManager::Instance()->CleanABTmp();
    // A write cut short by a kill leaves its temporary file; without this they pile up, one per kill.
    if (const int removed = GameUtility::RemoveAbandonedTempFiles(vanto::Application::writablePath()))
        Logger::Log("trw;GameLaunch;removed {0} temporary files of unfinished writes", removed);
    Logger::ResetTakeTime();

    if (GameConfig::m_bLoggerHelper) LoggerHelper::Instance()->Startup();
    Logger::LogTakeTime("LoggerHelper");

    // The channel must come first: both version steps store their result in the channel manager
    // that this step initialises.
    co_await InitChannel();
    Logger::LogTakeTime("InitChannel");
    co_await InitAppVersion();
    Logger::LogTakeTime("InitAppVersion");
    co_await InitResVersion();
    Logger::LogTakeTime("InitResVersion");

    V2URAVozavur::instance()->AppStart();
    // Must stay behind InitResVersion, whose background job relies on nobody else reading the
    // manager's tables while it checks the stored bundles.
    co_await AssetBundleManager::Instance()->Initialize();
    Logger::LogTakeTime("AssetBundleManager;Initialize");

    ZeluaManager::Instance()->Startup();
    Logger::LogTakeTime("Startup");

    auto* lua = ZeluaManager::Instance();
    // The callback gets 0 for the Lua bundle and another number for the configuration bundle.
    // OnInit below runs only after the whole load has finished.
    co_await lua->LoadScriptBundles([](int bundle) {
        Logger::LogTakeTime(bundle == 0 ? "LoadAssetBundleAsync;luaAssetbundleName"
                                        : "LoadAssetBundleAsync;configAssetbundleName");
    });

    lua->OnInit();
    Logger::LogTakeTime("OnInit");

    // Without hot update the game starts from the content at hand, and neither the launch screen
    // nor the notice tip is built.
    if (!GameConfig::m_bHotUpdate()) {
        StartCoroutine(StartGame());
        co_return;
    }
    if (zelua::config::BuildSettings::Current().ManifestVerificationKey().empty() &&
        !GameChannel::ChannelManager::instance()->IsInternalVersion())
        Logger::LogWarning(
            "trw;GameLaunch;the build settings hold no manifest verification key: the update takes any manifest "
            "its resource server sends, signed or not");

    lua->StartHotfix(false);
    Logger::LogTakeTime("ZeluaManager;StartHotfix");

    co_await InitLaunchPrefab();
    co_await vanto::WaitNextFrame{};
    co_await InitNoticeTipPrefab();
    Logger::LogTakeTime("InitPrefab");

    // When the launch template could not be loaded no updater was added, the cast gives null and
    // no update check starts. The check is started on the updater component, not on this one.
    if (auto* updater = dynamic_cast<AssetbundleUpdater*>(m_AssetbundleUpdater.get())) {
        V2URAVozavur::instance()->CheckRes();
        updater->StartCoroutine(updater->CheckUpdateOrDownloadGame());
    }
    Logger::LogTakeTime("StartCheckUpdate");
}

vanto::Routine GameLaunch::InitChannel() {
    Logger::Log("trw;InitChannel;s");
    auto request = AssetBundleManager::Instance()->RequestAssetFileAsync(BuildUtils::ChannelNameFileName, true);
    // A null request is not awaited; RequireText below turns it into the error that ends the
    // launch. The two version steps follow the same pattern.
    if (request) co_await request;
    std::string channelName = RequireText(request, BuildUtils::ChannelNameFileName);
    Logger::Log("trw;InitChannel;s,{0}", channelName);
    // The manager is initialised with the name after a possible switch, which can differ from the
    // one in the packaged file.
    std::string name = CheckNeedChangeChannel(channelName);
    GameChannel::ChannelManager::instance()->Init(name);
    Logger::Log("trw;InitChannel;s;333,{0}", name);
}

// Returns the channel name to start with and sets the must-update flag. Both preference keys are
// set from the packaged name before it can change, so the stored flags belong to the packaged
// channel. A flag that was never stored reads as "0", which keeps the name and demands no update.
std::string GameLaunch::CheckNeedChangeChannel(std::string channelName) {
    GameConfig::set_sChangeChannelLocalKey(channelName);
    GameConfig::set_sMustUpdateLocalKey(channelName);
    std::string changeKey = GameConfig::sChangeChannelLocalKey();
    std::string sVersion = App::Crypto::CryptoPrefs::GetString(changeKey, "0");
    Logger::Log("----mbe:sVersion:" + sVersion);
    Logger::Log("----mbe:sChangeChannelLocalKey:" + changeKey);
    if (sVersion == "1") {
        Logger::Log("----mbe:开始设置变化后的频道");
        GameConfig::set_bChangeChannel(true);
        // A name that is no known channel throws here and ends the launch. If the partner value
        // has no name, the packaged name is kept.
        auto member = GameChannel::ChannelTypes::Parse(channelName);
        if (!member) throw GameChannel::ChannelNameError(channelName);
        const char* partner = GameChannel::ChannelTypes::Name(GameConfig::ChangeChannelType(*member));
        channelName = partner ? partner : channelName;
    }
    std::string mustKey = GameConfig::sMustUpdateLocalKey();
    std::string sMust = App::Crypto::CryptoPrefs::GetString(mustKey, "0");
    Logger::Log("----mbe:sMustUpdateKey:" + sMust);
    Logger::Log("----mbe:sMustUpdateLocalKey:" + mustKey);
    // Written for either outcome, so only a stored "1" leaves the flag true.
    GameConfig::set_bMustUpdate(sMust == "1");
    Logger::Log("----mbe:sChannelNameend:" + channelName);
    return channelName;
}

vanto::Routine GameLaunch::InitAppVersion() {
    auto request = AssetBundleManager::Instance()->RequestAssetFileAsync(BuildUtils::AppVersionFileName, true);
    if (request) co_await request;
    std::string streamingAppVersion = RequireText(request, BuildUtils::AppVersionFileName);
    std::string copyPath = PersistentCopy(BuildUtils::AppVersionFileName);
    // The raw text and the accepted version are kept apart: the raw text decides whether the copy
    // is rewritten, the version whether the downloads are wiped.
    const StoredVersion stored = ReadStoredVersion(copyPath);
    const std::optional<std::string>& read = stored.read;
    const std::optional<std::string>& persistentAppVersion = stored.version;
    Logger::Log("trw;streamingAppVersion = {0}, persistentAppVersion = {1}", streamingAppVersion,
                read ? vanto::text::FormatArg(*read) : vanto::text::FormatArg(nullptr));
    // A copy that is no version has been set aside; the comparison still reports why it cannot be used.
    if (read && !read->empty() && !persistentAppVersion)
        BuildUtils::CheckIsNewVersion(*read, streamingAppVersion, false);
    const std::string bundlesDir = AssetBundles::AssetBundleUtility::GetPersistentDataPath("");
    const std::string discarded = bundlesDir + ".discarded";
    // This also frees the name for the rename below, which cannot replace a folder that still
    // holds files.
    GameUtility::SafeDeleteDir(discarded);  // what a wipe cut short by a kill left
    if (persistentAppVersion && !persistentAppVersion->empty() &&
        BuildUtils::CheckIsNewVersion(*persistentAppVersion, streamingAppVersion, false) >= 2) {
        // A newer package: every downloaded bundle and file of the older one is discarded. The folder
        // is moved aside in one step first: a kill during the deletion must not leave part of the old
        // install without its version copy, which the next start would then keep.
        std::error_code ec;
        std::filesystem::rename(bundlesDir, discarded, ec);
        // If the folder could not be moved, it is deleted where it stands.
        GameUtility::SafeDeleteDir(ec ? bundlesDir : discarded);
        AssetBundles::ReleaseTrial::DropRecords();
    }
    // Comes after the wipe, which takes the old copy with it, while `read` still holds the old
    // text. A missing copy is an empty optional and differs from any string, so the first start
    // writes one; equal texts cost no write.
    if (read != streamingAppVersion) GameUtility::SafeWriteAllText(copyPath, streamingAppVersion);
    GameChannel::ChannelManager::instance()->set_appVersion(streamingAppVersion);
    Logger::Log("trw;InitAppVersion;s;3");
}

// Settles which resource version this launch counts as installed. The order matters: a rollback
// may change the stored version, the copy is read next, and the bundle check can then still
// overrule that copy.
vanto::Routine GameLaunch::InitResVersion() {
    auto request = AssetBundleManager::Instance()->RequestAssetFileAsync(BuildUtils::ResVersionFileName, true);
    if (request) co_await request;
    std::string packaged = RequireText(request, BuildUtils::ResVersionFileName);
    // Before the stored version is read: a rollback changes it.
    AssetBundles::ReleaseTrial::AtLaunch();
    const bool packagedIsVersion = BuildUtils::IsVersion(packaged);
    if (!packagedIsVersion)
        Logger::LogError("trw;InitResVersion;the packaged resource version \"{0}\" is not a version; any served "
                         "version counts as newer",
                         packaged);
    std::string copyPath = PersistentCopy(BuildUtils::ResVersionFileName);
    std::optional<std::string> copy = ReadStoredVersion(copyPath).version;
    // Reading the stored manifest and looking over every stored bundle it lists take many frames' time in a
    // large game: they run beside the frames (nothing else reads the manager's tables before they are done).
    auto damaged = std::make_shared<bool>(false);
    const auto job = vanto::BackgroundJob::Start([damaged] { *damaged = zelua::launch::SetAsideDamagedStoredBundles(); });
    co_await job;
    if (*damaged && copy) {
        // The stored version described files that are gone now: start from the packaged one, so the
        // update runs and fetches them again.
        Logger::Log("trw;InitResVersion;stored version " + *copy + " dropped with the stored bundle files");
        copy.reset();
    }
    std::string used = packaged;
    // The stored version wins only when it is newer: packaged 1.0.5 with a copy of 1.0.7 uses
    // 1.0.7, with a copy of 1.0.3 it uses 1.0.5. If the packaged text is no version there is
    // nothing to compare, and any stored version is taken.
    if (copy && !copy->empty() &&
        (BuildUtils::CheckIsNewVersion(packaged, *copy, false) > 0 || !packagedIsVersion))
        used = *copy;
    // A copy that is missing or was just dropped differs from any text, so the chosen version is
    // written; a matching copy is left alone.
    if (copy != used) GameUtility::SafeWriteAllText(copyPath, used);  // a durable write takes milliseconds
    GameChannel::ChannelManager::instance()->set_resVersion(used);
}

// Loads the launch screen, places it in the launch layer and adds the updater to it. On failure it
// logs and returns with m_AssetbundleUpdater unset, which LaunchRoutine tests before starting the
// update.
vanto::Routine GameLaunch::InitLaunchPrefab() {
    Logger::Log("trw;InitLaunchPrefab;1");
    auto loader = AssetBundleManager::Instance()->LoadAssetAsync(launchPrefabPath, vanto::AssetType::Template);
    if (loader) co_await loader;
    // The cast gives null for a failed load and for an asset of another kind. The member shares
    // ownership, so the template is held past the loader's Dispose.
    launchPrefab = loader ? std::dynamic_pointer_cast<vanto::GameObjectTemplate>(loader->asset) : nullptr;
    if (loader) loader->Dispose();
    Logger::Log("trw;InitLaunchPrefab;launchPrefab={0}", launchPrefab ? launchPrefab->name() : std::string("null"));
    if (!launchPrefab) {
        Logger::LogError("trw;InitLaunchPrefab : " + launchPrefabPath);
        co_return;
    }
    vanto::GameObject* screen = InstantiateGameObject(*launchPrefab);
    // Follows InstantiateGameObject, which resets the rectangle's offsets and would undo an
    // earlier adjustment of them.
    if (auto* rect = screen->rectTransform()) NotchScreenTool::ChangeRectTranformSize(rect, false);
    Logger::Log("trw;InitLaunchPrefab;22");
    m_AssetbundleUpdater = screen->AddComponent<AssetbundleUpdater>();
    Logger::Log("trw;InitLaunchPrefab;updater={0}",
                m_AssetbundleUpdater ? m_AssetbundleUpdater->ToString() : std::string("null"));
}

// A failure here is only logged: unlike a missing version file, it does not stop the launch, and
// the update check still follows.
vanto::Routine GameLaunch::InitNoticeTipPrefab() {
    Logger::Log("trw;InstantiateGameObject;2");
    auto loader = AssetBundleManager::Instance()->LoadAssetAsync(noticeTipPrefabPath, vanto::AssetType::Template);
    if (loader) co_await loader;
    noticeTipPrefab = loader ? std::dynamic_pointer_cast<vanto::GameObjectTemplate>(loader->asset) : nullptr;
    if (loader) loader->Dispose();
    if (!noticeTipPrefab) {
        Logger::LogError("trw;InitNoticeTipPrefab : " + noticeTipPrefabPath);
        co_return;
    }
    NoticeTip::Instance()->set_UIGameObject(InstantiateGameObject(*noticeTipPrefab));
}

vanto::GameObject* GameLaunch::InstantiateGameObject(const vanto::GameObjectTemplate& prefab) {
    Logger::Log("trw;InstantiateGameObject;1");
    // The path must match the object names given in RegisterLaunchScene. A missing layer means a
    // null parent, not an error.
    vanto::GameObject* layer = vanto::GameObject::Find("UIRoot/LuanchLayer");
    vanto::GameObject* copy = prefab.Instantiate(layer ? layer->transform() : nullptr);
    // Zero offsets put the copy's edges on its anchors, whatever offsets the template was saved
    // with; anchors from 0 to 1 then fill the layer.
    if (auto* rect = copy->rectTransform()) {
        rect->set_offsetMin({0, 0});
        rect->set_offsetMax({0, 0});
    }
    copy->transform()->set_localScale(vanto::Vector3::one());
    copy->transform()->set_localPosition(vanto::Vector3::zero());
    Logger::Log("trw;InstantiateGameObject;2");
    return copy;
}

// Nothing in here waits, so the work is done in one go; the co_return makes it a coroutine that
// StartCoroutine accepts.
vanto::Routine GameLaunch::StartGame() {
    Logger::Log("trw;StartGame;1");
    ZeluaManager::Instance()->StartGame(gameObject());
    Logger::Log("trw;StartGame;2");
    CustomDataStructHelper::Instance()->Startup();
    NoticeTip::Instance()->DestroySelf();
    Logger::Log("trw;StartGame;3");
    co_return;
}

}  // namespace zelua::launch
