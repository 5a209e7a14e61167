/*
 * Builds the texts that let a script author's editor complete and check Lua code against the
 * framework. The result starts as the annotation files supplied by the binding registry; two
 * declaration files kept here as raw strings are added, then a settings file for the Lua language
 * server that names the target folder. Nothing is written to disk here: the caller gets a map from
 * file name to text. The raw strings hold declarations with empty bodies and are not derived from
 * the code they describe, so a change to a hook's name or parameters has to be repeated in them by
 * hand.
 */
#include "zelua/lua/ScriptAuthorFiles.h"

#include <nlohmann/json.hpp>

#include "vanto/script/Registry.h"

namespace zelua::lua {

namespace {

// The entry points and per-frame hooks: a game defines these, the framework calls them.
const char* const kGameHooks = R"(---@meta
-- The functions the framework calls on a game's scripts. A game defines them; these are their shapes.
-- GameMain.Start (and HotfixMain.Start with hot update) must be defined; the others are optional and
-- skipped when left out.

---The game's main module, "App.GameMain".
---@class GameMain
GameMain = {}

---Runs once the game starts: after the hot update, or at once when the build has it off.
function GameMain.Start() end

---Runs when a scene finishes loading, once the game has started.
function GameMain.OnLevelWasLoaded() end

---Runs once when the application quits, if the game had started.
function GameMain.OnApplicationQuit() end

---Runs in `zelua-player --dev` after a changed module was run again in the running game.
---@param moduleName string the module's name, such as "App.GameMain"
function GameMain.OnReload(moduleName) end

---The hot-fix module, "Zelua.HotfixMain": started before the game, stopped and started again
---around a restart of the Lua machine.
---@class HotfixMain
HotfixMain = {}

function HotfixMain.Start() end

function HotfixMain.Stop() end

---Called every frame (defined by the common script, "App.Common.Main").
---@param deltaTime number the frame's scaled time step, in seconds
---@param unscaledDeltaTime number the frame's unscaled time step, in seconds
function Update(deltaTime, unscaledDeltaTime) end

---Called after every frame's updates.
function LateUpdate() end

---Called at every fixed physics step.
---@param fixedDeltaTime number the fixed time step, in seconds
function FixedUpdate(fixedDeltaTime) end

---Called with the language file's text when the framework starts the game's languages.
---@param sJson string
function ZeLuaCallLuaInitLanguage(sJson) end
)";

// The built-in "cjson" module (lua-cjson 2.1): `local cjson = require("cjson")`.
const char* const kCjson = R"(---@meta cjson
-- The built-in JSON module.

---@class cjson
---@field null lightuserdata JSON null, as decoded and for encoding
---@field _NAME string
---@field _VERSION string
local cjson = {}

---@param value any a table, string, number, boolean or cjson.null
---@return string
function cjson.encode(value) end

---Numbers written without a fraction or an exponent (`20`, `-3`) decode as integers when they fit;
---the others (`20.0`, `4e2`) as floats.
---@param text string
---@return any
function cjson.decode(text) end

---How sparse arrays are encoded (arrays with more holes than `ratio` allows become objects, or an
---error unless `convert`); each setting call returns the current settings.
---@param convert boolean?
---@param ratio integer?
---@param safe integer?
---@return boolean convert
---@return integer ratio
---@return integer safe
function cjson.encode_sparse_array(convert, ratio, safe) end

---@param depth integer?
---@return integer
function cjson.encode_max_depth(depth) end

---@param depth integer?
---@return integer
function cjson.decode_max_depth(depth) end

---@param precision integer? significant digits, 1 to 14
---@return integer
function cjson.encode_number_precision(precision) end

---@param keep boolean?
---@return boolean
function cjson.encode_keep_buffer(keep) end

---@param setting boolean|string? true, false or "null"
---@return boolean|string
function cjson.encode_invalid_numbers(setting) end

---@param setting boolean?
---@return boolean
function cjson.decode_invalid_numbers(setting) end

---A separate instance with its own settings.
---@return cjson
function cjson.new() end

return cjson
)";

}  // namespace

// `directory` is neither checked nor created; it goes into the settings text exactly as given, so
// a relative path stays relative there.
std::map<std::string, std::string> ScriptAuthorFiles(const std::string& directory) {
    // `auto` makes this a separate map, so the entries added below do not reach the registry.
    auto files = vanto::script::Registry::Instance().LuaAnnotationFiles();
    // Assignment through operator[] replaces an entry of the same name, so these two texts win
    // over a registry file called "GameHooks.lua" or "cjson.lua".
    files["GameHooks.lua"] = kGameHooks;
    files["cjson.lua"] = kCjson;
    // Copy it to the root of the game's scripts (the folder holding App/ and Zelua/), or open this
    // folder, and the language server finds the declarations.
    nlohmann::ordered_json rc = {
        {"$schema", "https://raw.githubusercontent.com/LuaLS/vscode-lua/master/setting/schema.json"},
        {"runtime.version", "Lua 5.4"},
        {"workspace.library", nlohmann::ordered_json::array({directory})},
        {"workspace.checkThirdParty", false},
    };
    // ordered_json keeps the keys in the order written above, with "$schema" first. dump(2)
    // indents by two spaces, escapes backslashes and quotes in `directory`, and ends without a
    // line break, hence the added one. It throws nlohmann's type_error if `directory` is not valid
    // UTF-8, and then no map is returned at all.
    files[".luarc.json"] = rc.dump(2) + "\n";
    return files;
}

}  // namespace zelua::lua
