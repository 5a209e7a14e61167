#include "zelua/assets/ResourceWebRequester.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/BundleReceiver.h"
#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/BackgroundJob.h"
#include "vanto/web/FileReceiver.h"
#include "vanto/web/WebRequest.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/GameUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;
using zelua::config::GameUtility;

namespace AssetBundles {

using zelua::crypto::AESTool;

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
        // An unscrambled compressed bundle or patch starts with the zstd frame's magic number.
        static constexpr std::uint8_t kZstdMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
        const bool zstd = head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, kZstdMagic);
        scrambled_ = head.size() >= HeadLength() && !AESTool::IsPlain(head) && !zstd;
    }
    void Apply(std::span<std::uint8_t> piece) override {
        if (scrambled_) AESTool::XorInPlace(piece, key_);
    }
    // The head decided it once; the bytes on disk are unscrambled either way and cannot tell.
    std::string SaveState() const override { return scrambled_ ? "scrambled" : "plain"; }
    bool RestoreState(std::string_view state) override {
        if (state != "scrambled" && state != "plain") return false;
        scrambled_ = state == "scrambled";
        return true;
    }

  private:
    std::uint8_t key_;
    bool scrambled_ = false;
};

constexpr const char* kPartialSuffix = ".download";
// Beside a partial: what a later run needs to go on with it.
constexpr const char* kRecordSuffix = ".resume";
// A download checked against its manifest hash, waiting for the commit that puts it in place.
constexpr const char* kStagedSuffix = ".staged";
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

void RemovePartial(const std::string& partialPath) {
    RemoveFile(partialPath);
    RemoveFile(partialPath + kRecordSuffix);
}

// A partial that a request may continue: long enough to be worth it, with a record it can go on from.
bool Resumable(const std::string& partialPath) {
    if (FileSize(partialPath) < ResourceWebRequester::kMinResumeBytes) return false;
    const auto record = vanto::ResumeRecord::Read(partialPath + kRecordSuffix);
    return record && UnscrambleFilter(0).RestoreState(record->filterState);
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

// A fresh process streams into no file yet.
ObjectPool<ResourceWebRequester> ResourceWebRequester::pool{
    [](ResourceWebRequester& requester, int number) {
        requester.sequence_ = number;
        requester.sABTmp_ = std::string("ABTmp") + "/";
    },
    [] { Streaming().clear(); }};

void ResourceWebRequester::CleanTempFolder() {
    namespace fs = std::filesystem;
    const std::string folder = TempFolder();
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        GameUtility::SafeClearDir(folder);
        return;
    }
    std::vector<fs::path> remove, folders;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        const std::string path = it->path().string();
        if (fs::is_directory(st)) {
            folders.push_back(it->path());
            continue;
        }
        const bool keep = fs::is_regular_file(st) &&
                          ((vanto::text::EndsWith(path, kPartialSuffix) && Resumable(path)) ||
                           vanto::text::EndsWith(path, kStagedSuffix) ||
                           (vanto::text::EndsWith(path, std::string(kPartialSuffix) + kRecordSuffix) &&
                            Resumable(path.substr(0, path.size() - std::strlen(kRecordSuffix)))));
        if (!keep) remove.push_back(it->path());
    }
    if (ec) {
        // Not walkable: emptied as a whole, partials and all.
        Logger::LogError("trw;CleanABTmp;" + folder + ": " + ec.message());
        GameUtility::SafeClearDir(folder);
        return;
    }
    // Freeing megabytes of decoded copies takes a while: they are moved into a folder of their own at once
    // and deleted beside the frames (with whatever an earlier run left there).
    const fs::path trash = folder + ".trash-" + std::to_string(::getpid());
    fs::create_directories(trash, ec);
    int moved = 0;
    for (const fs::path& p : remove) {
        std::error_code renamed;
        if (ec || (fs::rename(p, trash / std::to_string(moved), renamed), renamed))
            fs::remove(p, renamed);
        else
            ++moved;
    }
    // The bundles folder beside it can hold thousands of entries: it is looked through off the frames too.
    vanto::BackgroundJob::Start([parent = fs::path(folder).parent_path(),
                                 prefix = fs::path(folder).filename().string() + ".trash-"] {
        std::error_code ignored;
        std::vector<fs::path> trashes;
        for (auto it = fs::directory_iterator(parent, ignored); !ignored && it != fs::directory_iterator();
             it.increment(ignored))
            if (it->path().filename().string().starts_with(prefix)) trashes.push_back(it->path());
        for (const fs::path& t : trashes) fs::remove_all(t, ignored);
    });
    ec.clear();
    // Deepest first, so a folder emptied above goes too; folders still holding a partial stay.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
    }
    fs::create_directories(folder, ec);
}

std::set<std::string> ResourceWebRequester::PartialPathsOf(const std::vector<std::string>& names) {
    const std::string folder = TempFolder();
    std::set<std::string> paths;
    for (const std::string& name : names)
        if (auto path = vanto::path::JoinConfined(folder, name)) {
            paths.insert(*path + kPartialSuffix);
            paths.insert(*path + kStagedSuffix);
        }
    return paths;
}

void ResourceWebRequester::DropPartialsExcept(const std::vector<std::string>& names) {
    DropPartialsExceptPaths(PartialPathsOf(names));
}

void ResourceWebRequester::DropPartialsExceptPaths(const std::set<std::string>& wanted) {
    namespace fs = std::filesystem;
    const std::string folder = TempFolder();
    std::error_code ec;
    std::vector<std::string> stale;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->is_regular_file(ec) &&
            (vanto::text::EndsWith(path, kPartialSuffix) || vanto::text::EndsWith(path, kStagedSuffix)) &&
            !wanted.contains(path) && !Streaming().contains(path))
            stale.push_back(path);
    }
    for (const std::string& path : stale) {
        Logger::Log("trw;ResourceWebRequester;drop partial;" + path);
        RemovePartial(path);
    }
}

std::optional<std::string> ResourceWebRequester::StagedPath(const std::string& name) {
    const std::optional<std::string> path = vanto::path::JoinConfined(TempFolder(), name);
    if (!path) return std::nullopt;
    return *path + kStagedSuffix;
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
    bodyLimit_ = 0;
    streamPath_.clear();
    filter_.reset();
    copyWritten_ = false;
    copyJob_.reset();
    copyOk_.reset();
}

std::optional<std::string> ResourceWebRequester::TempCopyPath() const {
    // A decoded copy is this process's own: another one must never read it half written.
    const std::string mine = "." + std::to_string(::getpid());
    if (bManifest_) return vanto::path::Combine(TempFolder(), kManifestTempName) + mine;
    const std::optional<std::string> path = vanto::path::JoinConfined(TempFolder(), assetbundleName_);
    if (!path) return std::nullopt;
    return *path + mine;
}

void ResourceWebRequester::Start() {
    const bool crypt = bCrypt();
    // Downloads keep one name across runs (a later run resumes them); decoded copies are per process.
    const std::optional<std::string> tempPath =
        stream_ ? vanto::path::JoinConfined(TempFolder(), assetbundleName_) : TempCopyPath();
    if ((crypt || stream_) && !tempPath) {
        // Its file would land outside the temporary folder: fail without fetching anything.
        nameError_ = "Request name leaves the temporary folder: " + assetbundleName_;
        return;
    }
    if (stream_) {
        // Beside, never over, a decoded copy of the same name that a loaded bundle may still read from.
        const std::string path = *tempPath + ".download";
        if (!AssetBundleUtility::IsInsideWritableRoot(path)) {
            nameError_ = "the download would be written outside the writable folder: " + path;
            return;
        }
        if (Streaming().contains(path)) {
            nameError_ = "Already being downloaded: " + assetbundleName_;
            return;
        }
        streamPath_ = path;
        keptPartial_ = false;
        Streaming().insert(streamPath_);
        const std::string recordPath = streamPath_ + kRecordSuffix;
        // What an earlier attempt, of this run or of one that was killed, left to go on from.
        auto filter = std::make_shared<UnscrambleFilter>(AESTool::GetKey());
        const std::optional<vanto::ResumeRecord> record = vanto::ResumeRecord::Read(recordPath);
        std::uint64_t offset = FileSize(streamPath_);
        bool resume = record && offset >= kMinResumeBytes && filter->RestoreState(record->filterState) &&
                      (record->length == 0 || offset <= record->length);
        // A body that had arrived whole when the run ended: fetch its last byte again, as a range that
        // starts at the end would be refused.
        if (resume && record->length > 0 && offset == record->length) --offset;
        if (!resume) RemovePartial(streamPath_);
        filter_ = filter;
        uwr = vanto::FileReceiver::Get(url_, streamPath_, filter_);
        vanto::FileReceiver::Of(*uwr)->RecordResumeAt(recordPath);
        if (resume) {
            vanto::FileReceiver::Of(*uwr)->ResumeFrom(offset, record->validator);
            Logger::Log("trw;ResourceWebRequester;resume;" + assetbundleName_ + ";" +
                        vanto::text::ToText(static_cast<double>(offset)));
        }
        // No overall limit: a large body on a slow line may take long; the stall rule ends a dead one.
    } else {
        if (!crypt && (ab_ || bManifest_))
            uwr = vanto::BundleReceiver::GetAssetBundle(url_);
        else
            uwr = vanto::WebRequest::Get(url_);
        uwr->set_timeout(kTimeoutSeconds);
    }
    const auto& settings = zelua::config::BuildSettings::Current();
    uwr->set_stallTimeout(settings.DownloadStallSeconds());
    // What a peer sends is held to what was declared: a bundle to its listed size, anything else to the
    // cap of small answers (manifest, version files, size list).
    uwr->set_maxBodyBytes(stream_ ? bodyLimit_ : static_cast<std::uint64_t>(settings.MaxAnswerBytes()));
    uwr->set_minTransferRate(static_cast<std::int64_t>(settings.MinTransferRate()),
                             static_cast<std::int64_t>(settings.MinTransferRateSeconds()));
    // Packaged and writable files are read at once, so their waiters go on in the next frame.
    uwr->set_readLocalAtOnce(true);
    uwr->SendWebRequest();
}

void ResourceWebRequester::Update() {
    if (isOver) return;
    const bool failed = !nameError_.empty() || (uwr && !uwr->error().empty());
    if (!failed && !(uwr && uwr->IsDone())) return;
    // Every encrypted-mode body gets its decoded copy, a failed one too; a bundle streamed to its
    // file was unscrambled on the way in and needs none.
    if (bCrypt() && !stream_ && uwr && !copyWritten_) {
        // Copying, decoding and writing megabytes would take most of a frame: a large body's copy is
        // written beside the frames, and whatever reads the copy (or disposes the body) waits for it.
        if (uwr->data().size() < kCopyBesideFramesBytes || !StartTempCopy()) WriteTempCopy();
    }
    isOver = true;
    if (auto err = error()) Logger::LogError("{0}:{1}", url_, *err);
    if (stream_ && !streamPath_.empty()) {
        Streaming().erase(streamPath_);
        if (failed)
            KeepOrDropPartial();
        else
            RemoveFile(streamPath_ + kRecordSuffix);  // whole: nothing left to resume
    }
}

void ResourceWebRequester::KeepOrDropPartial() {
    // Only a transfer broken off in the middle of a valid answer can be continued; a refused answer,
    // a file that could not be written, or an abort starts again from nothing.
    const bool broken = uwr && uwr->result() == vanto::WebRequestResult::ConnectionError &&
                        uwr->error() != "Request aborted" &&
                        (uwr->responseCode() == 200 || uwr->responseCode() == 206);
    keptPartial_ = broken && Resumable(streamPath_);
    if (!keptPartial_) RemovePartial(streamPath_);
}

float ResourceWebRequester::Progress() const {
    if (isOver) return 1.0f;
    return uwr ? uwr->downloadProgress() : 0.0f;
}

void ResourceWebRequester::Dispose() {
    if (copyJob_) copyJob_->Wait();
    copyJob_.reset();
    if (uwr) uwr->Dispose();
    uwr.reset();
    if (stream_ && !streamPath_.empty()) {
        Streaming().erase(streamPath_);
        // A body the caller did not take is not left behind; a kept partial stays for the next attempt.
        if (!keptPartial_) RemovePartial(streamPath_);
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
    if (stream_) return vanto::AssetBundle::LoadFromFile(streamPath_).value_or(nullptr);
    if (bCrypt()) {
        // The bytes of the decoded copy, decoded here rather than read back from the disk.
        const std::optional<std::string> path = TempCopyPath();
        if (!path) return nullptr;
        std::vector<std::uint8_t> body;
        body.reserve(uwr->data().size() + vanto::AssetBundleManifest::kDecodePadding);  // the bundle's padding
        body.assign(uwr->data().begin(), uwr->data().end());
        if (!bManifest_ && body.size() > static_cast<size_t>(AESTool::GetCommonHeadLength())) AESTool::DeCryByte(body);
        return vanto::AssetBundle::LoadFromMemory(std::move(body)).value_or(nullptr);
    }
    return vanto::BundleReceiver::GetContent(*uwr);
}

bool ResourceWebRequester::StartTempCopy() {
    const std::optional<std::string> path = TempCopyPath();
    if (!path) return false;
    copyOk_ = std::make_shared<bool>(false);
    // The job holds the web request, so the body it reads stays; Dispose waits for it.
    copyJob_ = vanto::BackgroundJob::Start([request = uwr, ok = copyOk_, path = *path, decode = !bManifest_] {
        const std::vector<std::uint8_t>& body = request->data();
        if (!decode || body.size() <= static_cast<size_t>(AESTool::GetCommonHeadLength()) || AESTool::IsPlain(body)) {
            *ok = WriteScratchFile(path, body);
            return;
        }
        std::vector<std::uint8_t> decoded = body;
        AESTool::DeCryByte(decoded);
        *ok = WriteScratchFile(path, decoded);
    });
    return true;
}

bool ResourceWebRequester::WriteTempCopy() const {
    if (copyWritten_) return true;
    if (copyJob_) {
        copyJob_->Wait();
        copyWritten_ = *copyOk_;
        return copyWritten_;
    }
    const std::optional<std::string> path = TempCopyPath();
    if (!path || !uwr) return false;
    std::vector<std::uint8_t> body = uwr->data();
    if (!bManifest_ && body.size() > static_cast<size_t>(AESTool::GetCommonHeadLength())) AESTool::DeCryByte(body);
    copyWritten_ = WriteScratchFile(*path, body);
    return copyWritten_;
}

std::optional<std::string> ResourceWebRequester::streamedFile() const {
    if (!stream_ || !isOver || error() || streamPath_.empty()) return std::nullopt;
    return streamPath_;
}

vanto::Hash128 ResourceWebRequester::contentHash() const {
    vanto::Hash128 hash;
    if (!streamedFile()) return hash;
    const auto digest = vanto::FileReceiver::Of(*uwr)->sha256();
    std::copy_n(digest.begin(), hash.bytes.size(), hash.bytes.begin());
    return hash;
}

}  // namespace AssetBundles
