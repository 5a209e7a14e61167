#pragma once
// A key's text in the current language.
#include <cstdint>
#include <string>

namespace LanguageUtil {

class LanguageData {
public:
    static std::string Get(int32_t nId);
};

}  // namespace LanguageUtil
