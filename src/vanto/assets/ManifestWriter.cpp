/*
 * Collects bundle entries in a vector and serialises them as a JSON manifest. A map from name to
 * vector position lets a repeated name update its entry without moving it.
 */
#include "vanto/assets/ManifestWriter.h"

#include <nlohmann/json.hpp>

namespace vanto {

void ManifestWriter::Add(std::string bundleName, Hash128 hash, std::vector<std::string> directDependencies) {
    if (auto it = index_.find(bundleName); it != index_.end()) {
        entries_[it->second].hash = hash;
        entries_[it->second].dependencies = std::move(directDependencies);
        return;
    }
    // The position is taken before the push, so the first bundle maps to 0. The name is copied
    // into the map here because the next line moves it away.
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
