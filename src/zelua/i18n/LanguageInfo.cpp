/*
 * Builds language rows from JSON and picks a row's text by language. A row comes either as an
 * object with named members, where problems are returned as a failed Result, or as an array in
 * text form, where they are thrown. Both forms fill the four slots in the same way.
 */
#include "zelua/i18n/LanguageInfo.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"

namespace LanguageUtil {

namespace {

using nlohmann::ordered_json;

// TextFor returns a reference, so a language without a slot needs a string that outlives the call.
const std::string kEmpty;

// Fills one slot from a JSON array of variants: the first non-null element is the slot's text.
void FillSlot(LanguageInfo& info, int slot, const ordered_json& variants) {
    auto& list = info.ListText(slot);
    list.clear();
    for (auto& v : variants) list.push_back(vanto::text::JsonValueAsText(v));
    // The first element alone decides: ["a","b"] gives "a", while [null,"b"] gives an empty text
    // although both variants are listed.
    info.Text(slot) = (!variants.empty() && !variants.front().is_null()) ? list.front() : std::string();
}

int32_t ParseId(const ordered_json& v) {
    auto id = vanto::text::ParseInt32(vanto::text::JsonValueAsText(v));
    if (!id) throw std::invalid_argument("language row id is not a 32-bit integer");
    return *id;
}

}  // namespace

vanto::Result<LanguageInfo> LanguageInfo::FromJsonObject(const ordered_json& row) {
    LanguageInfo info;
    try {
        // A missing member makes at() throw, which the handler below turns into a failed Result.
        info.id = ParseId(row.at("id"));
        static const char* kSlots[] = {"text1", "text2", "text3", "text4"};
        for (int slot = 1; slot <= 4; ++slot) {
            const auto& arr = row.at(kSlots[slot - 1]);
            // All four slots are required in this form; one that is no array rejects the whole
            // row.
            if (!arr.is_array()) return vanto::Fail("language row slot is not an array");
            FillSlot(info, slot, arr);
        }
    } catch (const std::exception& e) {  // a missing member or an id that is no integer
        return vanto::Fail(e.what());
    }
    return info;
}

// Slots count from 1, so 0 and 5 both throw.
std::string& LanguageInfo::Text(int slot) {
    switch (slot) {
        case 1: return text1;
        case 2: return text2;
        case 3: return text3;
        case 4: return text4;
    }
    throw std::out_of_range("language slot");
}

std::vector<std::string>& LanguageInfo::ListText(int slot) {
    switch (slot) {
        case 1: return tListText1;
        case 2: return tListText2;
        case 3: return tListText3;
        case 4: return tListText4;
    }
    throw std::out_of_range("language slot");
}

const std::string& LanguageInfo::TextFor(LanguageType language) const {
    switch (language) {
        case LanguageType::CN: return text1;
        case LanguageType::TCN: return text2;
        case LanguageType::EN: return text3;
        case LanguageType::RUSSIAN: return text4;
        default: return kEmpty;
    }
}

LanguageInfo LanguageInfo::FromJsonArrayText(std::string_view rowJson) {
    ordered_json row = ordered_json::parse(rowJson.begin(), rowJson.end(), nullptr, false);
    // Malformed text parses to a discarded value and is refused here as well.
    if (!row.is_array() || row.empty()) throw std::invalid_argument("language row is not a JSON array");
    LanguageInfo info;
    if (!row[0].is_number_integer()) throw std::invalid_argument("language row id is not an integer");
    info.id = row[0].get<int32_t>();
    for (int slot = 1; slot <= 4; ++slot) {
        // Element 0 is the id, so slot and index agree. In [7,["a"]] only slot 1 is filled; absent
        // slots and those that are no arrays stay empty.
        if (static_cast<size_t>(slot) < row.size() && row[slot].is_array())
            FillSlot(info, slot, row[slot]);
    }
    return info;
}

}  // namespace LanguageUtil
