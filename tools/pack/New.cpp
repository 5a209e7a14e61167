#include "pack/New.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "pack/Pack.h"
#include "vanto/assets/Texture.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"

namespace zelua::pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCommonMain = R"LUA(-- The common script. The framework loads it first at every start (and again after every hot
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

constexpr const char* kGameMain = R"LUA(-- The game's main script. The framework requires the module "App.GameMain" and calls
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

constexpr const char* kHotfixMain = R"LUA(-- Hot fixes. With hot update on for the build, the framework requires "Zelua.HotfixMain" and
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
constexpr const char* kLanguage = R"({"tData": [
  {"id": 1, "text1": ["你好，世界"], "text2": ["你好，世界"], "text3": ["Hello, world"], "text4": ["Привет, мир"]},
  {"id": 2, "text1": ["开始"], "text2": ["開始"], "text3": ["Start"], "text4": ["Начать"]}
]}
)";

constexpr const char* kGameConfig = R"({"title": "My Game", "build": "1.0.0"}
)";

constexpr const char* kTip = R"({"CopyRight": "My Game"}
)";

constexpr const char* kLaunchPrefab = R"ZT({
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

constexpr const char* kNoticeTipPrefab = R"ZT({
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
              "rect": {"sizeDelta": [240, 80]},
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
                  "rect": {"sizeDelta": [240, 80]}
                }
              ]
            },
            {
              "name": "_Button_Select2",
              "rect": {"sizeDelta": [240, 80]},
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
                  "rect": {"sizeDelta": [240, 80]}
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


constexpr const char* kReadme = R"(# A Zelua game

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

std::string RandomText(size_t length, std::string_view alphabet) {
    std::vector<unsigned char> bytes(length);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw PackError("no random bytes");
    std::string out;
    // 256 is a multiple of neither alphabet's size; the slight bias does not matter for these values.
    for (unsigned char b : bytes) out += alphabet[b % alphabet.size()];
    return out;
}

// A plain picture for the launch screen: a vertical blend between two colours (RGBA).
vanto::PixelImage Picture(int width, int height, std::array<uint8_t, 4> top, std::array<uint8_t, 4> bottom) {
    vanto::PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image.rgba.push_back(static_cast<uint8_t>(top[c] + (bottom[c] - top[c]) * y / std::max(1, height - 1)));
    return image;
}

void Write(const fs::path& path, std::string_view text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw PackError("cannot write \"" + path.string() + "\"");
}

}  // namespace

std::string DevelopmentSettingsText(const std::string& productName, const std::string& loopbackHost,
                                    const std::string& verificationKey) {
    nlohmann::ordered_json doc;
    for (int g = 1; g <= config::BuildSettings::kUpdateHostGroups; ++g)
        doc["updateHosts"][std::to_string(g)] = loopbackHost;
    for (const char* e : {"A", "B", "C"}) doc["hotUpdateEndpoints"][e] = loopbackHost;
    unsigned char keyByte = 0;
    while (keyByte == 0)
        if (RAND_bytes(&keyByte, 1) != 1) throw PackError("no random bytes");
    doc["resourceCipher"]["keyByte"] = keyByte;
    const std::string pelor = "_" + RandomText(9, "abcdefghijklmnopqrstuvwxyz0123456789");
    for (const char* type : {"nOnlineVomuRussian", "nOnlineEnglish", "nOnlineBraltZhiBo", "nOnlineDrisk",
                             "nOnlinePelor005"})
        doc["resourceCipher"]["nameSuffixes"][type] = "_" + RandomText(9, "abcdefghijklmnopqrstuvwxyz0123456789");
    doc["resourceCipher"]["nameSuffixes"]["nOnlinePelor"] = pelor;
    doc["resourceCipher"]["nameSuffixes"]["nOnlinePelor2"] = pelor;
    doc["cryptoPrefs"]["key"] =
        RandomText(32, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    unsigned char iv[16];
    if (RAND_bytes(iv, sizeof iv) != 1) throw PackError("no random bytes");
    doc["cryptoPrefs"]["iv"] = vanto::crypto::Base64Encode(std::span<const std::uint8_t>(iv, sizeof iv));
    doc["defaultProductName"] = productName;
    doc["channels"] = nlohmann::ordered_json::object();
    doc["manifestVerificationKey"] = verificationKey;
    const std::string text = doc.dump(2) + "\n";
    config::BuildSettings::FromJsonText(text, "development settings");  // a slip here is ours: fail loudly
    return text;
}

void NewGame(const std::string& dirText) {
    if (dirText.empty()) throw PackError("no folder given");
    const fs::path dir = dirText;
    std::error_code ec;
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)))
        throw PackError("\"" + dirText + "\" exists and is not an empty folder");
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) throw PackError("cannot create \"" + dirText + "\"");

    const fs::path pkg = dir / "AssetsPackage";
    Write(pkg / "Lua/App/Common/Main.lua", kCommonMain);
    Write(pkg / "Lua/App/GameMain.lua", kGameMain);
    Write(pkg / "Lua/Zelua/HotfixMain.lua", kHotfixMain);
    Write(pkg / "Config/Language.json", kLanguage);
    Write(pkg / "Config/Game.json", kGameConfig);
    Write(pkg / "Prefabs/SceneLaunch/Launch.prefab", std::string(kLaunchPrefab) + "\n");
    Write(pkg / "Prefabs/CommonView/NoticeTip.prefab", std::string(kNoticeTipPrefab) + "\n");
    Write(dir / "DontAB/Tip.json", kTip);
    // The launch screen's pictures, which the updater reads from DontAB/ by these names.
    auto bytes = [](const std::vector<uint8_t>& v) { return std::string_view(reinterpret_cast<const char*>(v.data()), v.size()); };
    Write(dir / "DontAB/LoadingBg.jpg", bytes(vanto::EncodeJpeg(Picture(64, 64, {20, 26, 41, 255}, {44, 62, 96, 255}))));
    Write(dir / "DontAB/logo.png", bytes(vanto::EncodePng(Picture(32, 16, {230, 180, 50, 255}, {200, 130, 30, 255}))));
    Write(dir / "DontAB/di_denglu_01.png", bytes(vanto::EncodePng(Picture(16, 4, {60, 60, 70, 255}, {60, 60, 70, 255}))));
    Write(dir / "DontAB/di_denglu_02.png", bytes(vanto::EncodePng(Picture(16, 4, {90, 200, 120, 255}, {60, 170, 90, 255}))));
    Write(dir / "README.md", kReadme);
    Write(dir / ".gitignore", ".zelua/\nmanifest_sign_key.pem\n");
    const std::string publicKey = KeyGen((dir / "manifest_sign_key.pem").string());
    std::string name = fs::absolute(dir).lexically_normal().filename().string();
    if (name.empty()) name = fs::absolute(dir).lexically_normal().parent_path().filename().string();
    Write(dir / "zelua_settings.json", DevelopmentSettingsText(name.empty() ? "My Game" : name,
                                                               "127.0.0.1:8000", publicKey));
}

}  // namespace zelua::pack
