/*
 * Turns the language file into a map from id to row and keeps it in the static table that GetData
 * searches. Parsing fills a separate map first, so the table changes in one move.
 */
#include "zelua/i18n/LanguageManager.h"

#include <nlohmann/json.hpp>

namespace LanguageUtil {

using nlohmann::ordered_json;

std::optional<std::map<int32_t, LanguageInfo>> LanguageManager::ParseTable(const std::string& sJson) {
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    ordered_json doc = ordered_json::parse(sJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("tData") || !doc["tData"].is_array())
        return std::nullopt;
    std::map<int32_t, LanguageInfo> rows;
    for (const auto& row : doc["tData"]) {
        auto info = LanguageInfo::FromJsonObject(row);
        if (!info) break;  // a broken row ends the load; the rows before it stay
        const int32_t id = info->id;
        if (!rows.emplace(id, std::move(info).value()).second) break;  // duplicate id ends the load
    }
    return rows;
}

void LanguageManager::InitJson(const std::string& sJson) {
    // A text that is no table keeps the current rows, while an empty tData array replaces them
    // with none.
    if (auto rows = ParseTable(sJson)) tJson = std::move(*rows);
}

// The pointer leads into tJson and is invalid once InitJson replaces the table.
const LanguageInfo* LanguageManager::GetData(int32_t nId) {
    auto it = tJson.find(nId);
    return it == tJson.end() ? nullptr : &it->second;
}

}  // namespace LanguageUtil
