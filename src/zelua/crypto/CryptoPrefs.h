#pragma once
// Stored preferences whose names and values cannot be read in the preference file: the name is the
// MD5 hex of the key, the value AES-256-CBC (zero padding) cipher text in Base64.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace App::Crypto {

class CryptoPrefs {
  public:
    // Settings of the build, handed over by the settings loader through Configure; never literals.
    // sKEY: 32 characters whose bytes are the AES-256 key. sIV: Base64 of the 16-byte IV.
    static inline std::string sKEY;
    static inline std::string sIV;

    // Sets both; logs an error (never the values) when they do not make a usable cipher. Until a usable
    // pair is set, setters log an error and store nothing, and encrypted values read as absent.
    static void Configure(std::string key, std::string ivBase64);
    static bool IsConfigured();

    static void SetString(const std::string& key, const std::string& val);
    // An absent entry gives `defaultValue`; so does a stored value that cannot be decrypted (with a
    // warning), so a damaged preference never stops the caller.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetInt(const std::string& key, int32_t val);
    static void SetFloat(const std::string& key, float val);
    // An absent entry gives `defaultValue`, a stored text that is not a number gives 0.
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Every stored preference of the application, encrypted or not.
    static void DeleteAll();
    static void Save();

    static std::string Encrypt(const std::string& rawString);
    // "" (with a warning) when `encString` is not Base64 of whole cipher blocks.
    static std::string Decrypt(const std::string& encString);
    static std::string GetHash(const std::string& key);

  private:
    static std::optional<std::string> TryEncrypt(std::string_view raw);
};

}  // namespace App::Crypto
