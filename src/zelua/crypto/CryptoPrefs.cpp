#include "zelua/crypto/CryptoPrefs.h"

#include "vanto/base/Result.h"
#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"
#include "vanto/prefs/StoredPreferences.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace App::Crypto {

namespace {

namespace vc = vanto::crypto;

// The key is only a view of the string given to CipherOf, so a Cipher must not be kept across a
// Configure call; the IV is owned, because decoding creates it.
struct Cipher {
    vc::ByteView key;
    vc::Bytes iv;
};

std::optional<Cipher> CipherOf(const std::string& key, const std::string& ivBase64) {
    // 32 bytes select AES-256. The length counts bytes and not characters, so non-ASCII text
    // reaches it sooner.
    if (key.size() != 32) return std::nullopt;
    auto iv = vc::Base64Decode(ivBase64);
    if (!iv || iv->size() != vc::kAesBlockSize) return std::nullopt;
    return Cipher{vc::AsBytes(key), std::move(*iv)};
}

// The cipher of the current settings, or an error line (without the settings) and nullopt.
std::optional<Cipher> CurrentCipher(std::string_view operation) {
    auto c = CipherOf(CryptoPrefs::sKEY, CryptoPrefs::sIV);
    if (!c) Logger::LogError("CryptoPrefs;{0};the preference key and IV are not configured", operation);
    return c;
}

// Ill-formed sequences become U+FFFD, as the runtime's UTF-8 decoding does.
std::string DecodeUtf8(vc::ByteView bytes) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (vanto::text::IsValidUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() + 8);
    // The decoder sets len to the bytes it consumed, and the loop header then moves on by that
    // much.
    for (size_t pos = 0, len = 0; pos < raw.size(); pos += len)
        vanto::text::AppendUtf8(out, vanto::text::DecodeUtf8(raw, pos, len));
    return out;
}

// The plain text of `enc`, or why it is no cipher text (not logged, so that each caller writes one line
// with its own context).
vanto::Result<std::string> DecryptWith(const Cipher& c, std::string_view enc) {
    auto cipherText = vc::Base64Decode(enc);
    if (!cipherText) return vanto::Fail("not Base64");
    auto plain = vc::AesCbcDecryptZeroPadding(c.key, c.iv, *cipherText);
    if (!plain) return vanto::Fail("not a whole number of cipher blocks");
    std::string text = DecodeUtf8(*plain);
    text.erase(text.find_last_not_of('\0') + 1);  // npos + 1 == 0: a text of NULs only becomes ""
    return text;
}

}  // namespace

void CryptoPrefs::Configure(std::string key, std::string ivBase64) {
    sKEY = std::move(key);
    sIV = std::move(ivBase64);
    // The settings are kept even when they are unusable; later operations fail one by one in
    // CurrentCipher.
    if (!IsConfigured())
        Logger::LogError(
            "CryptoPrefs;Configure;the preference key must be 32 bytes and the IV Base64 of 16 bytes");
}

bool CryptoPrefs::IsConfigured() {
    return CipherOf(sKEY, sIV).has_value();
}

std::optional<std::string> CryptoPrefs::TryEncrypt(std::string_view raw) {
    auto c = CurrentCipher("Encrypt");
    if (!c) return std::nullopt;
    return vc::Base64Encode(vc::AesCbcEncryptZeroPadding(c->key, c->iv, vc::AsBytes(raw)));
}

std::string CryptoPrefs::Encrypt(const std::string& rawString) {
    return TryEncrypt(rawString).value_or("");
}
std::string CryptoPrefs::Decrypt(const std::string& encString) {
    auto c = CurrentCipher("Decrypt");
    if (!c) return "";
    auto plain = DecryptWith(*c, encString);
    if (!plain) Logger::LogWarning("CryptoPrefs;Decrypt;the text is {0}", plain.reason());
    return plain.value_or("");
}

std::string CryptoPrefs::GetHash(const std::string& key) {
    return vc::Md5Hex(key);
}

void CryptoPrefs::SetString(const std::string& key, const std::string& val) {
    // Without a usable cipher nothing is written and an earlier value stays in place.
    if (auto enc = TryEncrypt(val)) vanto::StoredPreferences::SetString(GetHash(key), std::move(*enc));
}

std::string CryptoPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string stored = vanto::StoredPreferences::GetString(GetHash(key), defaultValue);
    if (stored == defaultValue) return stored;
    auto c = CurrentCipher("Decrypt");
    if (!c) return defaultValue;
    auto plain = DecryptWith(*c, stored);
    if (!plain) {
        Logger::LogWarning("CryptoPrefs;GetString;the stored value of {0} is {1}; using the default", key,
                           plain.reason());
        return defaultValue;
    }
    return std::move(*plain);
}

void CryptoPrefs::SetInt(const std::string& key, int32_t val) {
    SetString(key, vanto::text::ToText(val));
}
void CryptoPrefs::SetFloat(const std::string& key, float val) {
    SetString(key, vanto::text::ToText(val));
}

int32_t CryptoPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    // The default travels as text and is parsed back, so a missing key yields it unchanged; text
    // that is no integer yields 0, not the default.
    return vanto::text::ParseInt32(GetString(key, vanto::text::ToText(defaultValue))).value_or(0);
}

float CryptoPrefs::GetFloat(const std::string& key, float defaultValue) {
    return vanto::text::ParseFloat(GetString(key, vanto::text::ToText(defaultValue))).value_or(0.0f);
}

bool CryptoPrefs::HasKey(const std::string& key) {
    return vanto::StoredPreferences::HasKey(GetHash(key));
}
void CryptoPrefs::DeleteKey(const std::string& key) {
    vanto::StoredPreferences::DeleteKey(GetHash(key));
}
void CryptoPrefs::DeleteAll() {
    // Passed on without a filter, so it is not limited to entries written through this class.
    vanto::StoredPreferences::DeleteAll();
}
void CryptoPrefs::Save() {
    vanto::StoredPreferences::Save();
}

}  // namespace App::Crypto
