// The update flow and the launch screen.
#include "zelua/update/AssetbundleUpdater.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/launch/AssetBundleConfig.h"
#include "zelua/launch/BuildUtils.h"
#include "zelua/launch/CustomDataStructHelper.h"
#include "zelua/launch/GameConfig.h"
#include "zelua/launch/GameLaunch.h"
#include "zelua/launch/GameUtility.h"
#include "zelua/launch/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/lua/ZeluaManager.h"
#include "zelua/net/LoadUtils.h"
#include "zelua/update/Manifest.h"
#include "zelua/update/NoticeTip.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using NSGameConfig::GameConfig;
using zelua::log::Logger;
using zelua::lua::ZeluaManager;

namespace {

template <class T>
T* ComponentAt(const AssetbundleUpdater& self, const std::string& path) {
    vanto::Transform* t = self.FindTransformByPath(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void SetAlpha(vanto::ui::Image* image, float alpha) {
    if (!image) return;
    vanto::Color c = image->color();
    c.a = alpha;
    image->set_color(c);
}

}  // namespace

void AssetbundleUpdater::RegisterWithLaunch() {
    GameLaunch::AttachUpdater = [](vanto::GameObject* launchScreen) -> vanto::Behaviour* {
        return launchScreen ? launchScreen->AddComponent<AssetbundleUpdater>() : nullptr;
    };
    GameLaunch::StartUpdater = [](vanto::Behaviour* updater) {
        if (auto* u = dynamic_cast<AssetbundleUpdater*>(updater)) u->StartCoroutine(u->CheckUpdateOrDownloadGame());
    };
}

// ---- screen ----

void AssetbundleUpdater::Awake() {
    if (vanto::Transform* t = FindTransformByPath(sRootPath)) m_Root = t->gameObject();
    m_oVersionNumber = ComponentAt<vanto::ui::Text>(*this, sVersionNumberPath);
    m_oUpdateNum = ComponentAt<vanto::ui::Text>(*this, sUpdateNumPath);
    m_oUpdateTip = ComponentAt<vanto::ui::Text>(*this, sUpdateTipPath);
    m_oSlider = ComponentAt<vanto::ui::Slider>(*this, sSliderPath);
    if (auto* s = m_oSlider.get()) s->set_value(0);
    m_oBg = ComponentAt<vanto::ui::Image>(*this, sBgPath);
    m_Logo = ComponentAt<vanto::ui::Image>(*this, sLogoPath);
    m_oSliderBg = ComponentAt<vanto::ui::Image>(*this, sSliderBgPath);
    m_oSliderFill = ComponentAt<vanto::ui::Image>(*this, sSliderFillPath);
    m_Tip2 = ComponentAt<vanto::ui::Text>(*this, sTip2Path);
    if (vanto::Transform* t = FindTransformByPath(sLowPath)) m_Low = t->gameObject();

    if (auto* low = m_Low.get()) low->SetActive(!GameConfig::bHideTipLow());
    if (GameConfig::bUseDownLoadImage()) SetImage();

    vanto::Handle<AssetbundleUpdater> self(this);
    App::UI::LoadUtils::LoadFileMustCallBack(
        AssetBundleUtility::GetStreamingAssetsFilePath("Tip.json", true, AssetBundles::AssetBundleConfig::AssetDontAB),
        "", true,
        [self](const std::string& text) {
            AssetbundleUpdater* me = self.get();
            if (!me || text.empty()) return;
            const auto json = nlohmann::json::parse(text, nullptr, false);
            if (json.is_object() && json.contains("CopyRight"))
                me->SetTip2(vanto::text::JsonValueAsText(json["CopyRight"]));
        },
        nullptr, nullptr, nullptr);

    // A missing node inherits the text of the last node found before it.
    vanto::ui::Text* last = nullptr;
    for (int id = 1; id <= nMaxId; ++id) {
        if (auto* t = ComponentAt<vanto::ui::Text>(*this, sLanguagePath + std::to_string(id))) last = t;
        if (last) tLanguage[id] = last->text();
    }
}

void AssetbundleUpdater::Start() {
    resVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::ResVersionFileName);
    noticeVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::NoticeVersionFileName);
    timeStamp = GameLaunch::LogTakeTime("AssetbundleUpdater;Start");
    SetRootActive(true);
    SetUpdateNum("0%");
    SetUpdateTip(GetLanguageText(1));
}

vanto::Transform* AssetbundleUpdater::FindTransformByPath(const std::string& sPath) const {
    return transform() ? transform()->Find(sPath) : nullptr;
}

void AssetbundleUpdater::SetRootActive(bool bActive) {
    if (auto* root = m_Root.get()) root->SetActive(bActive);
}

void AssetbundleUpdater::SetVersionNumber(const std::string& sVersionNumber) {
    if (auto* t = m_oVersionNumber.get()) t->set_text(sVersionNumber);
}

void AssetbundleUpdater::SetUpdateTip(const std::string& sTip) {
    if (auto* t = m_oUpdateTip.get()) t->set_text(sTip);
}

void AssetbundleUpdater::SetUpdateNum(const std::string& sNum) {
    if (auto* t = m_oUpdateNum.get()) t->set_text(sNum);
}

void AssetbundleUpdater::SetSliderNormalizedValue(float nValue) {
    if (auto* s = m_oSlider.get()) s->set_normalizedValue(nValue);
}

void AssetbundleUpdater::SetTip2(const std::string& sVer) {
    if (auto* t = m_Tip2.get()) t->set_text(sVer);
}

std::string AssetbundleUpdater::GetLanguageText(int nId) const {
    auto it = tLanguage.find(nId);
    return it == tLanguage.end() ? std::string() : it->second;
}

void AssetbundleUpdater::SetImage() {
    struct Picture {
        const char* file;
        vanto::Handle<vanto::ui::Image> image;
    };
    const Picture pictures[] = {
        {"LoadingBg.jpg", m_oBg}, {"logo.png", m_Logo}, {"di_denglu_01.png", m_oSliderBg}, {"di_denglu_02.png", m_oSliderFill}};
    for (const Picture& p : pictures) SetAlpha(p.image.get(), 0);
    for (const Picture& p : pictures) {
        auto image = p.image;
        App::UI::LoadUtils::GetNetResource(
            AssetBundleUtility::GetStreamingAssetsFilePath(p.file, true, AssetBundles::AssetBundleConfig::AssetDontAB),
            App::UI::ResType::Sprite, std::string(), [image](std::shared_ptr<vanto::Object> obj) {
                vanto::ui::Image* widget = image.get();
                if (!widget) return;
                if (auto sprite = std::dynamic_pointer_cast<vanto::Sprite>(obj)) widget->set_sprite(sprite);
                SetAlpha(widget, 1);
            });
    }
}

void AssetbundleUpdater::onAIHelp() {
    App::GameSDKTool::V2URAVozavur::instance()->OnAIHelp();
}

// ---- the flow ----

void AssetbundleUpdater::StartCheckUpdate() {
    StartCoroutine(CheckUpdateOrDownloadGame());
}

vanto::Routine AssetbundleUpdater::InitSDK() {
    co_return;
}

vanto::Routine AssetbundleUpdater::ShowNetworkErrorTip() {
    NoticeTip* tip = NoticeTip::Instance();
    tip->ShowOneButtonTip(GetLanguageText(7), GetLanguageText(8), GetLanguageText(9), nullptr);
    co_await tip->WaitForResponse();
}

vanto::Routine AssetbundleUpdater::CheckUpdateOrDownloadGame() {
    Logger::Log("trw;CheckUpdateOrDownloadGame;1");
    co_await CheckCanHotupdate();
    co_await InitLocalVersion();
    GameLaunch::LogTakeTime("InitLocalVersion");
    co_await InitSDK();
    GameLaunch::LogTakeTime("InitSDK");
    serverAppVersion = clientAppVersion;
    serverResVersion = clientResVersion;
    SetVersionNumber(GetLanguageText(3) + clientResVersion + "_" + clientAppVersion);
    const bool isInternal = GameChannel::ChannelManager::instance()->IsInternalVersion();
    Logger::Log("trw;is inter nal version : " + vanto::text::ToText(isInternal));
    co_await GetUrlListAndCheckUpdate(isInternal);

    if (needDownloadGame) {
        NoticeTip* tip = NoticeTip::Instance();
        tip->ShowOneButtonTip("游戏下载", "需要下载新的游戏版本！", "确定", nullptr);
        co_await tip->WaitForResponse();
        co_await DownloadGame();
        co_return;
    }
    if (needUpdateGame) {
        App::GameSDKTool::V2URAVozavur::instance()->GameUpdateBefore();
        co_await CheckGameUpdate(isInternal);
    }
    co_await StartGame();
}

vanto::Routine AssetbundleUpdater::CheckGameUpdate(bool isInternal) {
    using App::GameSDKTool::V2URAVozavur;
    Logger::Log("Resource download url : " + URLSetting::SERVER_RESOURCE_URL().value_or(""));
    co_await CheckIfNeededUpdate(isInternal);
    GameLaunch::LogTakeTime("CheckGameUpdate;CheckIfNeededUpdate");
    for (size_t i = needDownloadList.size(); i-- > 0;)
        if (needDownloadList[i].empty()) needDownloadList.erase(needDownloadList.begin() + static_cast<std::ptrdiff_t>(i));
    DropBundlesAlreadyStored();
    if (needDownloadList.empty()) {
        Logger::Log("No resources to update...");
        co_await UpdateFinish();
        co_return;
    }

    co_await GetDownloadAssetBundlesSize();
    GameLaunch::LogTakeTime("CheckGameUpdate;GetDownloadAssetBundlesSize");
    if (ShowUpdatePrompt(downloadSize) || isInternal) {
        NoticeTip* tip = NoticeTip::Instance();
        const std::string content = vanto::text::ReplaceAll(GetLanguageText(6), "{0}", KBSizeToString(downloadSize));
        tip->ShowTwoButtonTip(GetLanguageText(5), content, GetLanguageText(11), GetLanguageText(12), nullptr,
                              [] { AssetBundleManager::Instance()->QuitApp(0); });
        co_await tip->WaitForResponse();
    }

    SetUpdateTip(GetLanguageText(4));
    SetSliderNormalizedValue(0);
    if (auto* s = m_oSlider.get()) s->gameObject()->SetActive(true);
    totalDownloadCount = static_cast<int>(needDownloadList.size());
    finishedDownloadCount = 0;
    Logger::Log(std::to_string(totalDownloadCount) + " resources to update...");
    auto* analytics = V2URAVozavur::instance();
    const std::string& installed = GameChannel::ChannelManager::instance()->resVersion();
    analytics->GameUpdate(installed, serverResVersion, V2URAVozavur::Clock::now());
    co_await StartUpdate();

    analytics->GameUnZip(GameChannel::ChannelManager::instance()->resVersion(), serverResVersion,
                         V2URAVozavur::Clock::now());
    GameLaunch::LogTakeTime("CheckGameUpdate;StartUpdate");
    SetSliderNormalizedValue(1);
    co_await UpdateFinish();
    analytics->GameUnZipSuccess();
    GameLaunch::LogTakeTime("CheckGameUpdate;UpdateFinish");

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
    co_await FlushStoredBundles();
    // The manifest goes first: a crash between the two writes must not leave the new version standing
    // on the old manifest (the next launch then finds the difference again and repeats the update).
    if (!hostManifest || hostManifest->SaveToDiskCahce()) {
        GameUtility::SafeWriteAllText(resVersionPath, serverResVersion);
        clientResVersion = serverResVersion;
    } else {
        Logger::LogError("trw;UpdateFinish;manifest not saved, resource version kept at " + clientResVersion);
    }

    AssetBundleManager* mgr = AssetBundleManager::Instance();
    co_await mgr->Cleanup();
    co_await mgr->Initialize();
    ZeluaManager* lua = ZeluaManager::Instance();
    const std::string names[] = {lua->AssetbundleName(), lua->ConfigAssetbundleName()};
    for (const std::string& name : names) {
        mgr->SetAssetBundleResident(name, true);
        auto loader = mgr->LoadAssetBundleAsync(name, std::nullopt, false);
        if (!loader) continue;
        co_await loader;
        loader->Dispose();
    }
    lua->Restart();
    lua->StartHotfix(false);
    Logger::Log("trw;UpdateFinish;更新结束");
}

vanto::Routine AssetbundleUpdater::StartGame() {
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
    co_return;
}

void AssetbundleUpdater::UpdateEnd() {
    SetUpdateTip(GetLanguageText(2));
    SetUpdateNum("100%");
    SetSliderNormalizedValue(1);
}
