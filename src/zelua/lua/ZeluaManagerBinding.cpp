#include "zelua/lua/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/lua/ZeluaManager.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::lua {

void BindZeluaManager(vanto::script::Registry& reg) {
    auto c = reg.Class<ZeluaManager, vanto::Behaviour>("ZeluaManager");
    zelua::singleton::BindMonoSingleton(c)
        .Method("OnInit", &ZeluaManager::OnInit)
        .Method("StartHotfix",
                [](vanto::script::Self<ZeluaManager> m, bool restart) { m->StartHotfix(restart); },
                {"restart"})
        .Method("StopHotfix", &ZeluaManager::StopHotfix)
        .Method("StartGame",
                [](vanto::script::Self<ZeluaManager> m, vanto::GameObject* go) { m->StartGame(go); },
                {"gameLaunch"})
        .Method("Restart", &ZeluaManager::Restart)
        .Method("LoadScript", &ZeluaManager::LoadScript, {"scriptName"})
        .Method("ReloadScript", &ZeluaManager::ReloadScript, {"scriptName"})
        .Method("SafeDoString", &ZeluaManager::SafeDoString, {"scriptContent"})
        .Method("LoadConfig", &ZeluaManager::LoadConfig, {"sFileName"})
        .Method("GetLanguageConfig", &ZeluaManager::GetLanguageConfig)
        .Method("StartGameLanguage", &ZeluaManager::StartGameLanguage, {"sJson"})
        .Method("FullGc", &ZeluaManager::FullGc)
        .Method("DestroyGameLaunch", &ZeluaManager::DestroyGameLaunch)
        .StaticFunction("IsIosPlatform", &ZeluaManager::IsIosPlatform)
        .Property("HasGameStart", &ZeluaManager::HasGameStart)
        .Method("ConfirmRelease",
                [](vanto::script::Self<ZeluaManager>) { AssetBundles::ReleaseTrial::Confirm(); })
        .Property("RolledBackRelease",
                  [](vanto::script::Self<ZeluaManager>) -> std::optional<std::string> {
                      if (auto r = AssetBundles::ReleaseTrial::LastRollback()) return r->failed;
                      return std::nullopt;
                  })
        .Property("RollbackReason",
                  [](vanto::script::Self<ZeluaManager>) -> std::optional<std::string> {
                      if (auto r = AssetBundles::ReleaseTrial::LastRollback()) return r->why;
                      return std::nullopt;
                  })
        .Property("AssetbundleName", [](vanto::script::Self<ZeluaManager> m) { return m->AssetbundleName(); })
        .Property("ConfigAssetbundleName",
                  [](vanto::script::Self<ZeluaManager> m) { return m->ConfigAssetbundleName(); })
        .Event("ApplicationFocus", &ZeluaManager::ApplicationFocus)
        .Event("ApplicationPause", &ZeluaManager::ApplicationPause)
        .StaticProperty("luaAssetbundleAssetName",
                        [] { return std::string(ZeluaManager::luaAssetbundleAssetName); })
        .StaticProperty("configAssetbundleAssetName",
                        [] { return std::string(ZeluaManager::configAssetbundleAssetName); })
        .StaticProperty("nMaxFrantCollectGC", [] { return ZeluaManager::nMaxFrantCollectGC; });
}

}  // namespace zelua::lua
