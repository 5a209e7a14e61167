#include "zelua/assets/ResourceWebRequester.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/DownloadHandlerAssetBundle.h"
#include "vanto/base/Path.h"
#include "vanto/web/WebRequest.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/launch/GameConfig.h"
#include "zelua/launch/GameUtility.h"
#include "zelua/log/Logger.h"

namespace AssetBundles {

namespace {

std::string TempFolder() {
    return AssetBundleUtility::GetPersistentDataPath("ABTmp");
}

}  // namespace

std::shared_ptr<ResourceWebRequester> ResourceWebRequester::Get() {
    if (!pool.empty()) {
        auto requester = std::move(pool.front());
        pool.pop_front();
        return requester;
    }
    auto requester = std::make_shared<ResourceWebRequester>();
    requester->sequence_ = ++sequence;
    requester->sABTmp_ = std::string("ABTmp") + "/";
    return requester;
}

void ResourceWebRequester::Recycle(std::shared_ptr<ResourceWebRequester> creater) {
    pool.push_back(std::move(creater));
}

void ResourceWebRequester::ResetPool() {
    pool.clear();
    sequence = 0;
}

bool ResourceWebRequester::bCrypt() {
    return NSGameConfig::GameConfig::m_bCrypt();
}

void ResourceWebRequester::Init(std::string name, std::string url, bool noCache, bool _bManifest, bool ab,
                                bool onlyHeader) {
    assetbundleName_ = std::move(name);
    url_ = std::move(url);
    noCache_ = noCache;
    bManifest_ = _bManifest;
    ab_ = ab;
    onlyHeader_ = onlyHeader;
    uwr.reset();
    isOver = false;
    nameError_.clear();
}

std::optional<std::string> ResourceWebRequester::TempCopyPath() const {
    if (bManifest_) return vanto::path::Combine(TempFolder(), kManifestTempName);
    return vanto::path::JoinConfined(TempFolder(), assetbundleName_);
}

void ResourceWebRequester::Start() {
    const bool crypt = bCrypt();
    if (crypt && !TempCopyPath()) {
        // Its copy would land outside the temporary folder: fail without fetching anything.
        nameError_ = "Request name leaves the temporary folder: " + assetbundleName_;
        return;
    }
    if (!crypt && (ab_ || bManifest_))
        uwr = vanto::DownloadHandlerAssetBundle::GetAssetBundle(url_);
    else
        uwr = vanto::WebRequest::Get(url_);
    uwr->set_timeout(kTimeoutSeconds);
    uwr->SendWebRequest();
}

void ResourceWebRequester::Update() {
    if (isOver) return;
    const bool failed = !nameError_.empty() || (uwr && !uwr->error().empty());
    isOver = failed || (uwr && uwr->IsDone());
    if (!isOver) return;
    if (auto err = error()) Logger::LogError("{0}:{1}", url_, *err);
    if (!bCrypt() || !nameError_.empty()) return;
    // The temporary copy is written even for a failed request (an empty body or an error page).
    const std::optional<std::string> path = TempCopyPath();
    if (!path) return;
    std::vector<std::uint8_t> body = uwr->data();
    if (!bManifest_ && body.size() > static_cast<size_t>(AESTool::GetCommonHeadLength()))
        AESTool::DeCryByte(body);
    GameUtility::SafeWriteAllBytes(*path, body);
}

float ResourceWebRequester::Progress() const {
    if (isOver) return 1.0f;
    return uwr ? uwr->downloadProgress() : 0.0f;
}

void ResourceWebRequester::Dispose() {
    if (uwr) uwr->Dispose();
    uwr.reset();
    Recycle(std::static_pointer_cast<ResourceWebRequester>(shared_from_this()));
}

std::optional<std::string> ResourceWebRequester::error() const {
    if (!nameError_.empty()) return nameError_;
    if (!uwr || uwr->error().empty()) return std::nullopt;
    return uwr->error();
}

std::optional<std::string> ResourceWebRequester::text() const {
    if (!uwr) return std::nullopt;
    return uwr->text();
}

const std::vector<std::uint8_t>* ResourceWebRequester::bytes() const {
    return uwr ? &uwr->data() : nullptr;
}

std::shared_ptr<vanto::AssetBundle> ResourceWebRequester::assetbundle() const {
    if (!uwr || !nameError_.empty() || !uwr->error().empty()) return nullptr;
    if (bCrypt()) {
        const std::optional<std::string> path = TempCopyPath();
        return path ? vanto::AssetBundle::LoadFromFile(*path) : nullptr;
    }
    return vanto::DownloadHandlerAssetBundle::GetContent(*uwr);
}

}  // namespace AssetBundles
