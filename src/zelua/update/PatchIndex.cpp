/*
 * Works out where patches between two bundle contents lie and reads the publisher's index of them.
 * Candidates and parsed entries both get their path from PatchFileOf, so they agree for the same
 * pair of hashes.
 */
#include "zelua/update/PatchIndex.h"

#include <nlohmann/json.hpp>

namespace zelua::update {

std::string PatchFileOf(const vanto::Hash128& from, const vanto::Hash128& to) {
    // The wanted hash is the folder, so all patches leading to the same content lie together.
    return "Patches/" + to.ToString() + "/" + from.ToString() + ".patch";
}

std::vector<std::string> CandidatePatchFiles(const vanto::AssetBundleManifest& held,
                                             const vanto::AssetBundleManifest& wanted,
                                             const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) {
        const vanto::Hash128 from = held.GetAssetBundleHash(name), to = wanted.GetAssetBundleHash(name);
        // Without a valid hash on both sides there is nothing to patch between, and equal hashes
        // mean unchanged content. The result can be shorter than `names` and does not match it by
        // position.
        if (from.isValid() && to.isValid() && !(from == to)) files.push_back(PatchFileOf(from, to));
    }
    return files;
}

std::map<std::string, std::vector<PatchEntry>> ParsePatchIndex(const std::string& text) {
    std::map<std::string, std::vector<PatchEntry>> out;
    // The last argument turns exceptions off: broken text gives a discarded value, which the
    // object test below refuses.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return out;
    for (const auto& [name, list] : doc.items()) {
        if (!list.is_array()) continue;
        for (const auto& e : list) {
            // The contains tests must come first, as reading a missing key of a const object is
            // undefined. The unsigned tests refuse negative and fractional sizes, which the
            // conversions below would silently change.
            if (!e.is_object() || !e.contains("from") || !e.contains("to") || !e.contains("size") ||
                !e.contains("plainSize") || !e["from"].is_string() || !e["to"].is_string() ||
                !e["size"].is_number_unsigned() || !e["plainSize"].is_number_unsigned())
                continue;
            const auto from = vanto::Hash128::Parse(e["from"].get<std::string>());
            const auto to = vanto::Hash128::Parse(e["to"].get<std::string>());
            if (!from || !to || !from->isValid() || !to->isValid()) continue;
            PatchEntry p;
            p.from = *from;
            p.to = *to;
            // The place follows from the hashes alone, so an index cannot point anywhere else.
            p.file = PatchFileOf(*from, *to);
            p.size = e["size"].get<std::uint64_t>();
            p.plainSize = e["plainSize"].get<std::uint64_t>();
            // Entries keep their order in the index. A bundle whose entries are all skipped gets
            // no key at all.
            out[name].push_back(std::move(p));
        }
    }
    return out;
}

}  // namespace zelua::update
