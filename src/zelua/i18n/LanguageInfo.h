#pragma once
// One row of the language table: up to four translations of a numeric key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vanto/base/Result.h"
#include "zelua/i18n/LanguageType.h"

namespace LanguageUtil {

class LanguageInfo {
public:
    int32_t id = 0;
    std::string text1, text2, text3, text4;
    std::vector<std::string> tListText1, tListText2, tListText3, tListText4;

    // A row given as a JSON array text: [id, slot 1 array, slot 2 array, slot 3 array, slot 4 array];
    // missing slot arrays give "" and an empty list. Throws std::invalid_argument for a text that is no
    // such array or an id that is not an integer.
    static LanguageInfo FromJsonArrayText(std::string_view rowJson);
    // A row of the language file: {"id": ..., "text1": [...], ..., "text4": [...]}; fails for a row
    // without them.
    static vanto::Result<LanguageInfo> FromJsonObject(const nlohmann::ordered_json& row);

    // The text of a language's slot; "" for Default and any value that is no language.
    const std::string& TextFor(LanguageType language) const;
    std::string& Text(int slot);                    // slot 1..4
    std::vector<std::string>& ListText(int slot);   // slot 1..4
};

}  // namespace LanguageUtil
