#pragma once
// The language the texts are shown in.
#include "zelua/i18n/LanguageType.h"

namespace LanguageUtil {

class LanguagePlayerPrefs {
public:
    // Held in memory only; the scripts choose it at start-up.
    static inline LanguageType Language = LanguageType::CN;
};

}  // namespace LanguageUtil
