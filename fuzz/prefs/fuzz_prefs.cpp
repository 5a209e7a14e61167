// The stored-preferences file: any file content loads (a damaged one is moved aside) and what loaded
// saves and loads back the same.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "vanto/prefs/StoredPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = zfuzz::Scratch() / "prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    zfuzz::WriteBytes(file, data, size);
    vanto::PrefsStore store(file.string());
    for (const auto& key : store.Keys()) {
        store.GetString(key);
        store.GetInt(key);
        store.GetFloat(key);
    }
    if (!store.Save()) __builtin_trap();
    vanto::PrefsStore again(file.string());
    if (again.Keys() != store.Keys()) __builtin_trap();
    for (const auto& key : store.Keys())
        if (again.GetString(key, "\x01") != store.GetString(key, "\x01") || again.GetInt(key, -7) != store.GetInt(key, -7))
            __builtin_trap();
    return 0;
}
