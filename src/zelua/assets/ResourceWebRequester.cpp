#include "zelua/assets/ResourceWebRequester.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/DownloadHandlerAssetBundle.h"
#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/web/DownloadHandlerFile.h"
#include "vanto/web/WebRequest.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/launch/BuildSettings.h"
#include "zelua/launch/GameConfig.h"
#include "zelua/log/Logger.h"

namespace AssetBundles {

namespace {

std::string TempFolder() {
    return AssetBundleUtility::GetPersistentDataPath("ABTmp");
}

// DeCryByte in pieces: the first bytes decide whether the body is scrambled.
class UnscrambleFilter : public vanto::BodyFilter {
  public:
    explicit UnscrambleFilter(std::uint8_t key) : key_(key) {}
    size_t HeadLength() const override { return static_cast<size_t>(AESTool::GetCommonHeadLength()); }
    void Begin(std::span<const std::uint8_t> head) override {
        scrambled_ = head.size() >= HeadLength() && !AESTool::IsPlain(head);
    }
    void Apply(std::span<std::uint8_t> piece) override {
        if (scrambled_) AESTool::XorInPlace(piece, key_);
    }

  private:
    std::uint8_t key_;
    bool scrambled_ = false;
};

// A broken-off streamed download that a later request of the same file may continue.
struct Partial {
    std::string validator;
    std::shared_ptr<vanto::BodyFilter> filter;
    std::uint64_t size = 0;
};
std::map<std::string, Partial>& Partials() {
    static std::map<std::string, Partial> partials;
    return partials;
}
// Files being streamed into right now; a second request of the same file would tear it.
std::set<std::string>& Streaming() {
    static std::set<std::string> paths;
    return paths;
}

std::uint64_t FileSize(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The served file's validator for If-Range: a strong ETag, else Last-Modified; "" without either.
std::string ValidatorOf(const vanto::WebRequest& request) {
    if (auto etag = request.GetResponseHeader("ETag"); etag && !etag->empty() && etag->rfind("W/", 0) != 0)
        return *etag;
    return request.GetResponseHeader("Last-Modified").value_or("");
}

// A throw-away copy: never read after a crash, so it is not flushed to disk. It replaces an older copy
// by a rename, so a bundle still loaded from that one keeps reading what it opened.
bool WriteScratchFile(const std::string& path, const std::vector<std::uint8_t>& body) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string fresh = path + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < body.size()) {
        const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    int err = ok ? 0 : errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(fresh.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        RemoveFile(fresh);
        Logger::LogError("SafeWriteAllBytes failed! path = {0} with err = {1}", path, std::strerror(err));
    }
    return ok;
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
    ForgetPartials();
    Streaming().clear();
}

void ResourceWebRequester::ForgetPartials() {
    Partials().clear();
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
    stream_ = false;
    streamPath_.clear();
    filter_.reset();
    copyWritten_ = false;
}

std::optional<std::string> ResourceWebRequester::TempCopyPath() const {
    if (bManifest_) return vanto::path::Combine(TempFolder(), kManifestTempName);
    return vanto::path::JoinConfined(TempFolder(), assetbundleName_);
}

void ResourceWebRequester::Start() {
    const bool crypt = bCrypt();
    const std::optional<std::string> tempPath = TempCopyPath();
    if ((crypt || stream_) && !tempPath) {
        // Its file would land outside the temporary folder: fail without fetching anything.
        nameError_ = "Request name leaves the temporary folder: " + assetbundleName_;
        return;
    }
    if (stream_) {
        // Beside, never over, a decoded copy of the same name that a loaded bundle may still read from.
        const std::string path = *tempPath + ".download";
        if (Streaming().contains(path)) {
            nameError_ = "Already being downloaded: " + assetbundleName_;
            return;
        }
        streamPath_ = path;
        Streaming().insert(streamPath_);
        auto found = Partials().find(streamPath_);
        if (found != Partials().end() && FileSize(streamPath_) != found->second.size) {
            Partials().erase(found);
            found = Partials().end();
        }
        const bool resume = found != Partials().end();
        filter_ = resume ? found->second.filter : std::make_shared<UnscrambleFilter>(AESTool::GetKey());
        uwr = vanto::DownloadHandlerFile::Get(url_, streamPath_, filter_);
        if (resume) {
            vanto::DownloadHandlerFile::Of(*uwr)->ResumeFrom(found->second.size, found->second.validator);
            Logger::Log("trw;ResourceWebRequester;resume;" + assetbundleName_ + ";" +
                        vanto::text::ToText(static_cast<double>(found->second.size)));
        }
        Partials().erase(streamPath_);
        // No overall limit: a large body on a slow line may take long; the stall rule ends a dead one.
    } else {
        if (!crypt && (ab_ || bManifest_))
            uwr = vanto::DownloadHandlerAssetBundle::GetAssetBundle(url_);
        else
            uwr = vanto::WebRequest::Get(url_);
        uwr->set_timeout(kTimeoutSeconds);
    }
    uwr->set_stallTimeout(zelua::launch::BuildSettings::Current().DownloadStallSeconds());
    // Packaged and writable files are read at once, so their waiters go on in the next frame.
    uwr->set_readLocalAtOnce(true);
    uwr->SendWebRequest();
}

void ResourceWebRequester::Update() {
    if (isOver) return;
    const bool failed = !nameError_.empty() || (uwr && !uwr->error().empty());
    isOver = failed || (uwr && uwr->IsDone());
    if (!isOver) return;
    if (auto err = error()) Logger::LogError("{0}:{1}", url_, *err);
    if (stream_ && !streamPath_.empty()) {
        Streaming().erase(streamPath_);
        if (failed) KeepOrDropPartial();
    }
}

void ResourceWebRequester::KeepOrDropPartial() {
    // Only a transfer broken off in the middle of a valid answer can be continued; a refused answer,
    // a file that could not be written, or an abort starts again from nothing.
    const bool broken = uwr && uwr->result() == vanto::WebRequestResult::ConnectionError &&
                        uwr->error() != "Request aborted" &&
                        (uwr->responseCode() == 200 || uwr->responseCode() == 206);
    const std::string validator = uwr ? ValidatorOf(*uwr) : "";
    const std::uint64_t size = FileSize(streamPath_);
    if (broken && !validator.empty() && size >= kMinResumeBytes) {
        Partials()[streamPath_] = Partial{validator, filter_, size};
        return;
    }
    RemoveFile(streamPath_);
}

float ResourceWebRequester::Progress() const {
    if (isOver) return 1.0f;
    return uwr ? uwr->downloadProgress() : 0.0f;
}

void ResourceWebRequester::Dispose() {
    if (uwr) uwr->Dispose();
    uwr.reset();
    if (stream_ && !streamPath_.empty()) {
        Streaming().erase(streamPath_);
        // A body the caller did not take is not left behind; a kept partial stays for the next attempt.
        if (!Partials().contains(streamPath_)) RemoveFile(streamPath_);
    }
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
    if (stream_) return vanto::AssetBundle::LoadFromFile(streamPath_);
    if (bCrypt()) {
        const std::optional<std::string> path = TempCopyPath();
        if (!path) return nullptr;
        // The decoded copy exists only where a bundle is loaded from it.
        if (!copyWritten_) {
            std::vector<std::uint8_t> body = uwr->data();
            if (!bManifest_ && body.size() > static_cast<size_t>(AESTool::GetCommonHeadLength()))
                AESTool::DeCryByte(body);
            if (!WriteScratchFile(*path, body)) return nullptr;
            copyWritten_ = true;
        }
        return vanto::AssetBundle::LoadFromFile(*path);
    }
    return vanto::DownloadHandlerAssetBundle::GetContent(*uwr);
}

std::optional<std::string> ResourceWebRequester::streamedFile() const {
    if (!stream_ || !isOver || error() || streamPath_.empty()) return std::nullopt;
    return streamPath_;
}

vanto::Hash128 ResourceWebRequester::contentHash() const {
    vanto::Hash128 hash;
    if (!streamedFile()) return hash;
    const auto digest = vanto::DownloadHandlerFile::Of(*uwr)->sha256();
    std::copy_n(digest.begin(), hash.bytes.size(), hash.bytes.begin());
    return hash;
}

}  // namespace AssetBundles
