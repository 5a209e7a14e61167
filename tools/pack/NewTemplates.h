#pragma once
// The files of a new game, as zelua-pack new writes them.
#include <string>

namespace zelua::pack::templates {

extern const char* const kCommonMain;       // AssetsPackage/Lua/App/Common/Main.lua
extern const char* const kGameMain;         // AssetsPackage/Lua/App/GameMain.lua
extern const char* const kHotfixMain;       // AssetsPackage/Lua/Zelua/HotfixMain.lua
extern const char* const kLanguage;         // AssetsPackage/Config/Language.json
extern const char* const kGameConfig;       // AssetsPackage/Config/Game.json
extern const char* const kTip;              // DontAB/Tip.json
extern const char* const kReadme;           // README.md

std::string LaunchPrefab();     // AssetsPackage/Prefabs/SceneLaunch/Launch.prefab
std::string NoticeTipPrefab();  // AssetsPackage/Prefabs/CommonView/NoticeTip.prefab

}  // namespace zelua::pack::templates
