#pragma once
// The programs under test and the sample game, as far as the test binary was told of them (each
// defines the paths it needs).
#include <string>

namespace zelua_test {

#ifdef ZELUA_PLAYER_PATH
inline const std::string kPlayer = ZELUA_PLAYER_PATH;
#endif
#ifdef ZELUA_PACK_PATH
inline const std::string kPack = ZELUA_PACK_PATH;
#endif
#ifdef ZELUA_SERVE_PATH
inline const std::string kServe = ZELUA_SERVE_PATH;
#endif
#ifdef ZELUA_SAMPLES_DIR
inline const std::string kSamples = ZELUA_SAMPLES_DIR;
inline const std::string kSettings = kSamples + "/settings/zelua_settings.json";
#endif

}  // namespace zelua_test
