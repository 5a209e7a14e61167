// The publisher's manifest, the size list and the download queue.
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/launch/BuildSettings.h"
#include "zelua/launch/BuildUtils.h"
#include "zelua/launch/GameUtility.h"
#include "zelua/launch/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/Manifest.h"
#include "zelua/update/ManifestSignature.h"
#include "zelua/update/NoticeTip.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using AssetBundles::Manifest;
using zelua::log::Logger;

namespace {

constexpr const char* kNoRequest = "You should set download url first!!!";

std::string ServerUrlOf(const std::string& name) {
    return URLSetting::SERVER_RESOURCE_URL().value_or("") + name;
}

// The content hash of a stored bundle file, read in pieces (bundles can be large); nothing when it
// cannot be read.
std::optional<vanto::Hash128> StoredBundleHash(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!in || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length < 16) return std::nullopt;
    vanto::Hash128 hash;
    std::copy(digest, digest + 16, hash.bytes.begin());
    return hash;
}

}  // namespace

vanto::Routine AssetbundleUpdater::CheckIfNeededUpdate(bool isInternal) {
    localManifest = AssetBundleManager::Instance()->curManifest();
    hostManifest = std::make_shared<Manifest>();
    std::string address = BuildUtils::AssetBundlesName;
    if (!isInternal) address += "?v" + vanto::text::ToText(timeStamp);
    co_await DownloadHostManifest(address, isInternal);
    needDownloadList = localManifest ? localManifest->CompareTo(hostManifest.get()) : Manifest().CompareTo(hostManifest.get());
    // A partial download of an earlier run is worth keeping only for a bundle that is still to fetch.
    AssetBundles::ResourceWebRequester::DropPartialsExcept(needDownloadList);
}

vanto::Routine AssetbundleUpdater::DownloadHostManifest(std::string downloadManifestUrl, bool isInternal) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    const std::string& verificationKey = zelua::launch::BuildSettings::Current().ManifestVerificationKey();
    // A manifest is taken only when it opens (and, with a verification key, carries a valid signature);
    // anything else is a failed download and is never saved.
    while (true) {
        auto request = mgr->DownloadAssetBundleAsync(downloadManifestUrl, true);
        if (request) co_await request;
        std::optional<std::string> failure = request ? request->error() : std::optional<std::string>(kNoRequest);
        bool unreadable = false;
        if (!failure) {
            std::shared_ptr<vanto::AssetBundle> bundle = request->assetbundle();
            Manifest candidate;
            candidate.LoadFromAssetbundle(bundle);
            if (bundle) bundle->Unload(false);
            const std::vector<std::uint8_t> bytes = *request->bytes();
            if (!candidate.manifest) {
                failure = "the manifest bundle holds no readable manifest";
                unreadable = true;
            } else if (!verificationKey.empty()) {
                const std::string sigName = std::string(kManifestSignatureName) +
                                            downloadManifestUrl.substr(std::string(BuildUtils::AssetBundlesName).size());
                auto sigRequest = mgr->DownloadAssetFileAsync(sigName, false);
                if (sigRequest) co_await sigRequest;
                if (!sigRequest || sigRequest->error()) {
                    failure = "manifest signature unavailable: " +
                              (sigRequest ? *sigRequest->error() : std::string(kNoRequest));
                } else if (!AssetBundles::ManifestSignature::Verify(bytes, sigRequest->text().value_or(""),
                                                                    verificationKey)) {
                    failure = "manifest signature invalid";
                    unreadable = true;
                }
                if (sigRequest) sigRequest->Dispose();
            }
            if (!failure) {
                hostManifest->manifest = candidate.manifest;
                hostManifest->SaveBytes(bytes);
                request->Dispose();
                co_return;
            }
        }
        const std::string name = request ? request->assetbundleName() : downloadManifestUrl;
        const std::string url = request ? request->url() : ServerUrlOf(downloadManifestUrl);
        if (request) request->Dispose();
        // An internal build goes on with an empty comparison; an unreadable manifest there is not a
        // network fault, so it asks nothing of the player.
        if (!(isInternal && unreadable)) co_await ShowNetworkErrorTip();
        Logger::LogError("Download host manifest :  " + name + "\n from url : " + url + "\n err : " + *failure);
        if (isInternal) co_return;
    }
}

vanto::Routine AssetbundleUpdater::GetDownloadAssetBundlesSize() {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    std::string text;
    while (true) {
        auto request = mgr->DownloadAssetFileAsync(BuildUtils::AssetBundlesSizeFileName, false);
        if (request) co_await request;
        const std::optional<std::string> error = request ? request->error() : std::optional<std::string>(kNoRequest);
        if (!error) {
            text = request->text().value_or("");
            request->Dispose();
            break;
        }
        co_await ShowNetworkErrorTip();
        const std::string name = request ? request->assetbundleName() : BuildUtils::AssetBundlesSizeFileName;
        const std::string url = request ? request->url() : ServerUrlOf(BuildUtils::AssetBundlesSizeFileName);
        Logger::LogError("Download assetbundls_size :  " + name + "\n from url : " + url + "\n err : " + *error);
        if (request) request->Dispose();
    }

    downloadSize = DownloadSizeOf(text, needDownloadList);
}

int AssetbundleUpdater::DownloadSizeOf(const std::string& sizeList, const std::vector<std::string>& bundles) {
    const std::string text = vanto::text::ReplaceAll(vanto::text::Trim(sizeList), "\r", "");
    std::map<std::string, int> sizes;
    for (const std::string& line : vanto::text::Split(text, '\n')) {
        if (line.empty()) {
            Logger::LogError("line empty!");
            continue;
        }
        const std::vector<std::string> fields = vanto::text::Split(line, ',');
        if (fields.size() < 2) {
            Logger::LogError("line split err : " + line);
            continue;
        }
        std::optional<std::int32_t> size = vanto::text::ParseInt32(fields[1]);
        if (!size) Logger::LogError("size TryParse err : " + line);
        sizes[fields[0]] = size.value_or(0);
    }
    // Summed wide: sizes from the server's list could overflow a 32-bit total.
    std::int64_t total = 0;
    for (const std::string& name : bundles) {
        auto it = sizes.find(name);
        if (it == sizes.end())
            Logger::LogError("no assetbundle size info : " + name);
        else
            total += it->second;
    }
    return static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

bool AssetbundleUpdater::ShowUpdatePrompt(int size) {
    if (UPDATE_SIZE_LIMIT <= 0 &&
        vanto::Application::internetReachability() == vanto::NetworkReachability::ReachableViaLocalAreaNetwork)
        return false;
    return size >= UPDATE_SIZE_LIMIT;
}

std::string AssetbundleUpdater::KBSizeToString(int kbSize) {
    if (kbSize < 1024) return vanto::text::ToText(kbSize) + "K";
    const float mb = static_cast<float>(kbSize) * 0.0009765625f;
    return vanto::text::FormatNumber(mb, "0.0") + "M";
}

vanto::Routine AssetbundleUpdater::StartUpdate() {
    while (true) {
        downloadingRequest.clear();
        isDownloading = true;
        hasError = false;
        while (isDownloading) co_await vanto::WaitForNextFrame{};
        if (needDownloadList.empty()) co_return;
        NoticeTip* tip = NoticeTip::Instance();
        tip->ShowOneButtonTip(GetLanguageText(7), GetLanguageText(10), GetLanguageText(9), nullptr);
        // The screen's text says only that something failed; the player and the log also get why.
        Logger::LogError(GetLanguageText(10) + "\n err : " + failureReason);
        co_await tip->WaitForResponse();
        failureReason.clear();
    }
}

void AssetbundleUpdater::DropBundlesAlreadyStored() {
    const std::string root = AssetBundleUtility::GetPersistentDataPath("");
    std::vector<std::string> remaining;
    remaining.reserve(needDownloadList.size());
    for (std::string& name : needDownloadList) {
        const vanto::Hash128 expected = hostManifest ? hostManifest->GetAssetBundleHash(name) : vanto::Hash128{};
        const std::optional<std::string> path = vanto::path::JoinConfined(root, name);
        if (expected.isValid() && path && StoredBundleHash(*path) == expected) {
            Logger::Log("trw;CheckGameUpdate;already stored;" + name);
            continue;
        }
        remaining.push_back(std::move(name));
    }
    needDownloadList = std::move(remaining);
}

std::optional<std::string> AssetbundleUpdater::StoreBundle(const AssetBundles::ResourceWebRequester& request) {
    const std::string& name = request.assetbundleName();
    const std::optional<std::string> path =
        vanto::path::JoinConfined(AssetBundleUtility::GetPersistentDataPath(""), name);
    if (!path) return "the bundle name leaves the bundles directory";
    // The body arrived in a file of the temporary folder, unscrambled and hashed on the way.
    const std::optional<std::string> file = request.streamedFile();
    if (!file) return "no body";
    // Only bytes that are exactly what the publisher built are ever stored.
    const vanto::Hash128 expected = hostManifest ? hostManifest->GetAssetBundleHash(name) : vanto::Hash128{};
    const vanto::Hash128 actual = request.contentHash();
    if (!expected.isValid() || !(actual == expected))
        return "content hash " + actual.ToString() + " does not match the manifest's " + expected.ToString();
    // A rename puts the whole file in place at once; it is flushed to disk with the others before the
    // commit (FlushStoredBundles), which is the update's durable point.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
    if (::rename(file->c_str(), path->c_str()) != 0)
        return std::string("the bundle file could not be written: ") + std::strerror(errno);
    storedBundles_.push_back(*path);
    return std::nullopt;
}

vanto::Routine AssetbundleUpdater::FlushStoredBundles() {
    if (storedBundles_.empty()) co_return;
    struct Flush {
        std::vector<std::string> files;
        std::atomic<bool> done{false};
        std::string failure;
    };
    auto flush = std::make_shared<Flush>();
    flush->files.swap(storedBundles_);
    struct Joiner {
        std::thread thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } worker;
    worker.thread = std::thread([flush] {
        std::set<std::string> folders;
        auto sync = [&](const std::string& p, int flags) {
            const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
            if (fd < 0) return;  // replaced or removed since: nothing of ours to flush
            if (::fsync(fd) != 0 && flush->failure.empty())
                flush->failure = "cannot flush \"" + p + "\": " + std::strerror(errno);
            ::close(fd);
        };
        for (const std::string& f : flush->files) {
            sync(f, O_RDONLY);
            folders.insert(std::filesystem::path(f).parent_path().string());
        }
        // The renames themselves live in the folders.
        for (const std::string& d : folders) sync(d, O_RDONLY | O_DIRECTORY);
        flush->done = true;
    });
    while (!flush->done) co_await vanto::WaitForNextFrame{};
    worker.thread.join();
    if (!flush->failure.empty()) Logger::LogError("trw;UpdateFinish;" + flush->failure);
}

void AssetbundleUpdater::FailDownload(const std::string& name, const std::string& url, const std::string& error) {
    Logger::LogError("Error when downloading file : " + name + "\n from url : " + url + "\n err : " + error);
    failureReason = error;
    needDownloadList.push_back(name);
    hasError = true;
}

void AssetbundleUpdater::Update() {
    if (!isDownloading) return;
    for (size_t i = downloadingRequest.size(); i-- > 0;) {
        std::shared_ptr<AssetBundles::ResourceWebRequester> request = downloadingRequest[i];
        if (!request->IsDone()) continue;
        const std::string name = request->assetbundleName();
        const std::string url = request->url();
        std::optional<std::string> error = request->error();
        if (!error) error = StoreBundle(*request);
        downloadingRequest.erase(downloadingRequest.begin() + static_cast<std::ptrdiff_t>(i));
        if (error) {
            FailDownload(name, url, *error);
        } else {
            Logger::Log("Finish downloading file : " + name + "\n from url : " + url);
            ++finishedDownloadCount;
        }
        request->Dispose();
    }
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    while (!hasError && static_cast<int>(downloadingRequest.size()) < MAX_DOWNLOAD_NUM && !needDownloadList.empty()) {
        std::string name = std::move(needDownloadList.back());
        needDownloadList.pop_back();
        auto request = mgr->DownloadAssetBundleAsync(name, false);
        if (!request) {
            FailDownload(name, ServerUrlOf(name), kNoRequest);
            break;
        }
        request->StreamToFile();
        downloadingRequest.push_back(std::move(request));
    }
    if (downloadingRequest.empty()) isDownloading = false;

    const float f = totalDownloadCount > 0 ? 1.0f / static_cast<float>(totalDownloadCount) : 0.0f;
    float value = f * static_cast<float>(finishedDownloadCount);
    for (const auto& request : downloadingRequest) value += f * request->Progress();
    SetSliderNormalizedValue(value);
    SetUpdateNum(vanto::text::FormatNumber(value, "P1"));
}
