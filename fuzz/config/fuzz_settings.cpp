// The settings file: any text gives settings or a BuildSettingsError, never another failure.
#include <cstdint>

#include "FuzzSupport.h"
#include "zelua/config/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    try {
        auto s = zelua::config::BuildSettings::FromJsonText(zfuzz::Text(data, size), "fuzz.json");
        for (int g = 0; g <= zelua::config::BuildSettings::kUpdateHostGroups + 1; ++g) s.UpdateHost(g);
    } catch (const zelua::config::BuildSettingsError&) {
    }
    return 0;
}
