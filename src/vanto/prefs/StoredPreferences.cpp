/*
 * Forwards each static call to the store that is current at that moment, looked up anew every
 * time, so a switch of stores takes effect from the next call.
 */
#include "vanto/prefs/StoredPreferences.h"

namespace vanto {

namespace {

PrefsStore& FacadeStore() {
    if (auto* s = PrefsStore::Current()) return *s;
    // Built on the first call that finds no current store, then reused. Entries set here are not
    // carried into a store made current later, but are visible again once none is current.
    static PrefsStore memory{std::string()};
    return memory;
}

}  // namespace

void StoredPreferences::SetString(const std::string& key, std::string value) {
    FacadeStore().SetString(key, std::move(value));
}
std::string StoredPreferences::GetString(const std::string& key, std::string_view defaultValue) {
    return FacadeStore().GetString(key, defaultValue);
}
void StoredPreferences::SetInt(const std::string& key, int32_t value) {
    FacadeStore().SetInt(key, value);
}
int32_t StoredPreferences::GetInt(const std::string& key, int32_t defaultValue) {
    return FacadeStore().GetInt(key, defaultValue);
}
void StoredPreferences::SetFloat(const std::string& key, float value) {
    FacadeStore().SetFloat(key, value);
}
float StoredPreferences::GetFloat(const std::string& key, float defaultValue) {
    return FacadeStore().GetFloat(key, defaultValue);
}
bool StoredPreferences::HasKey(const std::string& key) {
    return FacadeStore().HasKey(key);
}
void StoredPreferences::DeleteKey(const std::string& key) {
    FacadeStore().DeleteKey(key);
}
void StoredPreferences::DeleteAll() {
    FacadeStore().DeleteAll();
}
// The store's status stops here; a failed write shows only as its logged warning.
void StoredPreferences::Save() {
    FacadeStore().Save();
}

}  // namespace vanto
