// The language file: any text loads some rows (or none) and every loaded row answers for each language.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "zelua/i18n/LanguageManager.h"

using namespace LanguageUtil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    LanguageManager::tJson.clear();
    LanguageManager::instance()->InitJson(std::string(zfuzz::Text(data, size)));
    for (const auto& [id, info] : LanguageManager::tJson) {
        for (int lang = 0; lang <= 5; ++lang) {
            LanguagePlayerPrefs::Language = static_cast<LanguageType>(lang);
            LanguageData::Get(id);
        }
    }
    try {
        LanguageInfo::FromJsonArrayText(zfuzz::Text(data, size));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
