#include "vanto/assets/AssetBundleManifest.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <unordered_set>

#include "vanto/crypto/Crypto.h"

namespace vanto {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---- Hash128 ----

Hash128 Hash128::OfBundleFile(std::span<const uint8_t> plainBundleBytes) {
    auto digest = crypto::Sha256(plainBundleBytes);
    Hash128 h;
    std::copy(digest.begin(), digest.begin() + 16, h.bytes.begin());
    return h;
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        h.bytes[i] = uint8_t(hi << 4 | lo);
    }
    return h;
}

std::string Hash128::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

bool Hash128::isValid() const {
    for (uint8_t b : bytes)
        if (b) return true;
    return false;
}

// ---- AssetBundleManifest ----

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Entry> entries)
    : Asset(std::move(name), AssetType::Manifest), entries_(std::move(entries)) {
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Decode(std::string name,
                                                                 std::span<const uint8_t> data,
                                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundleManifest> {
        if (error) *error = why;
        return nullptr;
    };
    // The DOM parser validates the whole text (a truncated or damaged file is refused, not half read)
    // and reads a large manifest several times faster than a general JSON library.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(reinterpret_cast<const char*>(data.data()), data.size()).get(doc) != simdjson::SUCCESS ||
        !doc.is_object())
        return fail("manifest is not a JSON object");
    simdjson::dom::array bundles;
    if (doc["AssetBundles"].get_array().get(bundles) != simdjson::SUCCESS)
        return fail("manifest has no \"AssetBundles\" array");
    std::vector<Entry> entries;
    entries.reserve(bundles.size());
    for (simdjson::dom::element b : bundles) {
        std::string_view text;
        if (!b.is_object() || b["Name"].get_string().get(text) != simdjson::SUCCESS)
            return fail("manifest entry without a name");
        Entry e;
        e.name = std::string(text);
        std::optional<Hash128> hash;
        if (b["Hash"].get_string().get(text) == simdjson::SUCCESS) hash = Hash128::Parse(text);
        if (!hash) return fail("manifest entry " + e.name + " has no valid hash");
        e.hash = *hash;
        simdjson::dom::element deps;
        if (b["Dependencies"].get(deps) == simdjson::SUCCESS) {
            simdjson::dom::array list;
            if (deps.get_array().get(list) != simdjson::SUCCESS)
                return fail("manifest entry " + e.name + " has bad dependencies");
            e.dependencies.reserve(list.size());
            for (simdjson::dom::element d : list) {
                if (d.get_string().get(text) != simdjson::SUCCESS)
                    return fail("manifest entry " + e.name + " has bad dependencies");
                e.dependencies.emplace_back(text);
            }
        }
        entries.push_back(std::move(e));
    }
    auto manifest = std::make_shared<AssetBundleManifest>(std::move(name), std::move(entries));
    if (manifest->index_.size() != manifest->entries_.size()) {
        // The index keeps the first of two equal names; the first entry it does not point at is a repeat.
        for (size_t i = 0; i < manifest->entries_.size(); ++i)
            if (manifest->index_.find(manifest->entries_[i].name)->second != i)
                return fail("manifest lists " + manifest->entries_[i].name + " twice");
    }
    return manifest;
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.name);
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
    const Entry* e = Find(bundleName);
    return e ? e->hash : Hash128{};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    const Entry* e = Find(bundleName);
    return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    const Entry* start = Find(bundleName);
    if (!start) return {};
    std::unordered_set<std::string> seen{start->name};
    std::vector<size_t> known;         // indices into entries_
    std::vector<std::string> unknown;  // names the manifest does not list
    std::vector<const Entry*> stack{start};
    while (!stack.empty()) {
        const Entry* e = stack.back();
        stack.pop_back();
        for (auto& dep : e->dependencies) {
            if (!seen.insert(dep).second) continue;
            if (auto it = index_.find(dep); it != index_.end()) {
                known.push_back(it->second);
                stack.push_back(&entries_[it->second]);
            } else {
                unknown.push_back(dep);
            }
        }
    }
    std::sort(known.begin(), known.end());
    std::vector<std::string> out;
    out.reserve(known.size() + unknown.size());
    for (size_t i : known) out.push_back(entries_[i].name);
    out.insert(out.end(), unknown.begin(), unknown.end());
    return out;
}

bool AssetBundleManifest::Contains(std::string_view bundleName) const {
    return Find(bundleName) != nullptr;
}

void AssetBundleManifest::ReleaseData() {
    entries_.clear();
    index_.clear();
}

// ---- writer ----

void ManifestWriter::Add(std::string bundleName, Hash128 hash, std::vector<std::string> directDependencies) {
    if (auto it = index_.find(bundleName); it != index_.end()) {
        entries_[it->second].hash = hash;
        entries_[it->second].dependencies = std::move(directDependencies);
        return;
    }
    index_.emplace(bundleName, entries_.size());
    entries_.push_back({std::move(bundleName), hash, std::move(directDependencies)});
}

std::vector<uint8_t> ManifestWriter::ToBytes() const {
    nlohmann::ordered_json doc;
    doc["ManifestFileVersion"] = 1;
    auto& list = doc["AssetBundles"] = nlohmann::ordered_json::array();
    for (auto& e : entries_) {
        nlohmann::ordered_json item;
        item["Name"] = e.name;
        item["Hash"] = e.hash.ToString();
        item["Dependencies"] = e.dependencies;
        list.push_back(std::move(item));
    }
    std::string text = doc.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace vanto
