#pragma once
// Language tables: up to four translations per numeric key, loaded from the language file.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelua/singleton/Singleton.h"

namespace LanguageUtil {

enum class LanguageType : int32_t { Default = 0, CN = 1, TCN = 2, EN = 3, RUSSIAN = 4 };

class LanguagePlayerPrefs {
public:
    // Held in memory only; the scripts choose it at start-up.
    static inline LanguageType Language = LanguageType::CN;
};

class LanguageInfo {
public:
    int32_t id = 0;
    std::string text1, text2, text3, text4;
    std::vector<std::string> tListText1, tListText2, tListText3, tListText4;

    // A row given as a JSON array text: [id, slot 1 array, slot 2 array, slot 3 array, slot 4 array];
    // missing slot arrays give "" and an empty list. Throws std::invalid_argument for a text that is no
    // such array or an id that is not an integer.
    static LanguageInfo FromJsonArrayText(std::string_view rowJson);

    // The text of a language's slot; "" for Default and any value that is no language.
    const std::string& TextFor(LanguageType language) const;
    std::string& Text(int slot);                    // slot 1..4
    std::vector<std::string>& ListText(int slot);   // slot 1..4
};

class LanguageManager : public zelua::singleton::Singleton<LanguageManager> {
public:
    static inline std::map<int32_t, LanguageInfo> tJson;
    static inline const std::string sLanguagePath = "/LuaScripts/LuaConfig/Language.lua";
    // A parameterless slot for the scripts' use.
    static inline std::function<void()> OnLocalize;
    bool bInitJson = false;

    // Replaces the table with the rows of the language file. A broken file ends the load silently:
    // the rows before the failing one stay, later rows are not loaded.
    void InitJson(const std::string& sJson);
    // The rows InitJson would load, without touching the table; nullopt for a text that is no table.
    static std::optional<std::map<int32_t, LanguageInfo>> ParseTable(const std::string& sJson);
    static const LanguageInfo* GetData(int32_t nId);
    void InitEditor() {}
    void Dispose() override {}
};

class LanguageData {
public:
    static std::string Get(int32_t nId);
};

}  // namespace LanguageUtil
