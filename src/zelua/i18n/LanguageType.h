/*
 * Gives each language a fixed number, with 0 for none of them.
 */
#pragma once
#include <cstdint>

namespace LanguageUtil {

enum class LanguageType : int32_t { Default = 0, CN = 1, TCN = 2, EN = 3, RUSSIAN = 4 };

}  // namespace LanguageUtil
