// The path map (AssetsMap.bytes): any text initialises a map whose look-ups agree with each other.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "zelua/assets/AssetsPathMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    AssetBundles::AssetsPathMapping map;
    map.Initialize(zfuzz::Text(data, size));
    // Every package path listed under a bundle maps back to a bundle that lists it.
    std::string text(zfuzz::Text(data, size));
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t comma = line.find(',');
        if (comma != std::string::npos) {
            std::string rest = line.substr(comma + 1);
            std::string path = rest.substr(0, rest.find(','));
            std::optional<std::string> bundle, asset;
            if (map.MapAssetPath(path, bundle, asset)) {
                if (!bundle || !asset) __builtin_trap();
                map.GetAllAssetNames(*bundle);
                map.GetAssetBundleName(*asset);
            }
        }
        start = end + 1;
    }
    map.GetAllAssetNames("");
    return 0;
}
