#pragma once
// The update's handling of three network answers, step for step as AssetbundleUpdater does it inside its
// download routines (UpdaterDownloads.cpp, UpdaterVersions.cpp), over the same library calls, so the fuzz
// targets reach them without a server. Keep in step with those routines.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"
#include "zelua/launch/BuildUtils.h"
#include "zelua/log/Logger.h"
#include "zelua/update/AssetbundleUpdater.h"

namespace zfuzz {

// GetDownloadAssetBundlesSize: the size list body and the bundles to fetch give the download size (KB).
inline int DownloadSizeOf(const std::string& body, const std::vector<std::string>& needDownloadList) {
    const std::string text = vanto::text::ReplaceAll(vanto::text::Trim(body), "\r", "");
    std::map<std::string, int> sizes;
    for (const std::string& line : vanto::text::Split(text, '\n')) {
        if (line.empty()) {
            Logger::LogError("line empty!");
            continue;
        }
        const std::vector<std::string> fields = vanto::text::Split(line, ',');
        if (fields.size() < 2) {
            Logger::LogError("line split err : " + line);
            continue;
        }
        std::optional<std::int32_t> size = vanto::text::ParseInt32(fields[1]);
        if (!size) Logger::LogError("size TryParse err : " + line);
        sizes[fields[0]] = size.value_or(0);
    }
    // Summed wide and capped: sizes from the list can add up past the range of int (a signed overflow in
    // the routine's plain int sum, found by fuzz_size_list; the routine needs the same cap).
    std::int64_t downloadSize = 0;
    for (const std::string& name : needDownloadList) {
        auto it = sizes.find(name);
        if (it == sizes.end())
            Logger::LogError("no assetbundle size info : " + name);
        else
            downloadSize += it->second;
    }
    return static_cast<int>(std::clamp<std::int64_t>(downloadSize, INT32_MIN, INT32_MAX));
}

inline std::optional<nlohmann::json> ParseObject(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    return json;
}

inline std::optional<std::string> NonEmptyTextOf(const nlohmann::json& list, const std::string& key) {
    auto it = list.find(key);
    if (it == list.end()) return std::nullopt;
    std::string text = vanto::text::JsonValueAsText(*it);
    if (text.empty()) return std::nullopt;
    return text;
}

// CheckCanHotupdate: whether the whitelist answer lists the device.
inline bool WhitelistedBy(const std::string& body) {
    if (auto answer = ParseObject(body); answer && answer->contains("nCanHotupdate"))
        return vanto::text::JsonValueAsText((*answer)["nCanHotupdate"]) == "1";
    return false;
}

}  // namespace zfuzz
