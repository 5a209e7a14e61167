#pragma once
// The bundles an update still has to fetch and the requests fetching them: at most a given number in
// flight, each verified against the publisher's manifest and stored in the writable folder, a failed
// one kept for the next pass. Polled once per frame on the main thread.
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vanto/core/Object.h"
#include "zelua/update/BundleRebuild.h"
#include "zelua/update/PatchIndex.h"

namespace AssetBundles {
class Manifest;
class ResourceWebRequester;
}  // namespace AssetBundles

namespace zelua::update {

class DownloadQueue {
  public:
    // The failure text of a fetch that could not even be requested (no resource address), and the
    // address such a fetch is reported under.
    static constexpr const char* kNoRequestText = "You should set download url first!!!";
    static std::string ServerUrlOf(const std::string& name);
    // Whether every bundle of `installed` can be loaded as that version: a stored copy in the writable
    // folder must carry the manifest's hash (an interrupted update leaves newer ones there), and one
    // not stored there must be packaged. False for a manifest without bundles.
    static bool InstalledComplete(const AssetBundles::Manifest& installed);

    // Starts over on `names`, checked against `hostManifest` (the publisher's).
    void Reset(std::vector<std::string> names, std::shared_ptr<const AssetBundles::Manifest> hostManifest);
    const std::vector<std::string>& pending() const { return needDownloadList_; }
    bool empty() const { return needDownloadList_.empty(); }
    void DropEmptyNames();
    // Takes off the bundles whose stored file already is the publisher's (a run cut short before its
    // commit stored them): they are not fetched again.
    void DropAlreadyStored();

    // The patches to fetch in place of whole bundles, by bundle name; one that fails (missing or
    // damaged base, damaged patch, wrong result) falls back to the whole bundle.
    void SetPatches(std::map<std::string, PatchEntry> patches) { patches_ = std::move(patches); }
    const std::map<std::string, PatchEntry>& patches() const { return patches_; }

    // The size list's sizes in KB: a body longer than its bundle's declared size is refused.
    void SetDeclaredSizes(std::map<std::string, int> kbSizes) { declaredKb_ = std::move(kbSizes); }

    // The progress figures count from here.
    void StartCounting();
    // A pass fetches everything pending; it ends when nothing is in flight any more.
    void StartPass();
    bool downloading() const { return isDownloading_; }
    // One frame of the running pass: finished requests are stored or failed, free places refilled.
    // False when no pass runs.
    bool Poll(int maxInFlight);
    // The share of the counted bundles fetched so far, requests in flight by their own progress.
    float Progress() const;

    // Logs the failure and keeps `name` for the next pass; no new request starts in this one.
    void Fail(const std::string& name, const std::string& url, const std::string& error);
    // Why the last pass failed, while its notice waits for the player (empty otherwise).
    const std::string& failureReason() const { return failureReason_; }
    void ClearFailure() { failureReason_.clear(); }

    // Puts every bundle stored since the last flush in place, off the main thread: data flushed, renamed,
    // folders flushed, before the commit writes the manifest that names them. When any step fails the
    // batch goes back to the pending list with the reason (failureReason), and nothing may be committed.
    vanto::Routine FlushStored();

    int totalCount() const { return totalDownloadCount_; }
    int finishedCount() const { return finishedDownloadCount_; }
    int inFlight() const { return static_cast<int>(downloadingRequest_.size() + rebuilding_.size()); }
    bool hasError() const { return hasError_; }

  private:
    struct InFlight {
        std::shared_ptr<AssetBundles::ResourceWebRequester> request;
        std::string name;  // of the bundle (the request's is the patch's when `patch`)
        bool patch = false;
    };
    // A fetched body being turned into the plain bundle off the main thread.
    struct Rebuilding {
        InFlight fetch;
        std::string file;  // the plain bundle, once done
        std::future<Rebuilt> result;
    };
    // Verifies and stores one plain bundle file; the reason it was refused otherwise.
    std::optional<std::string> Store(const std::string& name, const std::string& file, const vanto::Hash128& hash);
    void Finished(InFlight& fetch, std::optional<std::string> error, const std::string& file,
                  const vanto::Hash128& hash);
    void StartRebuild(InFlight fetch);
    // Gives up the patch of `name` for this update and fetches the whole bundle instead.
    void DropPatch(const std::string& name, const std::string& reason);

    std::shared_ptr<const AssetBundles::Manifest> hostManifest_;
    std::vector<std::string> needDownloadList_;
    std::vector<InFlight> downloadingRequest_;
    std::vector<Rebuilding> rebuilding_;
    std::map<std::string, PatchEntry> patches_;
    int totalDownloadCount_ = 0;
    int finishedDownloadCount_ = 0;
    bool isDownloading_ = false;
    bool hasError_ = false;
    std::string failureReason_;
    struct Staged {
        std::string name, staged, target, hash;
    };
    std::vector<Staged> storedBundles_;
    // One commit's batch of staged bundles: flushed, then put in place, beside the frames.
    struct Flush;
    static void FlushAndPlace(Flush& flush, const std::string& writableRoot);
    std::map<std::string, int> declaredKb_;
};

}  // namespace zelua::update
