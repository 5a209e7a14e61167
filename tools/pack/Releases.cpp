/*
 * Moves a release from a build folder or the history into the tree clients download from. A
 * release is described by its manifest, size list and bundles, stored once in the history with
 * bundles keyed by hash, then linked from there into a served folder: the main bundle folder, or
 * one of its own under "releases" while it goes to a share of the devices. The rollout file in the
 * bundle folder tells which release is staged, and both migration and cleanup go by it. A release
 * must be kept before it is served, since serving links to files of the history.
 */
#include "pack/Releases.h"

#include <fstream>

#include "pack/ClientConfig.h"
#include "pack/Compress.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/update/UpdateLists.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildUtils;
using zelua::update::Rollout;

namespace {

// Used for the staged folders on disk and for the path written into the rollout file, so the two
// stay in step.
constexpr const char* kReleasesFolder = "releases";
constexpr const char* kSignatureName = "AssetBundles.sig";

// A missing rollout file means no release is staged.
std::optional<Rollout> CurrentRollout(const fs::path& bundles) {
    const fs::path file = bundles / Rollout::kFileName;
    if (!fs::is_regular_file(file)) return std::nullopt;
    const Bytes raw = ReadBytes(file);
    return zelua::update::ParseRollout(std::string(raw.begin(), raw.end()));
}

// Returns fewer than 8 bytes for a shorter file, so callers must check the size before comparing.
Bytes Head(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Bytes head(8);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// Replaces `to` with a link to `from` (a copy where links cannot be made); a reader of `to` sees the
// old file or the new one, never a part.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Already the same file. On POSIX, renaming one link over another link to the same file does
    // nothing, which would leave the ".link" file behind.
    if (fs::equivalent(from, to, ec)) return;
    fs::create_directories(to.parent_path(), ec);
    const fs::path tmp = to.string() + ".link";
    // A ".link" file left by an interrupted run would make the link call fail and force a copy.
    fs::remove(tmp, ec);
    fs::create_hard_link(from, tmp, ec);
    if (ec) {
        CopyFile(from, to);
        return;
    }
    // The rename swaps the directory entry only: the file `to` pointed to before keeps its bytes,
    // so a history blob linked there is not overwritten.
    fs::rename(tmp, to, ec);
    if (ec) Fail("cannot write \"" + to.string() + "\": " + ec.message());
}

void StoreBlob(const fs::path& from, const fs::path& blob, bool replace) {
    std::error_code ec;
    // A release republished from the history may name the stored blob itself as its source, which
    // must not be copied onto itself.
    if (fs::equivalent(from, blob, ec)) return;
    // By content: a blob that is there already holds these bytes.
    if (!replace && fs::is_regular_file(blob)) return;
    CopyFile(from, blob);
}

}  // namespace

// The manifest decides what belongs to the release: other files in the folder are ignored, and a
// bundle it names but the folder lacks fails the publish.
ReleaseFiles BuildReleaseFiles(const fs::path& build) {
    ReleaseFiles files;
    files.manifest = build / BuildUtils::AssetBundlesName;
    files.sizeList = build / BuildUtils::AssetBundlesSizeFileName;
    if (!fs::is_regular_file(files.manifest))
        Fail("build folder \"" + build.string() + "\" has no manifest bundle \"AssetBundles\"");
    const auto manifest = ReadManifest(files.manifest);
    for (const auto& name : manifest->GetAllAssetBundles()) {
        ReleaseFiles::Bundle b{name, manifest->GetAssetBundleHash(name).ToString(), {}, false, build / name};
        if (!fs::is_regular_file(b.built))
            Fail("bundle \"" + name + "\" of the manifest is missing in the build folder \"" + build.string() + "\"");
        // `travel` is what clients download and `built` the uncompressed file. With a file for
        // "ui" in the compressed folder, "ui" travels from there while `built` stays at the
        // build's own "ui"; without one, both are the same file.
        const fs::path packed = build / kCompressedFolder / name;
        b.compressed = fs::is_regular_file(packed);
        b.travel = b.compressed ? packed : b.built;
        files.bundles.push_back(std::move(b));
    }
    if (!fs::is_regular_file(files.sizeList)) Fail("build folder \"" + build.string() + "\" has no size list");
    return files;
}

// The history's counterpart of BuildReleaseFiles, for publishing a kept release again under a new
// version. Hashes come from the history's record rather than the manifest, so each name in the
// manifest must also be in the record.
ReleaseFiles KeptReleaseFiles(const fs::path& root, const std::string& version) {
    const std::optional<KeptRelease> kept = FindKeptRelease(root, version);
    if (!kept || !kept->whole) Fail("release " + version + " is not kept in \"" + root.string() + "\"");
    const fs::path folder = KeptReleaseFolder(root, version);
    ReleaseFiles files{folder / BuildUtils::AssetBundlesName, folder / BuildUtils::AssetBundlesSizeFileName, {}};
    for (const auto& name : ReadManifest(files.manifest)->GetAllAssetBundles()) {
        if (!kept->bundles.contains(name)) Fail("release " + version + " of the history does not name \"" + name + "\"");
        ReleaseFiles::Bundle b{name, kept->bundles.at(name), StoredBundleOf(root, *kept, name),
                               kept->compressed.contains(name), {}};
        if (!fs::is_regular_file(b.travel)) Fail("the history has lost \"" + b.travel.string() + "\"");
        // The history holds a bundle only in the form it travels in, so `built` stays empty for a
        // compressed one. PlainBundleOf takes that as the sign to decompress.
        if (!b.compressed) b.built = b.travel;
        files.bundles.push_back(std::move(b));
    }
    return files;
}

Bytes PlainBundleOf(const ReleaseFiles::Bundle& b, std::optional<std::uint8_t> xorKey) {
    return b.built.empty() ? ReadCompressedBundle(b.travel, xorKey) : ReadPlainBundle(b.built, xorKey);
}

// Judged by the first bytes of the travelling file: a compressed one counts as scrambled unless it
// starts with `kMagic`, so one shorter than four bytes does too. Publish uses the answer to decide
// whether patches need the key.
bool TravelsScrambled(const ReleaseFiles::Bundle& b) {
    constexpr std::uint8_t kMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
    const Bytes head = Head(b.travel);
    if (b.compressed) return !(head.size() >= 4 && std::equal(kMagic, kMagic + 4, head.begin()));
    return !crypto::AESTool::IsPlain(head);
}

namespace {

// Blobs are shared by hash: a bundle unchanged between two releases is stored once. `replaceBlobs`
// overwrites blobs already there, which only migration asks for.
KeptRelease Keep(const fs::path& root, const ReleaseFiles& files, const std::string& version,
                 const std::optional<std::string>& signature, bool replaceBlobs) {
    const Bytes manifestBytes = ReadBytes(files.manifest);
    const fs::path folder = KeptReleaseFolder(root, version);
    // A version stands for one content. Keeping it again with the same manifest, as when a rollout
    // grows from 20 to 50 percent, reuses the entry and only refreshes the signature; a different
    // manifest is refused.
    if (std::optional<KeptRelease> held = FindKeptRelease(root, version); held && held->whole) {
        if (ReadBytes(folder / BuildUtils::AssetBundlesName) != manifestBytes)
            Fail("release " + version + " is already published with other content; publish it under a new resource version");
        if (signature) WriteText(folder / kSignatureName, *signature);
        return *held;
    }
    KeptRelease r{version, {}, {}, true};
    for (const ReleaseFiles::Bundle& b : files.bundles) {
        r.bundles[b.name] = b.hash;
        if (b.compressed) r.compressed.insert(b.name);
        StoreBlob(b.travel, StoredBundle(root, b.hash, b.compressed), replaceBlobs);
    }
    std::error_code ec;
    if (!fs::equivalent(files.sizeList, folder / BuildUtils::AssetBundlesSizeFileName, ec))
        CopyFile(files.sizeList, folder / BuildUtils::AssetBundlesSizeFileName);
    if (signature) WriteText(folder / kSignatureName, *signature);
    WriteBytes(folder / BuildUtils::AssetBundlesName, manifestBytes);
    // The record comes last, after every blob and list it relies on, so a run cut short earlier
    // has not recorded a release with files missing.
    WriteKeptRelease(root, r);
    return r;
}

}  // namespace

KeptRelease KeepRelease(const fs::path& root, const ReleaseFiles& files, const std::string& version,
                        const std::optional<std::string>& signature) {
    return Keep(root, files, version, signature, false);
}

// Adds or replaces the bundles the release names and leaves other files in the folder alone. The
// manifest is not written here: callers put it in place afterwards, so it does not name bundles
// that have yet to arrive.
void ServeBundles(const fs::path& root, const KeptRelease& release, const fs::path& folder) {
    for (const auto& [name, hash] : release.bundles) LinkOrCopy(StoredBundleOf(root, release, name), folder / name);
}

// Takes release folders found under "releases" into the history, then removes them, except the
// staged one, which is served again from the history. Publish runs this before it looks up or
// keeps a release, so those versions can be found there.
void MigrateReleaseFolders(const fs::path& root) {
    const fs::path releases = root / BuildUtils::AssetBundlesName / kReleasesFolder;
    if (!fs::is_directory(releases)) return;
    const std::optional<std::string> staged = StagedVersion(root / BuildUtils::AssetBundlesName);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(releases)) {
        const std::string version = e.path().filename().string();
        if (!e.is_directory() || !IsVersion(version)) {
            fs::remove_all(e.path(), ec);  // a copy cut short
            continue;
        }
        // Without a manifest the folder is not a whole release, so it skips the history and is
        // removed below.
        if (fs::is_regular_file(e.path() / BuildUtils::AssetBundlesName)) {
            const fs::path sig = e.path() / kSignatureName;
            const std::optional<std::string> signature =
                fs::is_regular_file(sig) ? std::optional<std::string>([&] {
                    const Bytes b = ReadBytes(sig);
                    return std::string(b.begin(), b.end());
                }())
                                         : std::nullopt;
            // The folder holds the bundles as built; an older history held them unscrambled.
            const KeptRelease kept = Keep(root, BuildReleaseFiles(e.path()), version, signature, true);
            // Still served to its share of the devices, now from the history.
            if (version == staged) {
                ServeStaged(root, kept);
                continue;
            }
        }
        fs::remove_all(e.path(), ec);
    }
    if (fs::is_empty(releases, ec)) fs::remove(releases, ec);
}

fs::path StagedFolder(const fs::path& root, const std::string& version) {
    return root / BuildUtils::AssetBundlesName / kReleasesFolder / version;
}

void ServeStaged(const fs::path& root, const KeptRelease& release) {
    const fs::path kept = KeptReleaseFolder(root, release.version);
    const fs::path folder = StagedFolder(root, release.version);
    ServeBundles(root, release, folder);
    LinkOrCopy(kept / BuildUtils::AssetBundlesSizeFileName, folder / BuildUtils::AssetBundlesSizeFileName);
    std::error_code ec;
    // An unsigned release must not keep a signature left in the folder from before, as it would
    // not belong to this manifest.
    if (fs::is_regular_file(kept / kSignatureName))
        LinkOrCopy(kept / kSignatureName, folder / kSignatureName);
    else
        fs::remove(folder / kSignatureName, ec);
    // The manifest last: a folder with its manifest is a whole release.
    LinkOrCopy(kept / BuildUtils::AssetBundlesName, folder / BuildUtils::AssetBundlesName);
}

// With no rollout in force `staged` is empty, which equals no folder name, so every folder goes.
// Publish therefore calls this after EndRolloutUpTo, and the folder of a rollout just ended is
// removed in the same run.
void DropUnstagedFolders(const fs::path& root) {
    const fs::path releases = root / BuildUtils::AssetBundlesName / kReleasesFolder;
    if (!fs::is_directory(releases)) return;
    const std::optional<std::string> staged = StagedVersion(root / BuildUtils::AssetBundlesName);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(releases))
        if (e.path().filename().string() != staged) fs::remove_all(e.path(), ec);
    if (fs::is_empty(releases, ec)) fs::remove(releases, ec);
}

std::optional<std::string> StagedVersion(const fs::path& bundles) {
    const std::optional<Rollout> r = CurrentRollout(bundles);
    return r ? std::optional<std::string>(r->version) : std::nullopt;
}

// Only the same version is compared: with 1.4.0 at 30 percent, 20 is refused without `force`,
// while 30, 50 or any share of 1.5.0 passes. A full publish counts as 100 and is never refused
// here.
void CheckRolloutChange(const fs::path& bundles, const std::string& version, int percent, bool force) {
    const std::optional<Rollout> current = CurrentRollout(bundles);
    if (current && current->version == version && percent < current->percent && !force)
        Fail("release " + version + " already goes to " + std::to_string(current->percent) +
             "% of the devices; a smaller share leaves some of them with no way to get it (--force narrows "
             "it)");
}

// The folder is written relative to the bundle folder, such as "releases/1.4.0/", and must match
// StagedFolder. Publish calls this once the staged files and patches are in place, so devices are
// not sent to a folder still being filled.
void WriteRollout(const fs::path& bundles, const std::string& version, int percent) {
    const std::string folder = std::string(kReleasesFolder) + "/" + version + "/";
    WriteText(bundles / Rollout::kFileName, zelua::update::RolloutText({version, percent, folder}));
}

void EndRolloutUpTo(const fs::path& bundles, const std::string& version) {
    const std::optional<Rollout> current = CurrentRollout(bundles);
    // A result of 0 means the staged version is not newer than the one published in full.
    // Publishing 1.4.0 thus ends a rollout of 1.3.9 or of 1.4.0 itself, while one of 1.5.0 goes
    // on.
    if (current && BuildUtils::CheckIsNewVersion(version, current->version, false) == 0)
        fs::remove(bundles / Rollout::kFileName);
}

}  // namespace zelua::pack
