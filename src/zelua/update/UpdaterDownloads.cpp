// The publisher's manifest, the size list and the download passes.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/BackgroundJob.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/log/Logger.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/ManifestSignature.h"
#include "zelua/update/NoticeTip.h"
#include "zelua/update/PatchIndex.h"

using zelua::config::BuildUtils;
using zelua::config::URLSetting;

namespace zelua::update {

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using AssetBundles::Manifest;
using zelua::log::Logger;

vanto::Routine AssetbundleUpdater::CheckIfNeededUpdate(bool isInternal) {
    localManifest = AssetBundleManager::Instance()->curManifest();
    hostManifest = std::make_shared<Manifest>();
    std::string address = BuildUtils::AssetBundlesName;
    if (!isInternal) address += "?v" + vanto::text::ToText(timeStamp);
    co_await DownloadHostManifest(address, isInternal);
    // Tens of thousands of bundles take longer than a frame to compare: the comparison runs beside the
    // frames, its log lines in the same order as ever.
    struct Comparison {
        std::vector<std::string> names;
        std::set<std::string> partialsWanted;
    };
    auto comparison = std::make_shared<Comparison>();
    const auto job = vanto::BackgroundJob::Start([comparison, local = localManifest, host = hostManifest] {
        comparison->names = local ? local->CompareTo(host.get()) : Manifest().CompareTo(host.get());
        comparison->partialsWanted = AssetBundles::ResourceWebRequester::PartialPathsOf(comparison->names);
        // The patch that may be chosen for a bundle is known by its hashes alone: its partial stays too.
        if (local && local->manifest && host->manifest)
            comparison->partialsWanted.merge(AssetBundles::ResourceWebRequester::PartialPathsOf(
                CandidatePatchFiles(*local->manifest, *host->manifest, comparison->names)));
    });
    co_await job;
    std::vector<std::string>& names = comparison->names;
    // Damaged stored bundles that no packaged copy replaces: the manifests agree on them, yet they are gone.
    std::vector<std::string> added;
    for (const std::string& name : AssetBundles::StoredBundles::ToFetch())
        if (hostManifest->GetAssetBundleHash(name).isValid() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name), added.push_back(name);
    comparison->partialsWanted.merge(AssetBundles::ResourceWebRequester::PartialPathsOf(added));
    downloads_.Reset(std::move(names), hostManifest);
    // A partial download of an earlier run is worth keeping only for a bundle that is still to fetch.
    AssetBundles::ResourceWebRequester::DropPartialsExceptPaths(comparison->partialsWanted);
}

vanto::Routine AssetbundleUpdater::DownloadHostManifest(std::string downloadManifestUrl, bool isInternal) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    const std::string& verificationKey = zelua::config::BuildSettings::Current().ManifestVerificationKey();
    // A manifest is taken only when it opens (and, with a verification key, carries a valid signature);
    // anything else is a failed download and is never saved.
    while (true) {
        auto request = mgr->DownloadAssetBundleAsync(downloadManifestUrl, true);
        if (request) co_await request;
        std::optional<std::string> failure = request ? request->error() : std::optional<std::string>(DownloadQueue::kNoRequestText);
        bool unreadable = false;
        bool signature = false;  // the manifest came, its signature is missing or wrong
        if (!failure) {
            // Opening and reading a large manifest takes many frames' time: it runs beside the frames.
            auto candidate = std::make_shared<Manifest>();
            auto bytesHeld = std::make_shared<std::vector<std::uint8_t>>();
            const auto job2 = vanto::BackgroundJob::Start([request, candidate, bytesHeld] {
                std::shared_ptr<vanto::AssetBundle> bundle = request->assetbundle();
                candidate->LoadFromAssetbundle(bundle);
                if (bundle) bundle->Unload(false);
                *bytesHeld = *request->bytes();
            });
            co_await job2;
            std::vector<std::uint8_t>& bytes = *bytesHeld;
            if (!candidate->manifest) {
                failure = "the manifest bundle holds no readable manifest";
                unreadable = true;
            } else if (!verificationKey.empty()) {
                const std::string sigName = std::string(kManifestSignatureName) +
                                            downloadManifestUrl.substr(std::string(BuildUtils::AssetBundlesName).size());
                auto sigRequest = mgr->DownloadAssetFileAsync(sigName, false);
                if (sigRequest) co_await sigRequest;
                if (!sigRequest || sigRequest->error()) {
                    failure = "manifest signature unavailable: " +
                              (sigRequest ? *sigRequest->error() : std::string(DownloadQueue::kNoRequestText));
                    signature = true;
                } else {
                    auto valid = std::make_shared<bool>(false);
                    const auto job3 = vanto::BackgroundJob::Start(
                        [bytesHeld, valid, sigText = sigRequest->text().value_or(""), verificationKey] {
                            *valid = AssetBundles::ManifestSignature::Verify(*bytesHeld, sigText, verificationKey);
                        });
                    co_await job3;
                    if (!*valid) {
                        failure = "manifest signature invalid";
                        unreadable = true;
                        signature = true;
                    }
                }
                if (sigRequest) sigRequest->Dispose();
            }
            if (!failure) {
                hostManifest->manifest = candidate->manifest;
                hostManifest->SaveBytes(std::move(bytes));
                request->Dispose();
                co_return;
            }
        }
        const std::string name = request ? request->assetbundleName() : downloadManifestUrl;
        const std::string url = request ? request->url() : DownloadQueue::ServerUrlOf(downloadManifestUrl);
        if (request) request->Dispose();
        // An internal build goes on with an empty comparison; an unreadable manifest there is not a
        // network fault, so it asks nothing of the player.
        if (!(isInternal && unreadable)) co_await ShowNetworkErrorTip(*failure, signature);
        Logger::LogError("Download host manifest :  " + name + "\n from url : " + url + "\n err : " + *failure);
        if (isInternal || startInstalled_) co_return;
    }
}

vanto::Routine AssetbundleUpdater::GetDownloadAssetBundlesSize() {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    std::string text;
    while (true) {
        auto request = mgr->DownloadAssetFileAsync(BuildUtils::AssetBundlesSizeFileName, false);
        if (request) co_await request;
        const std::optional<std::string> error = request ? request->error() : std::optional<std::string>(DownloadQueue::kNoRequestText);
        if (!error) {
            text = request->text().value_or("");
            request->Dispose();
            break;
        }
        co_await ShowNetworkErrorTip(*error);
        const std::string name = request ? request->assetbundleName() : BuildUtils::AssetBundlesSizeFileName;
        const std::string url = request ? request->url() : DownloadQueue::ServerUrlOf(BuildUtils::AssetBundlesSizeFileName);
        Logger::LogError("Download assetbundls_size :  " + name + "\n from url : " + url + "\n err : " + *error);
        if (request) request->Dispose();
        if (startInstalled_) co_return;
    }
    co_await FetchPatchIndex();
    ChoosePatches();
    // What will travel: the patch where one is chosen, the whole bundle otherwise.
    std::vector<std::string> whole;
    int patchKb = 0;
    for (const std::string& name : downloads_.pending()) {
        auto it = downloads_.patches().find(name);
        if (it == downloads_.patches().end())
            whole.push_back(name);
        else
            patchKb += static_cast<int>((it->second.size + 1023) / 1024);
    }

    // A size list of tens of thousands of lines takes longer than a frame to read.
    struct Sizing {
        std::map<std::string, int> sizes;
        int total = 0;
    };
    auto sizing = std::make_shared<Sizing>();
    const auto job4 = vanto::BackgroundJob::Start([sizing, text = std::move(text), whole = std::move(whole)] {
        sizing->sizes = zelua::update::SizeListOf(text);
        sizing->total = zelua::update::DownloadSizeOf(sizing->sizes, whole);
    });
    co_await job4;
    downloadSize = sizing->total + patchKb;
    downloads_.SetDeclaredSizes(std::move(sizing->sizes));
}

vanto::Routine AssetbundleUpdater::FetchPatchIndex() {
    // Optional: a server without one (or one that cannot be reached now) just means whole bundles.
    patchIndexText_.clear();
    auto request = AssetBundleManager::Instance()->DownloadAssetFileAsync(
        std::string(kPatchIndexName) + "?v" + vanto::text::ToText(timeStamp), false);
    if (!request) co_return;
    co_await request;
    if (auto error = request->error())
        Logger::Log("trw;CheckGameUpdate;no patch index;" + *error);
    else
        patchIndexText_ = request->text().value_or("");
    request->Dispose();
}

void AssetbundleUpdater::ChoosePatches() {
    std::map<std::string, PatchEntry> chosen;
    if (!patchIndexText_.empty() && localManifest && hostManifest) {
        const auto index = ParsePatchIndex(patchIndexText_);
        for (const std::string& name : downloads_.pending()) {
            auto it = index.find(name);
            if (it == index.end()) continue;
            const vanto::Hash128 held = localManifest->GetAssetBundleHash(name);
            const vanto::Hash128 wanted = hostManifest->GetAssetBundleHash(name);
            for (const PatchEntry& e : it->second)
                if (held.isValid() && e.from == held && e.to == wanted) chosen[name] = e;
        }
    }
    if (!chosen.empty()) Logger::Log("trw;CheckGameUpdate;patches;" + std::to_string(chosen.size()));
    downloads_.SetPatches(std::move(chosen));
}

// With a limit of 0, local network access skips the prompt, while any other connection prompts
// from size 0 up. With a limit of 5000, 4999 passes silently and 5000 prompts, whatever the
// connection.
bool AssetbundleUpdater::ShowUpdatePrompt(int size) {
    if (UPDATE_SIZE_LIMIT <= 0 &&
        vanto::Application::internetReachability() == vanto::NetworkReachability::ReachableViaLocalAreaNetwork)
        return false;
    return size >= UPDATE_SIZE_LIMIT;
}

vanto::Routine AssetbundleUpdater::StartUpdate() {
    while (true) {
        downloads_.StartPass();
        while (downloads_.downloading()) co_await vanto::WaitNextFrame{};
        if (downloads_.empty()) co_return;
        co_await ShowDownloadFailedTip();
    }
}

vanto::Routine AssetbundleUpdater::ShowDownloadFailedTip() {
    NoticeTip* tip = NoticeTip::Instance();
    tip->ShowOneButtonTip(GetLanguageText(7), GetLanguageText(10), GetLanguageText(9), nullptr);
    // The screen's text says only that something failed; the player and the log also get why.
    Logger::LogError(GetLanguageText(10) + "\n err : " + downloads_.failureReason());
    co_await tip->WaitForResponse();
    downloads_.ClearFailure();
}

// When Poll returns false the slider and the number are left as they are.
void AssetbundleUpdater::Update() {
    if (!downloads_.Poll(MAX_DOWNLOAD_NUM)) return;
    const float value = downloads_.Progress();
    screen_.SetSliderNormalizedValue(value);
    screen_.SetUpdateNum(vanto::text::FormatNumber(value, "P1"));
}

}  // namespace zelua::update
