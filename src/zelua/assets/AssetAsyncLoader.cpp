/*
 * Gives a caller one handle for an asset, whether it is at hand or its bundle must still load. The
 * two Init forms set the state: done at once, or waiting until Update sees the bundle loader
 * finish and takes the asset from AssetBundleManager. Dispose clears the name and type and returns
 * the object to the pool for the next Get.
 */
#include "zelua/assets/AssetAsyncLoader.h"

#include "vanto/assets/AssetBundle.h"
#include "zelua/assets/AssetBundleManager.h"

namespace AssetBundles {

ObjectPool<AssetAsyncLoader> AssetAsyncLoader::pool{
    [](AssetAsyncLoader& loader, int number) { loader.sequence_ = number; }};

void AssetAsyncLoader::Init(const std::string& assetName, std::shared_ptr<vanto::Asset> loaded) {
    assetName_ = assetName;
    asset = std::move(loaded);
    assetbundleLoader_.reset();
    isOver = true;
}

void AssetAsyncLoader::Init(const std::string& assetName,
                            std::shared_ptr<BaseAssetBundleAsyncLoader> loader) {
    assetName_ = assetName;
    asset.reset();
    assetbundleLoader_ = std::move(loader);
    isOver = false;
}

void AssetAsyncLoader::Update() {
    if (isOver) return;
    isOver = assetbundleLoader_ && assetbundleLoader_->IsDone();
    if (!isOver) return;
    asset = AssetBundleManager::Instance()->GetAssetCache(assetName_);
    // A texture cached under this name while a sprite was asked for is loaded again with the
    // wanted type.
    if (assetType_ && asset && asset->type() != *assetType_)
        asset = AssetBundleManager::Instance()->LoadTypedAsset(assetName_, *assetType_);
    // The asset loader owns the bundle loader it waited on.
    std::shared_ptr<BaseAssetBundleAsyncLoader> loader = std::move(assetbundleLoader_);
    loader->Dispose();
}

float AssetAsyncLoader::Progress() const {
    if (isOver) return 1.0f;
    return assetbundleLoader_ ? assetbundleLoader_->Progress() : 0.0f;
}

void AssetAsyncLoader::Dispose() {
    assetName_.clear();
    assetType_.reset();
    BaseAssetAsyncLoader::Dispose();
    isOver = true;
    Recycle(std::static_pointer_cast<AssetAsyncLoader>(shared_from_this()));
}

}  // namespace AssetBundles
