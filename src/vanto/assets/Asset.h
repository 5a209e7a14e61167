#pragma once
// Assets: engine objects read out of a bundle. They are shared (std::shared_ptr); caches keep weak
// references, and a destroyed asset reads as null through vanto::Handle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/base/Result.h"
#include "vanto/core/Object.h"

namespace vanto {

// Stored in the bundle's asset table as one byte; the numbers are part of the file format.
enum class AssetType : uint8_t {
    Text = 1,      // TextAsset: bytes, also read as text
    Template = 2,  // GameObjectTemplate: a JSON tree of objects and components
    Texture = 3,   // Texture2D: PNG or JPEG bytes
    Sprite = 4,    // Sprite: a texture with a rectangle, border and pivot
    Manifest = 5,  // AssetBundleManifest: the bundles of one build
    Font = 6,       // Font: a TrueType or OpenType file (or collection), bytes as they stand
    AudioClip = 9,  // AudioClip: Ogg Vorbis or MPEG audio bytes, decoded when loaded
};

const char* AssetTypeName(AssetType type);
// Case-sensitive: "Text", "Template", "Texture", "Sprite", "Manifest", "Font", "AudioClip".
std::optional<AssetType> ParseAssetType(std::string_view name);
bool IsKnownAssetType(uint8_t value);

class Asset;
// Makes the asset of a type whose decoder lives in a module above this one (sound clips); fails when
// the bytes do not decode.
using AssetDecoder = Result<std::shared_ptr<Asset>> (*)(std::string name, std::vector<uint8_t>& bytes);
void RegisterAssetDecoder(AssetType type, AssetDecoder decoder);
AssetDecoder FindAssetDecoder(AssetType type);

class Asset : public Object {
  public:
    AssetType type() const { return type_; }

  protected:
    Asset(std::string name, AssetType type) : Object(std::move(name)), type_(type) {}
    // Destroying an asset releases its data; holders see it as destroyed (null through a Handle).
    void DestroyNow() override;
    virtual void ReleaseData() {}

  private:
    AssetType type_;
};

}  // namespace vanto

// Most users of assets read text ones too.
#include "vanto/assets/TextAsset.h"
