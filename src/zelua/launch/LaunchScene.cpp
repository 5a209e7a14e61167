/*
 * Prepares the engine for the framework and registers the first scene. InstallFrameworkServices
 * registers script types, component kinds and the resolver that templates use to find the assets
 * they name. RegisterLaunchScene stores a builder that creates the UI root, the launch layer and
 * the launch component. The resolver looks only in bundles already in the manager's cache and
 * starts no load, so a template's bundles have to be there first.
 */
#include "zelua/launch/LaunchScene.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Texture.h"
#include "vanto/audio/SoundSource.h"
#include "vanto/core/Engine.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/script/Registry.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/launch/AllBindings.h"
#include "zelua/launch/GameLaunch.h"

namespace zelua::launch {

namespace {

// Templates name other assets by package path; they come from bundles the manager has loaded.
std::shared_ptr<vanto::Asset> ResolveFromBundles(const std::string& packagePath, vanto::AssetType type) {
    auto* mgr = AssetBundles::AssetBundleManager::Instance();
    std::optional<std::string> bundleName, assetName;
    if (!mgr->MapAssetPath(packagePath, bundleName, assetName) || !bundleName) return nullptr;
    auto bundle = mgr->GetAssetBundleCache(*bundleName);
    if (!bundle) return nullptr;
    // The bundle is asked for the asset by its assets path, not by the name that the mapping
    // returned.
    std::string assetsPath = AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(packagePath);
    if (auto asset = bundle->LoadAsset(assetsPath, type)) return asset;
    // A picture packed as a texture serves as a sprite over the whole image.
    if (type == vanto::AssetType::Sprite)
        if (auto texture = std::dynamic_pointer_cast<vanto::Texture2D>(bundle->LoadAsset(assetsPath, vanto::AssetType::Texture)))
            return vanto::Sprite::Create(texture);
    return nullptr;
}

}  // namespace

void InstallFrameworkServices() {
    RegisterAllBindings();
    vanto::script::Registry::Instance().Include(RegisterLaunchBindings);
    vanto::ui::RegisterUIComponents();
    vanto::RegisterAudioComponents();
    vanto::RegisterPhysicsComponents();
    vanto::GameObjectTemplate::SetDefaultResolver(&ResolveFromBundles);
}

void RegisterLaunchScene(vanto::Engine& engine, const std::string& sceneName) {
    engine.RegisterScene(sceneName, [] {
        auto* uiRoot = vanto::GameObject::CreateUI("UIRoot");
        uiRoot->AddComponent<vanto::ui::Canvas>();
        // GameLaunch finds this layer by the path "UIRoot/LuanchLayer", so the spelling must be
        // the same in both places.
        auto* layer = vanto::GameObject::CreateUI("LuanchLayer");
        layer->transform()->SetParent(uiRoot->transform());
        // Anchors from corner to corner with no size difference make the layer fill its parent at
        // any screen size.
        if (auto* rect = layer->rectTransform()) {
            rect->set_anchorMin({0, 0});
            rect->set_anchorMax({1, 1});
            rect->set_sizeDelta({0, 0});
        }
        if (auto* rect = uiRoot->rectTransform()) {
            rect->set_anchorMin({0, 0});
            rect->set_anchorMax({1, 1});
            rect->set_sizeDelta({0, 0});
        }
        // Created last, so the layer exists by the time the launch routine puts its screens there.
        vanto::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>();
    });
}

}  // namespace zelua::launch
