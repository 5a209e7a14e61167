#include "pack/History.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/Pack.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/crypto/AESTool.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildUtils;

namespace {

struct Release {
    std::string version;
    std::map<std::string, std::string> bundles;  // stored name -> content hash
};

std::optional<Release> ReadRelease(const fs::path& file) {
    const Bytes raw = ReadBytes(file);
    const auto doc = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("resVersion") || !doc["resVersion"].is_string() ||
        !doc.contains("bundles") || !doc["bundles"].is_object())
        return std::nullopt;
    Release r;
    r.version = doc["resVersion"].get<std::string>();
    for (const auto& [name, hash] : doc["bundles"].items())
        if (hash.is_string()) r.bundles[name] = hash.get<std::string>();
    return r;
}

// Oldest first.
bool Older(const Release& a, const Release& b) {
    return BuildUtils::CheckIsNewVersion(a.version, b.version, false) > 0;
}

}  // namespace

PatchReport UpdateHistory(const fs::path& root, const fs::path& build, const fs::path& bundlesDir,
                          const vanto::AssetBundleManifest& manifest, const std::string& resVersion, int depth,
                          std::optional<std::uint8_t> xorKey) {
    const fs::path history = root / kHistoryFolder;
    const fs::path blobs = history / "Bundles";
    const fs::path releases = history / "Releases";
    std::error_code ec;

    Release current{resVersion, {}};
    for (const auto& name : manifest.GetAllAssetBundles())
        current.bundles[name] = manifest.GetAssetBundleHash(name).ToString();

    std::vector<Release> earlier;
    if (fs::is_directory(releases))
        for (const auto& e : fs::directory_iterator(releases))
            if (e.path().extension() == ".json")
                if (auto r = ReadRelease(e.path()); r && r->version != resVersion) earlier.push_back(std::move(*r));
    std::sort(earlier.begin(), earlier.end(), Older);
    // The releases patched from, newest first: the last `depth` before this one.
    std::vector<Release> bases;
    for (auto it = earlier.rbegin(); it != earlier.rend() && static_cast<int>(bases.size()) < depth; ++it)
        if (Older(*it, current)) bases.push_back(*it);

    // This release's plain bundles, kept for the patches of later publishes.
    for (const auto& [name, hash] : current.bundles) {
        const fs::path blob = blobs / hash;
        if (!fs::is_regular_file(blob)) WriteBytes(blob, ReadPlainBundle(build / name, xorKey));
    }

    PatchReport report;
    nlohmann::ordered_json index = nlohmann::ordered_json::object();
    std::set<std::string> keptPatchDirs;
    for (const auto& [name, hash] : current.bundles) {
        std::set<std::string> froms;
        for (const auto& r : bases) {
            auto it = r.bundles.find(name);
            if (it != r.bundles.end() && it->second != hash && fs::is_regular_file(blobs / it->second))
                froms.insert(it->second);
        }
        if (froms.empty()) continue;
        const Bytes target = ReadBytes(blobs / hash);
        const fs::path travelled = bundlesDir / name;
        const std::uint64_t whole = fs::file_size(travelled, ec);
        if (ec) Fail("cannot read \"" + travelled.string() + "\": " + ec.message());
        // Patches travel scrambled exactly when the bundle does.
        std::optional<std::uint8_t> scramble;
        if (xorKey) {
            const Bytes b = ReadBytes(build / name);
            if (!crypto::AESTool::IsPlain(b)) scramble = xorKey;
        }
        for (const std::string& from : froms) {
            Bytes patch = MakePatch(ReadBytes(blobs / from), target);
            if (patch.size() * 2 > whole) {
                ++report.tooLarge;
                continue;
            }
            if (scramble) crypto::AESTool::XorInPlace(patch, *scramble);
            const std::string file = std::string(kPatchFolder) + "/" + hash + "/" + from + ".patch";
            WriteBytes(bundlesDir / file, patch);
            keptPatchDirs.insert(hash);
            index[name].push_back({{"from", from}, {"to", hash}, {"size", patch.size()}, {"file", file}});
            ++report.written;
            report.bytes += patch.size();
        }
    }
    WriteText(bundlesDir / kPatchIndexName, index.dump(1) + "\n");

    // Prune: patches of no entry, releases older than the bases, and bundles no kept release names.
    if (fs::is_directory(bundlesDir / kPatchFolder))
        for (const auto& e : fs::directory_iterator(bundlesDir / kPatchFolder))
            if (!keptPatchDirs.contains(e.path().filename().string())) fs::remove_all(e.path(), ec);
    nlohmann::ordered_json doc{{"resVersion", resVersion}, {"bundles", current.bundles}};
    WriteText(releases / (resVersion + ".json"), doc.dump(1) + "\n");
    std::set<std::string> named;
    for (const auto& [n, h] : current.bundles) named.insert(h);
    std::set<std::string> keptVersions{resVersion};
    for (const auto& r : bases) {
        keptVersions.insert(r.version);
        for (const auto& [n, h] : r.bundles) named.insert(h);
    }
    // Releases newer than this one (a republish of an older version with --force) stay too.
    for (const auto& r : earlier)
        if (!Older(r, current)) {
            keptVersions.insert(r.version);
            for (const auto& [n, h] : r.bundles) named.insert(h);
        }
    for (const auto& e : fs::directory_iterator(releases))
        if (e.path().extension() == ".json" && !keptVersions.contains(e.path().stem().string()))
            fs::remove(e.path(), ec);
    for (const auto& e : fs::directory_iterator(blobs))
        if (!named.contains(e.path().filename().string())) fs::remove(e.path(), ec);
    return report;
}

}  // namespace zelua::pack
