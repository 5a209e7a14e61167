/*
 * Stores which bundles each release had, and derives patches and clean-up from that. Records are
 * small JSON files that point by hash into a shared bundle folder, so a bundle file may serve
 * several releases. ReadKeptReleases is the base of the rest: it sorts by version, oldest first,
 * and the functions that want recent releases walk it backwards. For clean-up, VersionsToKeep
 * works out a set and PruneHistory deletes what lies outside it.
 */
#include "pack/History.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Pack.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/crypto/AESTool.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildUtils;

namespace {

fs::path RecordsFolder(const fs::path& root) { return root / kHistoryFolder / "Releases"; }
fs::path BlobsFolder(const fs::path& root) { return root / kHistoryFolder / "Bundles"; }
fs::path RecordFile(const fs::path& root, const std::string& version) {
    return RecordsFolder(root) / (version + ".json");
}

// Parsing runs with exceptions off, so a damaged record comes back as nullopt like one with
// missing fields, and the release counts as not kept. Entries of the wrong type are dropped
// singly. Without a "compressed" list, each bundle is taken to be stored uncompressed.
std::optional<KeptRelease> ReadRecord(const fs::path& root, const fs::path& file) {
    const Bytes raw = ReadBytes(file);
    const auto doc = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("resVersion") || !doc["resVersion"].is_string() ||
        !doc.contains("bundles") || !doc["bundles"].is_object())
        return std::nullopt;
    KeptRelease r;
    r.version = doc["resVersion"].get<std::string>();
    for (const auto& [name, hash] : doc["bundles"].items())
        if (hash.is_string()) r.bundles[name] = hash.get<std::string>();
    if (doc.contains("compressed") && doc["compressed"].is_array())
        for (const auto& name : doc["compressed"])
            if (name.is_string()) r.compressed.insert(name.get<std::string>());
    const fs::path folder = KeptReleaseFolder(root, r.version);
    // Worked out from the files present, not read from the record.
    r.whole = fs::is_regular_file(folder / BuildUtils::AssetBundlesName) &&
              fs::is_regular_file(folder / BuildUtils::AssetBundlesSizeFileName);
    return r;
}

// Oldest first.
bool Older(const std::string& a, const std::string& b) { return BuildUtils::CheckIsNewVersion(a, b, false) > 0; }

}  // namespace

fs::path StoredBundle(const fs::path& root, const std::string& hash, bool compressed) {
    return BlobsFolder(root) / (compressed ? hash + ".zst" : hash);
}

// `name` must be in the release: at() throws otherwise.
fs::path StoredBundleOf(const fs::path& root, const KeptRelease& r, const std::string& name) {
    return StoredBundle(root, r.bundles.at(name), r.compressed.contains(name));
}

fs::path KeptReleaseFolder(const fs::path& root, const std::string& version) { return RecordsFolder(root) / version; }

// A record counts only if the version inside equals its file name, so "1.2.0.json" must say 1.2.0.
// A root with no history gives an empty list.
std::vector<KeptRelease> ReadKeptReleases(const fs::path& root) {
    std::vector<KeptRelease> out;
    std::error_code ec;
    if (!fs::is_directory(RecordsFolder(root))) return out;
    for (const auto& e : fs::directory_iterator(RecordsFolder(root), ec))
        if (e.path().extension() == ".json")
            if (auto r = ReadRecord(root, e.path()); r && r->version == e.path().stem().string())
                out.push_back(std::move(*r));
    std::sort(out.begin(), out.end(), [](const KeptRelease& a, const KeptRelease& b) { return Older(a.version, b.version); });
    return out;
}

std::optional<KeptRelease> FindKeptRelease(const fs::path& root, const std::string& version) {
    const fs::path file = RecordFile(root, version);
    if (!fs::is_regular_file(file)) return std::nullopt;
    return ReadRecord(root, file);
}

// Writes the record alone; bundles and manifest are the caller's to place first. `whole` is not
// stored, since ReadRecord finds it from the files.
void WriteKeptRelease(const fs::path& root, const KeptRelease& r) {
    nlohmann::ordered_json doc{{"resVersion", r.version}, {"bundles", r.bundles}, {"compressed", r.compressed}};
    WriteText(RecordFile(root, r.version), doc.dump(1) + "\n");
}

Bytes PlainKeptBundle(const fs::path& root, const KeptRelease& r, const std::string& name,
                      std::optional<std::uint8_t> xorKey) {
    const fs::path file = StoredBundleOf(root, r, name);
    // The record picks the reader, and each reader then finds out from the file's first bytes
    // whether to undo the scrambling.
    return r.compressed.contains(name) ? ReadCompressedBundle(file, xorKey) : ReadPlainBundle(file, xorKey);
}

namespace {

// Each earlier content of `name` in `bases` that differs from `hash`, with a release that holds it.
std::map<std::string, const KeptRelease*> PatchSources(const fs::path& root, const std::vector<const KeptRelease*>& bases,
                                                       const std::string& name, const std::string& hash) {
    // Keyed by hash, and emplace keeps the first entry, so with `bases` newest first the newest
    // holder wins. If 1.3 had content C, 1.2 and 1.1 both B, and the target is D, the result is C
    // from 1.3 and B from 1.2. A base whose stored file is gone is passed over.
    std::map<std::string, const KeptRelease*> froms;
    for (const KeptRelease* r : bases) {
        auto it = r->bundles.find(name);
        if (it != r->bundles.end() && it->second != hash && fs::is_regular_file(StoredBundleOf(root, *r, name)))
            froms.emplace(it->second, r);
    }
    return froms;
}

}  // namespace

PatchReport WritePatches(const fs::path& root, const PatchTarget& t, int depth) {
    // The releases patched from, newest first: the last `depth` before this one.
    const std::vector<KeptRelease> kept = ReadKeptReleases(root);
    // These point into `kept`, which must outlive them unchanged. With 1.0 to 1.3 kept, target 1.2
    // and depth 2, the bases are 1.1 and 1.0: 1.3 is not older and uses up no place. A depth of 0
    // gives no bases, hence an empty index and no patch folders.
    std::vector<const KeptRelease*> bases;
    for (auto it = kept.rbegin(); it != kept.rend() && static_cast<int>(bases.size()) < depth; ++it)
        if (Older(it->version, t.release->version)) bases.push_back(&*it);

    PatchReport report;
    nlohmann::ordered_json index = nlohmann::ordered_json::object();
    std::set<std::string> keptPatchDirs;
    for (const auto& [name, hash] : t.release->bundles) {
        const auto froms = PatchSources(root, bases, name, hash);
        // Tested before plain() is called, so unchanged and new bundles are not loaded.
        if (froms.empty()) continue;
        const Bytes target = t.plain(name);
        std::error_code ec;
        // The size as served, compressed or not: what a client would download without a patch.
        const std::uint64_t whole = fs::file_size(t.bundlesDir / name, ec);
        if (ec) Fail("cannot read \"" + (t.bundlesDir / name).string() + "\": " + ec.message());
        // Patches travel scrambled exactly when the bundle does.
        const bool scramble = t.xorKey && t.scrambled(name);
        for (const auto& [from, release] : froms) {
            Bytes patch = MakePatch(PlainKeptBundle(root, *release, name, t.xorKey), target);
            // For a served bundle of 1000 bytes, a patch of 500 is kept and one of 501 is dropped.
            if (patch.size() * 2 > whole) {
                ++report.tooLarge;
                continue;
            }
            // Done after MakePatch, on the finished frame; XOR leaves the length alone, so the
            // size test above still holds.
            if (scramble) crypto::AESTool::XorInPlace(patch, *t.xorKey);
            // Filed by target hash, then source hash, so old patches can be cleared a target
            // folder at a time.
            const std::string file = std::string(kPatchFolder) + "/" + hash + "/" + from + ".patch";
            WriteBytes(t.bundlesDir / file, patch);
            keptPatchDirs.insert(hash);
            index[name].push_back({{"from", from},
                                   {"to", hash},
                                   {"size", patch.size()},
                                   {"plainSize", target.size()},
                                   {"file", file}});
            ++report.written;
            report.bytes += patch.size();
        }
    }
    // Written after the patches it names and before old folders are deleted, so the index on disk
    // does not point at patches still to be written.
    WriteText(t.bundlesDir / kPatchIndexName, index.dump(1) + "\n");
    std::error_code ec;
    if (fs::is_directory(t.bundlesDir / kPatchFolder))
        for (const auto& e : fs::directory_iterator(t.bundlesDir / kPatchFolder))
            if (!keptPatchDirs.contains(e.path().filename().string())) fs::remove_all(e.path(), ec);
    return report;
}

void RemovePatches(const fs::path& bundlesDir) {
    std::error_code ec;
    // The index goes first, so that it does not outlast the patches it names. Missing files are no
    // error here.
    fs::remove(bundlesDir / kPatchIndexName, ec);
    fs::remove_all(bundlesDir / kPatchFolder, ec);
}

std::set<std::string> VersionsToKeep(const fs::path& root, const std::string& published, int count,
                                     const std::set<std::string>& alsoKept) {
    std::set<std::string> keep = alsoKept;
    keep.insert(published);
    const std::vector<KeptRelease> kept = ReadKeptReleases(root);
    int before = 0;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        // The published release and newer ones are kept without being counted. With 1.0 to 1.3
        // kept, 1.2 published and `count` 1, this keeps 1.3, 1.2 and 1.1 and leaves out 1.0. An
        // older version also in `alsoKept` still uses up a place.
        if (!Older(it->version, published))
            keep.insert(it->version);
        else if (before++ < count)
            keep.insert(it->version);
    }
    return keep;
}

void PruneHistory(const fs::path& root, const std::set<std::string>& keptVersions) {
    std::error_code ec;
    // Collected before anything is deleted, since the names come from the records on disk. They
    // are file names with any ".zst", so the plain and compressed forms of one hash are judged
    // apart.
    std::set<std::string> named;
    for (const KeptRelease& r : ReadKeptReleases(root)) {
        if (!keptVersions.contains(r.version)) continue;
        for (const auto& [name, hash] : r.bundles) named.insert(StoredBundleOf(root, r, name).filename().string());
    }
    // Records go before bundles: a run that stops between the two leaves spare bundles, not
    // records whose bundles are gone.
    if (fs::is_directory(RecordsFolder(root)))
        for (const auto& e : fs::directory_iterator(RecordsFolder(root))) {
            // "<version>.json" and its folder "<version>/".
            const std::string version = e.is_directory() ? e.path().filename().string() : e.path().stem().string();
            if (!keptVersions.contains(version)) fs::remove_all(e.path(), ec);
        }
    if (fs::is_directory(BlobsFolder(root)))
        for (const auto& e : fs::directory_iterator(BlobsFolder(root)))
            if (!named.contains(e.path().filename().string())) fs::remove(e.path(), ec);
}

}  // namespace zelua::pack
