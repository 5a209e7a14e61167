#pragma once
// A store of preferences: strings, ints and floats by key, kept in one JSON file.
//
// Each entry keeps the type it was set with. A getter returns its default when the key is absent or
// holds another type (GetInt of a string entry gives the default, as does GetFloat of an int entry);
// setting a key with another type replaces the entry and its type.
//
// Not thread-safe: preferences belong to the main thread.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vanto/base/Result.h"

namespace vanto {

class PrefsStore {
  public:
    using Value = std::variant<std::string, int32_t, float>;

    static constexpr std::string_view kDefaultFileName = "prefs.json";

    // Loads `path` at once. A missing file gives empty preferences. A damaged or unreadable file gives
    // empty preferences and one warning naming it, and is renamed aside (path + ".corrupt", or
    // ".corrupt.N" if that is taken) so the next save does not overwrite it. An empty path makes a
    // store that lives only in memory.
    explicit PrefsStore(std::string path);
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();

    // The store the StoredPreferences facade works on; null means an in-memory one of the facade's own.
    // The caller keeps ownership; a store that is destroyed while current stops being current.
    static PrefsStore* Current();
    static void SetCurrent(PrefsStore* store);

    const std::string& path() const { return path_; }

    void SetString(const std::string& key, std::string value);
    std::string GetString(const std::string& key, std::string_view defaultValue = {}) const;
    void SetInt(const std::string& key, int32_t value);
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::vector<std::string> Keys() const;

    // Writes the file atomically: a temporary file in the same folder, flushed to disk, then renamed
    // over the old one, and the folder flushed. A crash at any point leaves either the old file or
    // the new one. Logs a warning and gives the reason on failure; does nothing for an in-memory store.
    Status Save() const;

  private:
    void Load();

    std::string path_;
    std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace vanto
