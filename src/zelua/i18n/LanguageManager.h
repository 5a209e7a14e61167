#pragma once
// Language tables: up to four translations per numeric key, loaded from the language file.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "zelua/i18n/LanguageInfo.h"
// The key lookup and the language choice come with the table, for the files that use all three.
#include "zelua/i18n/LanguageData.h"
#include "zelua/i18n/LanguagePlayerPrefs.h"
#include "zelua/singleton/Singleton.h"

namespace LanguageUtil {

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

}  // namespace LanguageUtil
