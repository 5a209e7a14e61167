#pragma once
// One fetch of the bundle manager's request queue: a bundle file from either bundles directory, a file
// of the resource server, or any web resource. Pooled; whoever receives one disposes it once, when done.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/assets/ObjectPool.h"
#include "zelua/assets/ResourceAsyncOperation.h"

namespace vanto {
class AssetBundle;
class BackgroundJob;
class BodyFilter;
class WebRequest;
}  // namespace vanto

namespace AssetBundles {

class ResourceWebRequester : public ResourceAsyncOperation {
  public:
    static constexpr int kTimeoutSeconds = 300;
    // A streamed download interrupted with at least this much in its file resumes from there.
    static constexpr std::uint64_t kMinResumeBytes = 64 * 1024;
    // The temporary copy of an encrypted manifest download.
    static constexpr const char* kManifestTempName = "AssetBundle_MainfetTemp";
    // An encrypted body from this size on has its decoded copy written beside the frames.
    static constexpr size_t kCopyBesideFramesBytes = 256 * 1024;

    static std::shared_ptr<ResourceWebRequester> Get() { return pool.Get(); }
    static void Recycle(std::shared_ptr<ResourceWebRequester> creater) { pool.Recycle(std::move(creater)); }
    static size_t PoolCount() { return pool.Count(); }

    void Init(std::string name, std::string url, bool noCache, bool _bManifest, bool ab, bool onlyHeader);
    // Before the request starts: the body goes to a file in the temporary folder as it arrives,
    // unscrambled (AESTool::DeCryByte) and hashed on the way, instead of into memory; `bytes` and `text`
    // stay empty for a successful answer. A transfer broken off after kMinResumeBytes (by a network
    // fault or by the end of the process) is kept, with a record beside it, and the next streamed
    // request of the same name, in this run or a later one, asks only for the rest (when the server's
    // validator still matches). Without a stall the transfer has no overall time limit.
    void StreamToFile() { stream_ = true; }
    // A streamed body longer than this fails (0: the limit of small answers does not apply to streams).
    void LimitBodyTo(std::uint64_t bytes) { bodyLimit_ = bytes; }
    bool streamsToFile() const { return stream_; }
    // After a successful streamed request: the file holding the unscrambled body, which the caller may
    // move away (Dispose deletes it otherwise), and the content hash of those bytes.
    std::optional<std::string> streamedFile() const;
    vanto::Hash128 contentHash() const;
    // Empties the temporary folder except for the partial downloads that can be resumed and the
    // checked downloads staged for a commit.
    static void CleanTempFolder();
    // Removes the kept partial and staged downloads of every request name not in `names`.
    static void DropPartialsExcept(const std::vector<std::string>& names);
    // The same with the kept files' paths already worked out (PartialPathsOf is safe off the main thread).
    static void DropPartialsExceptPaths(const std::set<std::string>& partialPaths);
    static std::set<std::string> PartialPathsOf(const std::vector<std::string>& names);
    // Where the checked download of bundle `name` waits for its commit; nothing for a name that leaves
    // the temporary folder.
    static std::optional<std::string> StagedPath(const std::string& name);
    // Creates and sends the web request.
    void Start();
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    // Releases the web request and its buffers and returns the requester to the pool.
    void Dispose() override;

    int Sequence() const { return sequence_; }
    bool noCache() const { return noCache_; }
    const std::string& assetbundleName() const { return assetbundleName_; }
    const std::string& url() const { return url_; }
    bool ab() const { return ab_; }
    bool onlyHeader() const { return onlyHeader_; }
    bool bManifest() const { return bManifest_; }
    const std::string& sABTmp() const { return sABTmp_; }
    static bool bCrypt();
    // The error text, or null when there is none (or no web request).
    std::optional<std::string> error() const;
    // The body as received; null without a web request.
    std::optional<std::string> text() const;
    const std::vector<std::uint8_t>* bytes() const;
    // The loaded bundle; null for a failed request. In encrypted mode every call opens the bytes of the
    // temporary copy again.
    std::shared_ptr<vanto::AssetBundle> assetbundle() const;
    const std::shared_ptr<vanto::WebRequest>& webRequest() const { return uwr; }

    void set_onlyHeader(bool v) { onlyHeader_ = v; }

  private:
    std::optional<std::string> TempCopyPath() const;
    void KeepOrDropPartial();

    static ObjectPool<ResourceWebRequester> pool;

    std::shared_ptr<vanto::WebRequest> uwr;
    bool isOver = false;
    bool bManifest_ = false;
    std::string sABTmp_;
    int sequence_ = 0;
    bool noCache_ = false;
    std::string assetbundleName_;
    std::string url_;
    bool ab_ = false;
    bool onlyHeader_ = false;
    // Set when the request name would leave the temporary folder; the request then fails.
    std::string nameError_;
    bool stream_ = false;
    std::uint64_t bodyLimit_ = 0;
    std::string streamPath_;
    std::shared_ptr<vanto::BodyFilter> filter_;
    bool keptPartial_ = false;
    // The decoded copy of an encrypted body is written when the request ends; a large one beside the
    // frames (the request ends when it is on disk).
    mutable bool copyWritten_ = false;
    std::shared_ptr<vanto::BackgroundJob> copyJob_;
    std::shared_ptr<bool> copyOk_;
    bool StartTempCopy();
    // The body, decoded, in the temporary folder (once per request); false when it cannot be written.
    bool WriteTempCopy() const;
};

}  // namespace AssetBundles
