// The download queue: requests, storing and the flush before the commit.
#include "zelua/update/DownloadQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "vanto/assets/AssetBundle.h"
#include "vanto/base/Path.h"
#include "vanto/base/Trace.h"
#include "vanto/core/Application.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/assets/ResourceWebRequester.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/log/Logger.h"

using zelua::config::URLSetting;

namespace zelua::update {

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using zelua::log::Logger;

namespace {

// The content hash of a stored bundle file, read in pieces (bundles can be large); nothing when it
// cannot be read.
std::optional<vanto::Hash128> StoredBundleHash(const std::string& path) {
    // With the error code a missing file or folder is a plain "no" instead of an exception. The
    // regular-file test also turns away a directory standing at that path.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    vanto::crypto::Sha256Stream sha;
    std::vector<char> buffer(1 << 16);
    // The last read comes up short and ends the loop, yet its bytes still count through gcount().
    // A file of 150000 bytes is hashed as 65536, 65536 and 18928.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            sha.Update({reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<size_t>(in.gcount())});
    }
    // End of file also stops the loop, so only bad() tells a read error, after which the digest
    // would cover just part of the file.
    if (in.bad()) return std::nullopt;
    const auto digest = sha.Final();
    vanto::Hash128 hash;
    // The first 16 of SHA-256's 32 bytes make the Hash128 that DropAlreadyStored compares with the
    // manifest's.
    std::copy(digest.begin(), digest.begin() + 16, hash.bytes.begin());
    return hash;
}

}  // namespace

bool DownloadQueue::InstalledComplete(const AssetBundles::Manifest& installed) {
    const std::vector<std::string> names = installed.GetAllAssetBundleNames();
    if (names.empty()) return false;
    const std::string root = AssetBundleUtility::GetPersistentDataPath("");
    std::error_code ec;
    for (const std::string& name : names) {
        const std::optional<std::string> stored = vanto::path::JoinConfined(root, name);
        if (!stored) return false;
        if (std::filesystem::exists(*stored, ec)) {
            if (StoredBundleHash(*stored) != installed.GetAssetBundleHash(name)) return false;
            continue;
        }
        const std::string packaged = AssetBundleUtility::GetStreamingAssetsFilePath(
            name, false, AssetBundles::AssetBundleConfig::AssetBundlesFolderName);
        if (!std::filesystem::is_regular_file(packaged, ec)) return false;
    }
    return true;
}

// Replaces only the list and the manifest; counters, flags, the failure text and the paths
// awaiting a flush stay. Drop names before StartCounting, or the total includes bundles that are
// not fetched and Progress ends short of 1.
void DownloadQueue::Reset(std::vector<std::string> names,
                          std::shared_ptr<const AssetBundles::Manifest> hostManifest) {
    needDownloadList_ = std::move(names);
    hostManifest_ = std::move(hostManifest);
}

std::string DownloadQueue::ServerUrlOf(const std::string& name) {
    return URLSetting::SERVER_RESOURCE_URL().value_or("") + name;
}

void DownloadQueue::DropEmptyNames() {
    std::erase(needDownloadList_, std::string());
}

void DownloadQueue::DropAlreadyStored() {
    const std::string root = AssetBundleUtility::GetPersistentDataPath("");
    std::vector<std::string> remaining;
    remaining.reserve(needDownloadList_.size());
    for (std::string& name : needDownloadList_) {
        const vanto::Hash128 expected =
            hostManifest_ ? hostManifest_->GetAssetBundleHash(name) : vanto::Hash128{};
        const std::optional<std::string> path = vanto::path::JoinConfined(root, name);
        if (expected.isValid() && path && StoredBundleHash(*path) == expected) {
            Logger::Log("trw;CheckGameUpdate;already stored;" + name);
            continue;
        }
        // Fetched and checked by a run that ended before its commit: it only has to be put in place.
        const std::optional<std::string> staged = AssetBundles::ResourceWebRequester::StagedPath(name);
        if (expected.isValid() && path && staged && StoredBundleHash(*staged) == expected) {
            Logger::Log("trw;CheckGameUpdate;already stored;" + name);
            storedBundles_.push_back(Staged{name, *staged, *path, expected.ToString()});
            continue;
        }
        remaining.push_back(std::move(name));
    }
    needDownloadList_ = std::move(remaining);
}

// Separate from StartPass so that a retry can keep its figures: with 10 counted and 7 finished,
// StartPass alone goes on from 0.7, while counting again starts at 0 of 3.
void DownloadQueue::StartCounting() {
    totalDownloadCount_ = static_cast<int>(needDownloadList_.size());
    finishedDownloadCount_ = 0;
}

// Leaves failureReason_ alone; ClearFailure does that. With nothing pending the pass still starts,
// and the next Poll ends it.
void DownloadQueue::StartPass() {
    downloadingRequest_.clear();
    isDownloading_ = true;
    hasError_ = false;
}

std::optional<std::string> DownloadQueue::Store(const std::string& name, const std::string& file,
                                                const vanto::Hash128& actual) {
    const std::optional<std::string> path =
        vanto::path::JoinConfined(AssetBundleUtility::GetPersistentDataPath(""), name);
    if (!path) return "the bundle name leaves the bundles directory";
    // Only bytes that are exactly what the publisher built are ever stored.
    const vanto::Hash128 expected =
        hostManifest_ ? hostManifest_->GetAssetBundleHash(name) : vanto::Hash128{};
    if (!expected.isValid() || !(actual == expected))
        return "content hash " + actual.ToString() + " does not match the manifest's " + expected.ToString();
    // Staged beside the download, under a name no release loads: it takes its place only once it is on
    // disk, just before the commit (CommitStored).
    const std::optional<std::string> stagedPath = AssetBundles::ResourceWebRequester::StagedPath(name);
    if (!stagedPath) return "the bundle name leaves the temporary folder";
    const std::string& staged = *stagedPath;
    if (!AssetBundleUtility::IsInsideWritableRoot(staged) || !AssetBundleUtility::IsInsideWritableRoot(*path))
        return "the bundle would be stored outside the writable folder: " + *path;
    // What would stop the rename at the commit is told now, while the pass can still fail and retry.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, ec)))
        return std::string("the bundle file could not be written: ") + std::strerror(EISDIR);
    // A bundle rebuilt from a patch was downloaded under the patch's name: its own folder may not exist.
    std::filesystem::create_directories(std::filesystem::path(staged).parent_path(), ec);
    if (::rename(file.c_str(), staged.c_str()) != 0)
        return std::string("the bundle file could not be written: ") + std::strerror(errno);
    storedBundles_.push_back(Staged{name, staged, *path, expected.ToString()});
    return std::nullopt;
}

void DownloadQueue::DropPatch(const std::string& name, const std::string& reason) {
    Logger::LogError("trw;CheckGameUpdate;patch not used;" + name + ";" + reason + "; fetching the whole bundle");
    patches_.erase(name);
    needDownloadList_.push_back(name);
}

void DownloadQueue::Finished(InFlight& fetch, std::optional<std::string> error, const std::string& file,
                             const vanto::Hash128& hash) {
    if (!error) error = Store(fetch.name, file, hash);
    if (error) {
        if (fetch.patch)
            DropPatch(fetch.name, *error);
        else
            Fail(fetch.name, fetch.request->url(), *error);
    } else {
        Logger::Log("Finish downloading file : " + fetch.name + "\n from url : " + fetch.request->url());
        ++finishedDownloadCount_;
    }
    fetch.request->Dispose();
}

namespace {

// The plain form of the device's copy of a bundle: scrambled packaged files are unscrambled.
std::optional<std::vector<std::uint8_t>> ReadBase(const std::string& path, std::uint8_t key) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxRebuiltBundleBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    if (!vanto::HasPlainBundleSignature(bytes) && key != 0) zelua::crypto::AESTool::XorInPlace(bytes, key);
    return bytes;
}

}  // namespace

void DownloadQueue::StartRebuild(InFlight fetch) {
    const std::optional<std::string> body = fetch.request->streamedFile();
    if (!body) {
        Finished(fetch, "no body", "", {});
        return;
    }
    if (!fetch.patch) {
        std::uint8_t head[4] = {};
        std::ifstream in(*body, std::ios::binary);
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (!IsZstdFrame({head, static_cast<size_t>(in.gcount())})) {
            // A plain bundle (an earlier publisher's, or content that does not shrink), hashed as it came.
            Finished(fetch, std::nullopt, *body, fetch.request->contentHash());
            return;
        }
    }
    Rebuilding r;
    r.file = *body + ".plain";
    if (fetch.patch) {
        const PatchEntry entry = patches_.at(fetch.name);
        // The stored copy first (what the device loads), then the packaged one.
        std::vector<std::string> bases;
        if (auto stored = vanto::path::JoinConfined(AssetBundleUtility::GetPersistentDataPath(""), fetch.name))
            bases.push_back(*stored);
        bases.push_back(AssetBundleUtility::GetStreamingAssetsDataPath(fetch.name));
        const std::uint8_t key = zelua::crypto::AESTool::GetKey();
        r.result = std::async(std::launch::async, [bases, entry, key, patch = *body, out = r.file] {
            for (const std::string& path : bases) {
                std::optional<std::vector<std::uint8_t>> base = ReadBase(path, key);
                if (!base || !(vanto::Hash128::OfBundleFile(*base) == entry.from)) continue;
                return ApplyPatch(*base, patch, out, entry.plainSize);
            }
            Rebuilt failed;
            failed.error = "the device holds no intact base " + entry.from.ToString();
            return failed;
        });
    } else {
        r.result = std::async(std::launch::async, [in = *body, out = r.file] { return Decompress(in, out); });
    }
    r.fetch = std::move(fetch);
    rebuilding_.push_back(std::move(r));
}

namespace {

// The folders from `path`'s parent up to (not including) the first that exists, outermost first.
std::vector<std::string> MissingFolders(const std::filesystem::path& path) {
    std::vector<std::string> missing;
    std::error_code ec;
    for (std::filesystem::path p = path.parent_path(); !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path())
        missing.insert(missing.begin(), p.string());
    return missing;
}

}  // namespace

struct DownloadQueue::Flush {
    std::vector<Staged> files;
    std::atomic<bool> done{false};
    std::string failure;
    std::vector<std::string> committed;  // final paths now in place
};

void DownloadQueue::FlushAndPlace(Flush& flush, const std::string& writableRoot) {
    const std::filesystem::path root(writableRoot);
    // What the renames replace stays reachable for a rollback, on disk before any of them happens.
    for (const Staged& f : flush.files) AssetBundles::ReleaseTrial::KeepBeforeReplace(f.name, f.target);
    AssetBundles::ReleaseTrial::FlushKept();
    const auto sync = [&](const std::string& p, int flags) {
        const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
        if (fd < 0) {
            flush.failure = "cannot open \"" + p + "\": " + std::strerror(errno);
            return false;
        }
        const bool ok = ::fsync(fd) == 0;
        if (!ok) flush.failure = "cannot flush \"" + p + "\": " + std::strerror(errno);
        ::close(fd);
        return ok;
    };
    // Data first: nothing becomes visible under its final name before its bytes are on disk.
    for (const Staged& f : flush.files)
        if (!sync(f.staged, O_RDONLY)) break;
    if (!flush.failure.empty()) return;
    std::set<std::string> folders;
    for (const Staged& f : flush.files) {
        const std::filesystem::path target(f.target);
        std::error_code ec;
        const std::vector<std::string> created = MissingFolders(target);
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            flush.failure = "cannot create \"" + target.parent_path().string() + "\": " + ec.message();
            break;
        }
        // A new folder is an entry of its parent: both must reach the disk.
        for (const std::string& c : created) {
            folders.insert(c);
            folders.insert(std::filesystem::path(c).parent_path().string());
        }
        // Checked again where it lands: a link planted since the download was staged.
        if (!AssetBundles::AssetBundleUtility::IsInsideWritableRoot(target.parent_path().string())) {
            flush.failure = "refusing to store \"" + f.target + "\": its folder leads outside the writable folder";
            break;
        }
        if (::rename(f.staged.c_str(), f.target.c_str()) != 0) {
            flush.failure = "cannot store \"" + f.target + "\": " + std::strerror(errno);
            break;
        }
        flush.committed.push_back(f.target);
        // Its entry, and every folder's entry on the way up to the writable folder (one made at
        // launch, never flushed since, would lose them all).
        for (std::filesystem::path p = target.parent_path().lexically_normal(); !p.empty(); p = p.parent_path()) {
            folders.insert(p.string());
            if (p == root || p == p.parent_path()) break;
        }
    }
    if (flush.failure.empty())
        for (const std::string& d : folders)
            if (!sync(d, O_RDONLY | O_DIRECTORY)) break;
}

vanto::Routine DownloadQueue::FlushStored() {
    if (storedBundles_.empty()) co_return;
    auto flush = std::make_shared<Flush>();
    flush->files.swap(storedBundles_);
    const std::filesystem::path root = std::filesystem::path(vanto::Application::writablePath()).lexically_normal();
    struct Joiner {
        std::thread thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } worker;
    worker.thread = std::thread([flush, root] {
        FlushAndPlace(*flush, root.string());
        flush->done = true;
    });
    while (!flush->done) co_await vanto::WaitNextFrame{};
    worker.thread.join();
    if (flush->failure.empty()) {
        for (const Staged& f : flush->files) AssetBundles::StoredBundles::NoteVerified(f.target, f.hash);
        co_return;
    }
    // No commit on files that may not be on disk: every bundle of the batch is fetched again.
    Logger::LogError("trw;UpdateFinish;" + flush->failure + "; the update is not committed");
    for (const Staged& f : flush->files) {
        std::error_code ec;
        std::filesystem::remove(f.staged, ec);
        if (std::find(flush->committed.begin(), flush->committed.end(), f.target) != flush->committed.end())
            std::filesystem::remove(f.target, ec);
        needDownloadList_.push_back(f.name);
    }
    failureReason_ = flush->failure;
    hasError_ = true;
}

// The name goes to the back of the list, where Poll takes its next one, so the next pass tries it
// first. Requests already in flight carry on and can still be stored; of several failures the last
// one's text remains.
void DownloadQueue::Fail(const std::string& name, const std::string& url, const std::string& error) {
    Logger::LogError("Error when downloading file : " + name + "\n from url : " + url + "\n err : " + error);
    failureReason_ = error;
    needDownloadList_.push_back(name);
    hasError_ = true;
}

bool DownloadQueue::Poll(int maxInFlight) {
    if (!isDownloading_) return false;
    // Marks the frames of the update in a profile, where patching and downloading are compared.
    vanto::trace::Scope scope("update downloads", "update");
    for (size_t i = rebuilding_.size(); i-- > 0;) {
        if (rebuilding_[i].result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        Rebuilding r = std::move(rebuilding_[i]);
        rebuilding_.erase(rebuilding_.begin() + static_cast<std::ptrdiff_t>(i));
        const Rebuilt done = r.result.get();
        Finished(r.fetch, done.ok() ? std::nullopt : std::optional<std::string>(done.error), r.file, done.hash);
        std::error_code ec;
        std::filesystem::remove(r.file, ec);  // left only when it was not stored
    }
    for (size_t i = downloadingRequest_.size(); i-- > 0;) {
        if (!downloadingRequest_[i].request->IsDone()) continue;
        InFlight fetch = std::move(downloadingRequest_[i]);
        downloadingRequest_.erase(downloadingRequest_.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::optional<std::string> error = fetch.request->error())
            Finished(fetch, error, "", {});
        else
            StartRebuild(std::move(fetch));
    }
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    while (!hasError_ && inFlight() < maxInFlight && !needDownloadList_.empty()) {
        std::string name = std::move(needDownloadList_.back());
        needDownloadList_.pop_back();
        auto patch = patches_.find(name);
        const bool usePatch = patch != patches_.end() && hostManifest_ &&
                              patch->second.to == hostManifest_->GetAssetBundleHash(name);
        auto request = mgr->DownloadAssetBundleAsync(usePatch ? patch->second.file : name, false);
        if (!request) {
            Fail(name, ServerUrlOf(name), kNoRequestText);
            break;
        }
        request->StreamToFile();
        // A body longer than what the lists say travels is refused: the index's size for a patch, the
        // size list's for a whole bundle.
        if (usePatch) {
            request->LimitBodyTo(patch->second.size);
        } else if (auto kb = declaredKb_.find(name); kb != declaredKb_.end() && kb->second > 0) {
            request->LimitBodyTo(static_cast<std::uint64_t>(kb->second) * 1024);
        }
        downloadingRequest_.push_back({std::move(request), std::move(name), usePatch});
    }
    if (downloadingRequest_.empty() && rebuilding_.empty()) isDownloading_ = false;
    return true;
}

float DownloadQueue::Progress() const {
    const float f = totalDownloadCount_ > 0 ? 1.0f / static_cast<float>(totalDownloadCount_) : 0.0f;
    float value = f * static_cast<float>(finishedDownloadCount_);
    for (const auto& fetch : downloadingRequest_) value += f * fetch.request->Progress();
    value += f * static_cast<float>(rebuilding_.size());
    return value;
}

}  // namespace zelua::update
