/*
 * Holds the texts of a new project's files: scripts, tables and the readme as fixed strings, and
 * the two prefabs as JSON built on demand. For a prefab, small helpers make rectangles and
 * components, Node chains them into a tree of nested JSON objects, and Written turns the tree into
 * text. Layout does the line breaking there, asking OneLine for the flat form of a value and
 * HoldsObjectList whether it must open up regardless of length. Members stay in the order they
 * were set, so the order of calls on a Node shows in the text.
 */
#include "pack/NewTemplates.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelua::pack::templates {

// `Game or {}` keeps an existing table when the script is loaded again, while the frame count
// starts over at 0. Update tests for GameMain because this script runs before the one that defines
// it.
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

// Start leans on the other templates: Game.Log comes from kCommonMain, `title` from kGameConfig
// and text id 1 from kLanguage. Dropping `title` would make the concatenation fail on nil.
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

namespace {

using Json = nlohmann::ordered_json;

// Whole doubles lose their fraction in OneLine, so Pair(0, 1) is written as [0, 1] and not as
// [0.0, 1.0].
Json Pair(double a, double b) {
    return Json::array({a, b});
}
Json Numbers(std::initializer_list<double> values) {
    return Json(std::vector<double>(values));
}

// Rectangles: stretched over the parent, a size (and offset) about its centre, or anchored.
Json Stretch() {
    return {{"anchorMin", Json::array({0, 0})},
            {"anchorMax", Json::array({1, 1})},
            {"sizeDelta", Json::array({0, 0})}};
}
Json Box(int width, int height) {
    return {{"sizeDelta", Json::array({width, height})}};
}
Json Box(int width, int height, int x, int y) {
    return {{"sizeDelta", Json::array({width, height})}, {"anchoredPosition", Json::array({x, y})}};
}
Json Anchored(Json min, Json max, Json size, Json position = nullptr) {
    Json rect = {
        {"anchorMin", std::move(min)}, {"anchorMax", std::move(max)}, {"sizeDelta", std::move(size)}};
    // A null `position` leaves anchoredPosition out instead of writing a null.
    if (!position.is_null()) rect["anchoredPosition"] = std::move(position);
    return rect;
}

Json Text(const std::string& text, int fontSize) {
    return {{"type", "Text"},
            {"text", text},
            {"fontSize", fontSize},
            {"alignment", "MiddleCenter"},
            {"color", Json::array({1, 1, 1, 1})}};
}
Json Image(std::initializer_list<double> rgba) {
    return {{"type", "Image"}, {"color", Numbers(rgba)}};
}
Json Button() {
    return {{"type", "Button"}};
}

// An object of a template, its parts in the order a reader looks for them.
class Node {
  public:
    explicit Node(const std::string& name) { json_["name"] = name; }
    Node& Rect(Json rect) {
        json_["rect"] = std::move(rect);
        return *this;
    }
    Node& Inactive() {
        json_["active"] = false;
        return *this;
    }
    Node& Components(std::vector<Json> components) {
        json_["components"] = std::move(components);
        return *this;
    }
    Node& Children(std::vector<Json> children) {
        json_["children"] = std::move(children);
        return *this;
    }
    // Being implicit, this lets a finished chain stand directly in a list for Children or in a
    // return statement of type Json. It copies the tree built so far, so later calls on the node
    // do not reach the copy.
    operator Json() const { return json_; }

  private:
    Json json_ = Json::object();
};

// Code points: a line of Chinese is as wide as one of Latin letters.
size_t Width(const std::string& text) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "版本号:" is 10 bytes but
    // 4 code points.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Builds the flat form by recursion, with a space after commas and colons that dump() without an
// indent would not give. Strings go through dump(), so they come out quoted and escaped; an empty
// object or array gives {} or [].
std::string OneLine(const Json& v) {
    // Whole numbers read as such, whichever type built them.
    if (v.is_number_float() && v.get<double>() == static_cast<long long>(v.get<double>()))
        return std::to_string(static_cast<long long>(v.get<double>()));
    if (!v.is_structured()) return v.dump();
    std::string out = v.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it, first = false) {
        if (!first) out += ", ";
        if (v.is_object()) out += Json(it.key()).dump() + ": ";
        out += OneLine(*it);
    }
    return out + (v.is_object() ? "}" : "]");
}

// An array counts when one of its direct elements is an object; an object counts when one of its
// members does, through nested objects too. So a node with filled "components" or "children" opens
// up, while {"type": "Image", "color": [1, 1, 1, 1]} can stay on one line. Arrays inside arrays
// are not searched.
bool HoldsObjectList(const Json& v) {
    if (v.is_array()) return std::any_of(v.begin(), v.end(), [](const Json& e) { return e.is_object(); });
    return v.is_object() && std::any_of(v.begin(), v.end(), [](const Json& e) { return HoldsObjectList(e); });
}

// JSON laid out as a person writes a template: what fits on its line and holds no list of objects
// stays on one line, the rest opens up with each member on a line of its own.
void Layout(const Json& v, size_t indent, size_t column, std::string& out) {
    constexpr size_t kLineWidth = 132;
    const std::string flat = OneLine(v);
    // A single value cannot be broken, so it is written whole whatever its width. `column` is
    // where the value starts, after indentation and key, so the test measures from the start of
    // the line.
    if (!v.is_structured() || (!HoldsObjectList(v) && column + Width(flat) <= kLineWidth)) {
        out += flat;
        return;
    }
    // The bracket follows the key the caller has already written; members then sit two spaces
    // deeper than `indent`, and the closing bracket returns to it.
    out += v.is_object() ? "{\n" : "[\n";
    const std::string pad(indent + 2, ' ');
    for (auto it = v.begin(); it != v.end(); ++it) {
        out += pad;
        // Column of the member's value: at indent 0 the key "components" gives 2 for the pad, 12
        // with its quotes and 2 for colon and space, so 16.
        size_t at = pad.size();
        if (v.is_object()) {
            const std::string key = Json(it.key()).dump() + ": ";
            out += key;
            at += Width(key);
        }
        Layout(*it, indent + 2, at, out);
        out += std::next(it) == v.end() ? "\n" : ",\n";
    }
    out += std::string(indent, ' ') + (v.is_object() ? "}" : "]");
}

std::string Written(const Json& v) {
    std::string out;
    Layout(v, 0, 0, out);
    return out + "\n";
}

// The launch screen's texts the updater shows, Language1 to Language12 in its order.
const char* const kLaunchTexts[] = {"正在检查更新...",
                                    "更新完成",
                                    "版本号:",
                                    "正在下载资源...",
                                    "更新提示",
                                    "发现新资源 {0}，是否下载？",
                                    "提示",
                                    "网络异常，请检查网络后重试",
                                    "重试",
                                    "部分资源下载失败，请重试",
                                    "继续",
                                    "退出"};

// The slider's fillRect is a path through the names of its children, so renaming "Fill Area" or
// "Fill" must change it too. The value 0 goes with a fill whose anchors share x 0 and whose width
// is 0.
Json ProgressBar() {
    return Node("_Slider_UpdatePro")
        .Rect(Box(800, 24, 0, -360))
        .Components({{{"type", "Slider"},
                      {"minValue", 0},
                      {"maxValue", 1},
                      {"value", 0},
                      {"fillRect", "Fill Area/Fill"}}})
        .Children({Node("Background").Rect(Stretch()).Components({Image({0.2, 0.2, 0.25, 1})}),
                   Node("Fill Area")
                       .Rect(Stretch())
                       .Children({
                           Node("Fill")
                               .Rect(Anchored(Pair(0, 0), Pair(0, 1), Pair(0, 0)))
                               .Components({Image({0.3, 0.8, 0.4, 1})}),
                       })});
}

Json LaunchLanguage() {
    std::vector<Json> texts;
    // The position gives the name: kLaunchTexts[2], "版本号:", becomes Language3. An entry inserted
    // in the middle would shift the names of those after it.
    for (size_t i = 0; i < std::size(kLaunchTexts); ++i)
        texts.push_back(Node("Language" + std::to_string(i + 1)).Components({Text(kLaunchTexts[i], 28)}));
    return Node("Language").Inactive().Children(std::move(texts));
}

// The update display is stacked by vertical offset: tip at -300, bar at -360 and percentage at
// -420, 60 apart. The version and tip texts start empty and the percentage at 0%.
Json LaunchRoot() {
    return Node("_Root").Rect(Stretch()).Children({
        Node("_Top")
            .Rect(Anchored(Pair(0, 1), Pair(1, 1), Pair(0, 80), Pair(0, -40)))
            .Children({Node("_Text_VersionNumber").Rect(Box(600, 40)).Components({Text("", 24)})}),
        Node("Image_Logo").Rect(Box(400, 200, 0, 300)).Components({Image({0.9, 0.7, 0.2, 1})}),
        Node("_Text_UpdateTip").Rect(Box(800, 40, 0, -300)).Components({Text("", 28)}),
        Node("_Text_UpdateNum").Rect(Box(200, 40, 0, -420)).Components({Text("0%", 28)}),
        ProgressBar(),
        Node("Low")
            .Rect(Anchored(Pair(0, 0), Pair(1, 0), Pair(0, 60), Pair(0, 30)))
            .Inactive()
            .Children({Node("Text_Tip2").Rect(Box(1000, 40)).Components({Text("© Zelua sample", 20)})}),
        Node("AIHelp")
            .Rect(Anchored(Pair(1, 1), Pair(1, 1), Pair(120, 120), Pair(-80, -80)))
            .Children({Node("_Button_CustomerService")
                           .Rect(Box(120, 120))
                           .Components({Button(), Image({1, 1, 1, 0.6})})}),
        LaunchLanguage(),
    });
}

// One of the notice's two buttons, side by side under its text.
Json NoticeButton(int index, int x) {
    // One index names both the button and its label, keeping the two paired. With width 200 and x
    // of -115 and 115, the buttons span -215 to -15 and 15 to 215, leaving a gap of 30.
    const std::string n = std::to_string(index);
    return Node("_Button_Select" + n)
        .Rect(Box(200, 80, x, 0))
        .Components({Button(), Image({0.3, 0.5, 0.9, 1})})
        .Children({Node("_Text_Select" + n).Rect(Box(200, 80)).Components({Text("", 26)})});
}

}  // namespace

std::string LaunchPrefab() {
    // The doubled braces around the canvas are a list holding one component: the inner pairs, each
    // starting with a string, become a single JSON object.
    return Written(
        Node("Launch")
            .Rect(Stretch())
            .Components({{{"type", "Canvas"}, {"scaleFactor", 1}}})
            .Children({Node("Bg").Rect(Stretch()).Components({Image({0.08, 0.1, 0.16, 1})}), LaunchRoot()}));
}

std::string NoticeTipPrefab() {
    // Inside a panel 500 high, so from -250 to 250, the parts do not overlap: title 160 to 220,
    // content -90 to 150, buttons -230 to -130. Changing a height or offset means checking its
    // neighbours.
    const Json content = Node("_Content")
                             .Rect(Box(700, 240, 0, 30))
                             .Children({
                                 Node("_Text_Content").Rect(Box(700, 240)).Components({Text("", 26)}),
                                 Node("_PitchOn").Rect(Box(700, 240)).Components({Image({1, 1, 1, 0.1})}),
                             });
    const Json root = Node("_Root")
                          .Rect(Box(800, 500))
                          .Components({Image({0, 0, 0, 0.85})})
                          .Children({
                              Node("_Text_Title").Rect(Box(700, 60, 0, 190)).Components({Text("", 32)}),
                              content,
                              Node("_GroupButton")
                                  .Rect(Box(700, 100, 0, -180))
                                  .Children({NoticeButton(1, -115), NoticeButton(2, 115)}),
                          });
    return Written(Node("NoticeTip")
                       .Rect(Stretch())
                       .Inactive()
                       .Components({{{"type", "Canvas"}, {"scaleFactor", 1}, {"sortingOrder", 10}}})
                       .Children({root}));
}

// The paths named here repeat those NewGame writes, so the two change together. In a raw string
// the trailing backslashes reach the reader as shell line continuations, and the text must not
// contain a closing parenthesis directly followed by a double quote, which would end it.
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
