// Encrypted preferences for scripts.
#include "zelua/crypto/Bindings.h"

#include "vanto/script/Bind.h"
#include "zelua/crypto/CryptoPrefs.h"

namespace zelua::crypto {

// Publishes the static functions of CryptoPrefs to scripts under one class name. Functions that
// need no adapting are bound directly, while the three getters go through lambdas that take the
// default as an optional and fill in a fixed value when it is empty. Configure is left out along
// with the key and IV, so setting them stays with native code.
void RegisterBindings(vanto::script::Registry& reg) {
    using App::Crypto::CryptoPrefs;
    // The key and IV are build settings: scripts may not read them back.
    reg.Class<CryptoPrefs>("App.Crypto.CryptoPrefs")
        .StaticFunction("SetString", &CryptoPrefs::SetString, {"key", "val"})
        .StaticFunction("GetString",
                        [](const std::string& k, std::optional<std::string> d) {
                            // Without a default, a key that is not stored reads as "", so a script
                            // cannot tell it from a stored empty text; HasKey can.
                            return CryptoPrefs::GetString(k, d.value_or(""));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetInt", &CryptoPrefs::SetInt, {"key", "val"})
        .StaticFunction("GetInt",
                        [](const std::string& k, std::optional<int32_t> d) {
                            // Zero is also what GetInt gives for text that is not an integer.
                            return CryptoPrefs::GetInt(k, d.value_or(0));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetFloat", &CryptoPrefs::SetFloat, {"key", "val"})
        .StaticFunction("GetFloat",
                        [](const std::string& k, std::optional<float> d) {
                            // The same fallback as GetFloat's own for text it cannot parse.
                            return CryptoPrefs::GetFloat(k, d.value_or(0.0f));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("HasKey", &CryptoPrefs::HasKey, {"key"})
        .StaticFunction("DeleteKey", &CryptoPrefs::DeleteKey, {"key"})
        .StaticFunction("DeleteAll", &CryptoPrefs::DeleteAll)
        .StaticFunction("Save", &CryptoPrefs::Save)
        .StaticFunction("Encrypt", &CryptoPrefs::Encrypt, {"rawString"})
        .StaticFunction("Decrypt", &CryptoPrefs::Decrypt, {"encString"})
        .StaticFunction("GetHash", &CryptoPrefs::GetHash, {"key"})
        .StaticFunction("IsConfigured", &CryptoPrefs::IsConfigured);
}

}  // namespace zelua::crypto
