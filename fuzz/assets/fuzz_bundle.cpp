// Bundle files: any bytes either open as a bundle or are refused; every asset of an opened bundle loads
// or is refused (decoders included), twice (the second load is the kept object), and unloading is safe.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    static vanto::Engine engine;
    auto bundle = vanto::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size)).value_or(nullptr);
    if (!bundle) return 0;
    for (const auto& name : bundle->GetAllAssetNames()) {
        auto asset = bundle->LoadAsset(name);
        if (asset && bundle->LoadAsset(name) != asset) __builtin_trap();
    }
    bundle->Unload(true);
    return 0;
}
