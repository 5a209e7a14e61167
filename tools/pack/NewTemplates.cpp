#include "pack/NewTemplates.h"

namespace zelua::pack::templates {

const char* const kCommonMain = R"LUA(-- The common script. The framework loads it first at every start (and again after every hot
-- update and every Lua restart), before the hotfix and the game's main script. It defines the three
-- per-frame hooks the framework calls: Update(deltaTime, unscaledDeltaTime) every frame,
-- LateUpdate() after every frame's updates and FixedUpdate(fixedDeltaTime) at every fixed step.
Game = Game or {}
Game.frames = 0

-- Writes a line to the engine log (the player prints it on the console).
function Game.Log(text)
    VantoEngine.Debug.Log("[game] " .. text)
end

function Update(deltaTime, unscaledDeltaTime)
    Game.frames = Game.frames + 1
    if GameMain and GameMain.Tick then GameMain.Tick(deltaTime) end
end

function LateUpdate()
end

function FixedUpdate(fixedDeltaTime)
end
)LUA";

const char* const kGameMain = R"LUA(-- The game's main script. The framework requires the module "App.GameMain" and calls
-- GameMain.Start() once the launch (and the hot update, when the build has one) is done.
local cjson = require("cjson")  -- the built-in JSON module

GameMain = GameMain or {}

-- Called once when the game starts.
function GameMain.Start()
    -- Config/Game.json of the package, read through the path map like every asset. (LoadConfig also
    -- returns the file name it was given, so keep only the first value.)
    local text = ZeluaManager.Instance:LoadConfig("Game")
    local config = cjson.decode(text)
    -- The language table: Config/Language.json, one row per text id.
    LanguageUtil.LanguageManager.instance:InitJson(ZeluaManager.Instance:GetLanguageConfig())
    Game.Log(config.title .. ": " .. LanguageUtil.LanguageData.Get(1))
end

-- Called every frame by Update in App/Common/Main.lua.
function GameMain.Tick(deltaTime)
end

-- Called after a scene has finished loading.
function GameMain.OnLevelWasLoaded()
end

-- Called once when the application quits.
function GameMain.OnApplicationQuit()
    Game.Log("bye")
end

-- Called by `zelua-player --dev` after it reloaded a changed module (its name, such as "App.GameMain").
function GameMain.OnReload(moduleName)
    Game.Log("reloaded " .. moduleName)
end
)LUA";

const char* const kHotfixMain = R"LUA(-- Hot fixes. With hot update on for the build, the framework requires "Zelua.HotfixMain" and
-- calls HotfixMain.Start() before the update check, and HotfixMain.Stop() before the Lua machine is
-- restarted on downloaded resources. A hot update may ship a new version of this file.
HotfixMain = HotfixMain or {}

function HotfixMain.Start()
end

function HotfixMain.Stop()
end
)LUA";

// Rows: an id and four arrays of texts, one per language slot (simplified Chinese, traditional
// Chinese, English, Russian); the first text of a slot is the one shown. Ids 1 and 2 are the game's.
const char* const kLanguage = R"({"tData": [
  {"id": 1, "text1": ["你好，世界"], "text2": ["你好，世界"], "text3": ["Hello, world"], "text4": ["Привет, мир"]},
  {"id": 2, "text1": ["开始"], "text2": ["開始"], "text3": ["Start"], "text4": ["Начать"]}
]}
)";

const char* const kGameConfig = R"({"title": "My Game", "build": "1.0.0"}
)";

const char* const kTip = R"({"CopyRight": "My Game"}
)";

const char* const kLaunchPrefab = R"ZT({
  "name": "Launch",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Canvas", "scaleFactor": 1}
  ],
  "children": [
    {
      "name": "Bg",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [
        {"type": "Image", "color": [0.08, 0.1, 0.16, 1]}
      ]
    },
    {
      "name": "_Root",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "children": [
        {
          "name": "_Top",
          "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 80], "anchoredPosition": [0, -40]},
          "children": [
            {
              "name": "_Text_VersionNumber",
              "components": [
                {"type": "Text", "text": "", "fontSize": 24, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ],
              "rect": {"sizeDelta": [600, 40]}
            }
          ]
        },
        {
          "name": "Image_Logo",
          "rect": {"sizeDelta": [400, 200], "anchoredPosition": [0, 300]},
          "components": [
            {"type": "Image", "color": [0.9, 0.7, 0.2, 1]}
          ]
        },
        {
          "name": "_Text_UpdateTip",
          "components": [
            {"type": "Text", "text": "", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
          ],
          "rect": {"sizeDelta": [800, 40], "anchoredPosition": [0, -300]}
        },
        {
          "name": "_Text_UpdateNum",
          "components": [
            {"type": "Text", "text": "0%", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
          ],
          "rect": {"sizeDelta": [200, 40], "anchoredPosition": [0, -420]}
        },
        {
          "name": "_Slider_UpdatePro",
          "rect": {"sizeDelta": [800, 24], "anchoredPosition": [0, -360]},
          "components": [
            {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "fillRect": "Fill Area/Fill"}
          ],
          "children": [
            {
              "name": "Background",
              "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              "components": [
                {"type": "Image", "color": [0.2, 0.2, 0.25, 1]}
              ]
            },
            {
              "name": "Fill Area",
              "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              "children": [
                {
                  "name": "Fill",
                  "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
                  "components": [
                    {"type": "Image", "color": [0.3, 0.8, 0.4, 1]}
                  ]
                }
              ]
            }
          ]
        },
        {
          "name": "Low",
          "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 60], "anchoredPosition": [0, 30]},
          "active": false,
          "children": [
            {
              "name": "Text_Tip2",
              "components": [
                {"type": "Text", "text": "© Zelua sample", "fontSize": 20, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ],
              "rect": {"sizeDelta": [1000, 40]}
            }
          ]
        },
        {
          "name": "AIHelp",
          "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 120], "anchoredPosition": [-80, -80]},
          "children": [
            {
              "name": "_Button_CustomerService",
              "rect": {"sizeDelta": [120, 120]},
              "components": [
                {"type": "Button"},
                {"type": "Image", "color": [1, 1, 1, 0.6]}
              ]
            }
          ]
        },
        {
          "name": "Language",
          "active": false,
          "children": [
            {
              "name": "Language1",
              "components": [
                {"type": "Text", "text": "正在检查更新...", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language2",
              "components": [
                {"type": "Text", "text": "更新完成", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language3",
              "components": [
                {"type": "Text", "text": "版本号:", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language4",
              "components": [
                {"type": "Text", "text": "正在下载资源...", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language5",
              "components": [
                {"type": "Text", "text": "更新提示", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language6",
              "components": [
                {
                  "type": "Text",
                  "text": "发现新资源 {0}，是否下载？",
                  "fontSize": 28,
                  "alignment": "MiddleCenter",
                  "color": [1, 1, 1, 1]
                }
              ]
            },
            {
              "name": "Language7",
              "components": [
                {"type": "Text", "text": "提示", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language8",
              "components": [
                {"type": "Text", "text": "网络异常，请检查网络后重试", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language9",
              "components": [
                {"type": "Text", "text": "重试", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language10",
              "components": [
                {"type": "Text", "text": "部分资源下载失败，请重试", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language11",
              "components": [
                {"type": "Text", "text": "继续", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            },
            {
              "name": "Language12",
              "components": [
                {"type": "Text", "text": "退出", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ]
            }
          ]
        }
      ]
    }
  ]
}
)ZT";

const char* const kNoticeTipPrefab = R"ZT({
  "name": "NoticeTip",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "active": false,
  "components": [
    {"type": "Canvas", "scaleFactor": 1, "sortingOrder": 10}
  ],
  "children": [
    {
      "name": "_Root",
      "rect": {"sizeDelta": [800, 500]},
      "components": [
        {"type": "Image", "color": [0, 0, 0, 0.85]}
      ],
      "children": [
        {
          "name": "_Text_Title",
          "components": [
            {"type": "Text", "text": "", "fontSize": 32, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
          ],
          "rect": {"sizeDelta": [700, 60], "anchoredPosition": [0, 190]}
        },
        {
          "name": "_Content",
          "rect": {"sizeDelta": [700, 240], "anchoredPosition": [0, 30]},
          "children": [
            {
              "name": "_Text_Content",
              "components": [
                {"type": "Text", "text": "", "fontSize": 26, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
              ],
              "rect": {"sizeDelta": [700, 240]}
            },
            {
              "name": "_PitchOn",
              "rect": {"sizeDelta": [700, 240]},
              "components": [
                {"type": "Image", "color": [1, 1, 1, 0.1]}
              ]
            }
          ]
        },
        {
          "name": "_GroupButton",
          "rect": {"sizeDelta": [700, 100], "anchoredPosition": [0, -180]},
          "children": [
            {
              "name": "_Button_Select1",
              "rect": {"sizeDelta": [200, 80], "anchoredPosition": [-115, 0]},
              "components": [
                {"type": "Button"},
                {"type": "Image", "color": [0.3, 0.5, 0.9, 1]}
              ],
              "children": [
                {
                  "name": "_Text_Select1",
                  "components": [
                    {"type": "Text", "text": "", "fontSize": 26, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
                  ],
                  "rect": {"sizeDelta": [200, 80]}
                }
              ]
            },
            {
              "name": "_Button_Select2",
              "rect": {"sizeDelta": [200, 80], "anchoredPosition": [115, 0]},
              "components": [
                {"type": "Button"},
                {"type": "Image", "color": [0.3, 0.5, 0.9, 1]}
              ],
              "children": [
                {
                  "name": "_Text_Select2",
                  "components": [
                    {"type": "Text", "text": "", "fontSize": 26, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}
                  ],
                  "rect": {"sizeDelta": [200, 80]}
                }
              ]
            }
          ]
        }
      ]
    }
  ]
}
)ZT";

const char* const kReadme = R"(# A Zelua game

- `AssetsPackage/` is the package: everything the game loads, by its path below this folder.
  - `Lua/App/Common/Main.lua` runs first and defines the per-frame hooks;
  - `Lua/App/GameMain.lua` is the game (`GameMain.Start` and the other hooks);
  - `Lua/Zelua/HotfixMain.lua` runs before the hot update check;
  - `Config/` holds the configuration files (`ZeluaManager.Instance:LoadConfig("Game")` reads
    `Config/Game.json`) and the language table `Config/Language.json`;
  - `Prefabs/SceneLaunch/Launch.prefab` and `Prefabs/CommonView/NoticeTip.prefab` are the launch
    screen and the notice dialog shown during the hot update.
- `DontAB/` is copied beside the bundles: the launch screen's pictures (`LoadingBg.jpg`, `logo.png`,
  `di_denglu_01.png`, `di_denglu_02.png`) and `Tip.json`.
- `zelua_settings.json` holds the build settings (loopback hosts for development, fresh keys).
- `manifest_sign_key.pem` is the private key that signs published manifests: keep it out of version
  control (the `.gitignore` does) and out of the package.

Run it from this folder, with live reload:

    zelua-player --dev .

Check, build, stage and publish it:

    zelua-pack check .
    zelua-pack build . build --channel Official
    zelua-pack stage build streaming --channel Official --app-version 1.0.0 --res-version 1.0.0 \
        --settings zelua_settings.json --dont-ab DontAB
    zelua-pack publish build server --channel Official --app-version 1.0.0 --res-version 1.0.1 \
        --base-url http://127.0.0.1:8000/ --sign-key manifest_sign_key.pem

See docs/game-guide.md of the framework.
)";

}  // namespace zelua::pack::templates
