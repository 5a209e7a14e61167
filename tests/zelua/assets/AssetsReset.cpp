/*
 * Returns process-wide settings, the pools and the stored-bundle records to a clean start by
 * calling each owner's own reset, so tests stay independent of their order.
 */
#include "zelua/assets/AssetsReset.h"

#include "zelua/assets/ObjectPool.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"

namespace zelua_test {

void ResetAssetsState() {
    NSGameConfig::GameConfig::Reset();
    zelua::config::URLSetting::Reset();
    AssetBundles::AssetBundleConfig::PersistentParent.clear();
    AssetBundles::ResetPools();
    AssetBundles::StoredBundles::Forget();
}

}  // namespace zelua_test
