/*
 * Exposes the stored preferences to scripts as static functions on string keys, with a setter and
 * a getter for strings, integers and floats. Getters take an optional default, and the binding
 * fills in an empty or zero value when a script gives none. Save is a call of its own, and the
 * setters bound here do not call it themselves.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/prefs/StoredPreferences.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindStoredPreferences(Registry& reg) {
    reg.Class<StoredPreferences>("VantoEngine.StoredPreferences")
        .StaticFunction(
            "SetString",
            [](const std::string& k, const std::string& v) { StoredPreferences::SetString(k, v); },
            {"key", "value"})
        .StaticFunction("GetString",
                        [](const std::string& k, std::optional<std::string> d) {
                            // A missing default becomes the empty string, so a script that must
                            // tell an absent key from an empty value asks HasKey.
                            return StoredPreferences::GetString(k, d.value_or(""));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetInt", &StoredPreferences::SetInt, {"key", "value"})
        .StaticFunction("GetInt",
                        [](const std::string& k, std::optional<int32_t> d) {
                            // The default is a 32-bit integer, 0 if left out.
                            return StoredPreferences::GetInt(k, d.value_or(0));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("SetFloat", &StoredPreferences::SetFloat, {"key", "value"})
        .StaticFunction("GetFloat",
                        [](const std::string& k, std::optional<float> d) {
                            // As with the other getters, a default the script gives goes through
                            // unchanged, and 0.0 is used otherwise.
                            return StoredPreferences::GetFloat(k, d.value_or(0.0f));
                        },
                        {"key", "defaultValue"})
        .StaticFunction("HasKey", &StoredPreferences::HasKey, {"key"})
        .StaticFunction("DeleteKey", &StoredPreferences::DeleteKey, {"key"})
        .StaticFunction("DeleteAll", &StoredPreferences::DeleteAll)
        .StaticFunction("Save", &StoredPreferences::Save);
}

}  // namespace vanto::scriptengine
