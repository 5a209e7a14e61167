/*
 * Finds a key's row and picks the current language's text; an unknown key gives an empty string.
 */
#include "zelua/i18n/LanguageData.h"

#include "zelua/i18n/LanguageManager.h"

namespace LanguageUtil {

std::string LanguageData::Get(int32_t nId) {
    const LanguageInfo* info = LanguageManager::GetData(nId);
    if (!info) return "";
    return info->TextFor(LanguagePlayerPrefs::Language);
}

}  // namespace LanguageUtil
