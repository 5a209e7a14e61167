#pragma once
// The update's handling of the URL list and the whitelist answer, step for step as AssetbundleUpdater
// does it inside its routines (UpdaterVersions.cpp), over the same library calls, so the fuzz targets
// reach them without a server. Keep in step with those routines. (The size list has a function of its
// own: AssetbundleUpdater::DownloadSizeOf.)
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
