// The settings file: any text gives settings or a failure with its reason, never anything else.
#include <cstdint>

#include "FuzzSupport.h"
#include "zelua/config/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    auto s = zelua::config::BuildSettings::FromJsonText(zfuzz::Text(data, size), "fuzz.json");
    if (!s) return 0;
    for (int g = 0; g <= zelua::config::BuildSettings::kUpdateHostGroups + 1; ++g) s->UpdateHost(g);
    return 0;
}
