// Bundle files and names as they arrive: the first byte picks a channel (its server type decides the name
// rules), the next bytes up to a line feed are a bundle name, the rest is a bundle file. Naming is
// stable, and unscrambling twice restores the plain form of a scrambled file.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"
#include "zelua/crypto/AESTool.h"

#ifndef ZELUA_SAMPLES_DIR
#error ZELUA_SAMPLES_DIR names the samples folder
#endif

using NSGameConfig::GameConfig;
using zelua::crypto::AESTool;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    static bool settings = [] {
        zelua::config::BuildSettings::SetCurrent(
            zelua::config::BuildSettings::LoadFile(ZELUA_SAMPLES_DIR "/settings/zelua_settings.json").value());
        return true;
    }();
    (void)settings;
    if (size == 0) return 0;
    GameConfig::Reset();  // the name cache would otherwise grow over the run
    GameConfig::SetServerType(static_cast<GameChannel::ChannelType>(data[0] % 40));
    std::string rest(zfuzz::Text(data + 1, size - 1));
    const size_t lf = rest.find('\n');
    const std::string name = rest.substr(0, lf);
    const std::string stored = GameConfig::GetDecryptAssetBundleName(name);
    if (GameConfig::GetDecryptAssetBundleName(name) != stored) __builtin_trap();  // the cache agrees
    GameConfig::GetEncryptAssetBundleName(name);

    std::vector<uint8_t> bytes;
    if (lf != std::string::npos) bytes.assign(rest.begin() + static_cast<std::ptrdiff_t>(lf) + 1, rest.end());
    const std::vector<uint8_t> original = bytes;
    AESTool::DeCryByte(bytes);
    if (AESTool::IsPlain(original) && bytes != original) __builtin_trap();  // plain files stay as they are
    if (!AESTool::IsPlain(original) && bytes.size() >= 7 && AESTool::IsPlain(bytes)) {
        AESTool::UseEncryptYH(bytes);
        if (bytes != original) __builtin_trap();
    }
    return 0;
}
