// Assets, bundles and build manifests under VantoEngine. Bundles are opened by the bundle manager, which
// owns them; a script that keeps one holds it, like every engine object that is no scene object.
#include "vanto/assets/Asset.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/EngineBindingParts.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

// Binds the asset family in dependency order: Asset comes before GameObjectTemplate and
// AssetBundleManifest, which name it as their base. Object is the base of Asset and AssetBundle
// and has to be known to the registry beforehand.
void BindAssetTypes(Registry& reg) {
    reg.Enum<AssetType>("VantoEngine.AssetType")
        .Value("Text", AssetType::Text)
        .Value("Template", AssetType::Template)
        .Value("Texture", AssetType::Texture)
        .Value("Sprite", AssetType::Sprite)
        .Value("Manifest", AssetType::Manifest)
        .Value("AudioClip", AssetType::AudioClip)
        .Value("Font", AssetType::Font);
    // Further asset classes inherit this read-only type property through their base, so they need
    // not register it again.
    reg.Class<Asset, Object>("VantoEngine.Asset").Property("type", &Asset::type);
    // Copied into the scene with VantoEngine.Object.Instantiate.
    reg.Class<GameObjectTemplate, Asset>("VantoEngine.GameObjectTemplate")
        .Property("rootName", &GameObjectTemplate::rootName);

    // LoadAsset is registered twice under one name, once with a name and once with a name and an
    // AssetType. Each lambda fixes one argument list, which leaves no doubt about the C++ call it
    // makes. AssetBundle derives from Object and not from Asset, so it has no type property.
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

    // Hashes cross as their 32 lower-case hexadecimal digits.
    using M = AssetBundleManifest;
    // The lookups take a const Self, so they can call only const members of the manifest.
    // GetAssetBundleHash converts its result with ToString, which is why the hash class itself
    // needs no binding here. Direct and full dependency lists stay separate calls, each keyed by
    // bundle name.
    reg.Class<M, Asset>("VantoEngine.AssetBundleManifest")
        .Method("GetAllAssetBundles", &M::GetAllAssetBundles)
        .Method("GetAssetBundleHash",
                [](Self<const M> m, const std::string& n) { return m->GetAssetBundleHash(n).ToString(); },
                {"assetBundleName"})
        .Method("GetDirectDependencies",
                [](Self<const M> m, const std::string& n) { return m->GetDirectDependencies(n); },
                {"assetBundleName"})
        .Method("GetAllDependencies",
                [](Self<const M> m, const std::string& n) { return m->GetAllDependencies(n); },
                {"assetBundleName"})
        .Method("Contains", [](Self<const M> m, const std::string& n) { return m->Contains(n); },
                {"assetBundleName"});
}

}  // namespace vanto::scriptengine
