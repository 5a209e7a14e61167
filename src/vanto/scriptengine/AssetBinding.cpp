/*
 * Registers the asset kinds and the base asset class, on which bindings such as AudioClip and
 * AssetBundleManifest build.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Asset.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindAsset(Registry& reg) {
    reg.Enum<AssetType>("VantoEngine.AssetType")
        .Value("Text", AssetType::Text)
        .Value("Template", AssetType::Template)
        .Value("Texture", AssetType::Texture)
        .Value("Sprite", AssetType::Sprite)
        .Value("Manifest", AssetType::Manifest)
        .Value("AudioClip", AssetType::AudioClip)
        .Value("Font", AssetType::Font);
    // Object has to be bound earlier because it is named as the base; type has no setter, so
    // scripts cannot change an asset's kind.
    reg.Class<Asset, Object>("VantoEngine.Asset").Property("type", &Asset::type);
}

}  // namespace vanto::scriptengine
