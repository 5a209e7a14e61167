#pragma once
// The engine's stored preferences as scripts and the framework reach them: a static facade over the
// current store (see PrefsStore.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "vanto/prefs/PrefsStore.h"

namespace vanto {

// Static facade over PrefsStore::Current().
class StoredPreferences {
  public:
    static void SetString(const std::string& key, std::string value);
    static std::string GetString(const std::string& key, std::string_view defaultValue = {});
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace vanto
