// Bundles are opened by the bundle manager, which owns them; a script that keeps one holds it, like
// every engine object that is no scene object.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindAssetBundle(Registry& reg) {
    reg.Class<AssetBundle, Object>("VantoEngine.AssetBundle")
        .Method("LoadAsset", [](Self<AssetBundle> b, const std::string& n) { return b->LoadAsset(n); },
                {"name"})
        .Method("LoadAsset",
                [](Self<AssetBundle> b, const std::string& n, AssetType t) { return b->LoadAsset(n, t); },
                {"name", "type"})
        .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .Method("Contains", [](Self<const AssetBundle> b, const std::string& n) { return b->Contains(n); },
                {"name"})
        .Method("Unload", &AssetBundle::Unload, {"unloadAllLoadedObjects"})
        .Property("isUnloaded", &AssetBundle::isUnloaded);
}

}  // namespace vanto::scriptengine
