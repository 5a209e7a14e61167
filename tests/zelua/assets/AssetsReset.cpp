#include "zelua/assets/AssetsReset.h"

#include "zelua/assets/ObjectPool.h"
#include "zelua/launch/AssetBundleConfig.h"
#include "zelua/launch/GameConfig.h"
#include "zelua/launch/URLSetting.h"

namespace zelua_test {

void ResetAssetsState() {
    NSGameConfig::GameConfig::Reset();
    URLSetting::Reset();
    AssetBundles::AssetBundleConfig::PersistentParent.clear();
    AssetBundles::ResetPools();
}

}  // namespace zelua_test
