/*
 * Checks a package folder without building it and collects what it finds as a list of findings.
 * Check lists the files the build would pack, gathers their package paths into a set, then sends
 * each file by extension to a checker that adds to the shared findings vector. Checkers report and
 * carry on instead of throwing, so one run shows many mistakes at once. The set must be complete
 * before the first template is read, because a template may refer to a file listed after it.
 * Missing required files are looked for last, against the same set.
 */
#include "pack/Check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "pack/Files.h"
#include "pack/Package.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/base/Text.h"
#include "zelua/launch/LaunchScene.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The files every game needs (package paths), and those only a hot-updating game needs.
const std::vector<std::string>& RequiredFiles() {
    // Built once, on the first call. The entries are compared as exact text with the listed
    // package paths, so they need the same case and forward slashes.
    static const std::vector<std::string> files = {"Lua/App/Common/Main.lua", "Lua/App/GameMain.lua",
                                                   "Config/Language.json"};
    return files;
}

// The update starts from the launch screen, so a build without its template never starts the game; without
// the notice dialog's it runs (the dialog's absence is logged).
struct HotUpdateFile {
    std::string path;
    bool required;
    std::string without;  // what a missing optional one means
};

const std::vector<HotUpdateFile>& HotUpdateFiles() {
    static const std::vector<HotUpdateFile> files = {
        {"Lua/Zelua/HotfixMain.lua", true, ""},
        {"Prefabs/SceneLaunch/Launch.prefab", true, ""},
        {"Prefabs/CommonView/NoticeTip.prefab", false,
         "the hot update shows no prompts (each one ends at once, as if answered with its first button)"}};
    return files;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, so the offsets a parser reports match the
    // text that is counted here.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "path:line:column: reason" for JSON that does not parse; empty when it parses into `out`.
std::string ParseJson(const std::string& path, const std::string& text, Json& out) {
    try {
        out = Json::parse(text);
        return {};
    } catch (const Json::parse_error& e) {
        // The library counts the offending byte from 1; lines and columns are counted from 1 too.
        const size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // The library's message carries its own position in front of the reason. The cut is made
        // after the first ": " that follows "column", so the position is not told twice; a message
        // without that word is kept whole.
        std::string reason = e.what();
        const size_t at = reason.find(": ", reason.find("column"));
        if (reason.find("column") != std::string::npos && at != std::string::npos) reason = reason.substr(at + 2);
        return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": invalid JSON: " + reason;
    }
}

void CheckLua(const std::string& path, const std::string& text, lua_State* L,
              std::vector<Finding>& findings) {
    // The leading "@" tells Lua that the chunk name is a file name, so its messages begin with
    // "path:line:", the form the findings use.
    const std::string chunk = "@" + path;
    // Loading compiles the chunk and does not run it: syntax errors show here, while errors that
    // need the script to run do not. It leaves one value on the stack, the compiled function or
    // the message.
    if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        findings.push_back({true, msg ? msg : path + ": cannot be compiled"});
    }
    // Drops the function or the message, so the state shared by all scripts starts each file with
    // an empty stack. The message was copied into the finding before this.
    lua_settop(L, 0);
}

// Goes through the node tree depth first and reports each component type the registry does not
// know. It reads "type" without testing for it, so call it only on a document that
// GameObjectTemplate::Parse has accepted.
void WalkTemplate(const std::string& path, const Json& node, const std::string& nodePath,
                  const std::set<std::string>& packagePaths, std::vector<Finding>& findings) {
    if (node.contains("components"))
        for (const auto& c : node["components"]) {
            const std::string type = c["type"].get<std::string>();
            if (!vanto::ComponentRegistry::Has(type))
                findings.push_back(
                    {true, path + ": node \"" + nodePath + "\": unknown component type \"" + type + "\""});
        }
    if (node.contains("children"))
        for (const auto& child : node["children"]) {
            // An unnamed node appears as "GameObject", as the root does in CheckTemplate. Under a
            // root "Launch", an unnamed child holding "Icon" gives "Launch/GameObject/Icon".
            const std::string name = child.value("name", std::string("GameObject"));
            WalkTemplate(path, child, nodePath + "/" + name, packagePaths, findings);
        }
}

// A reference counts as found if it is listed as written or, when it ends in ".bytes", without
// those six characters: "A.lua.bytes" is satisfied by a listed "A.lua".
void CheckRefs(const std::string& path, const std::vector<std::string>& refs,
               const std::set<std::string>& packagePaths, std::vector<Finding>& findings) {
    for (const auto& ref : refs)
        if (!packagePaths.contains(ref) && !packagePaths.contains(vanto::text::EndsWith(ref, ".bytes")
                                                                     ? ref.substr(0, ref.size() - 6)
                                                                     : ref))
            findings.push_back({true, path + ": references \"" + ref + "\", which is not in the package"});
}

// Each stage needs the one before it: JSON that parses, then a template that parses, then the
// component types and references. The first two return on failure, so a broken file gives one
// finding and not a string of others that follow from it.
void CheckTemplate(const std::string& path, const std::string& text,
                   const std::set<std::string>& packagePaths, std::vector<Finding>& findings) {
    Json doc;
    if (std::string error = ParseJson(path, text, doc); !error.empty()) {
        findings.push_back({true, error});
        return;
    }
    auto parsed = vanto::GameObjectTemplate::Parse(path, text);
    if (!parsed) {
        findings.push_back({true, path + ": not a template: " + parsed.reason()});
        return;
    }
    WalkTemplate(path, doc, doc.value("name", std::string("GameObject")), packagePaths, findings);
    CheckRefs(path, (*parsed)->References(), packagePaths, findings);
}

// The language table loads row by row and stops, silently, at the first bad one.
void CheckLanguage(const std::string& path, const Json& doc, std::vector<Finding>& findings) {
    if (!doc.is_object() || !doc.contains("tData") || !doc["tData"].is_array()) {
        findings.push_back({true, path + ": expected an object with an array \"tData\""});
        return;
    }
    // Holds the ids of the rows seen so far; a failed insert is what reveals a repeated id, and it
    // is the later row that gets reported.
    std::set<long long> ids;
    const auto& rows = doc["tData"];
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const std::string where = path + ": row " + std::to_string(i + 1);
        if (!row.is_object()) {
            findings.push_back({true, where + ": not an object"});
            continue;
        }
        // An id may be a whole number or a string that ParseInt32 accepts, so 12 and "12" are the
        // same id and count as a duplicate. Anything else leaves this empty.
        std::optional<long long> id;
        if (row.contains("id") && row["id"].is_number_integer()) id = row["id"].get<long long>();
        if (row.contains("id") && row["id"].is_string()) {
            if (auto n = vanto::text::ParseInt32(row["id"].get<std::string>())) id = *n;
        }
        if (!id)
            findings.push_back({true, where + ": \"id\" must be a whole number"});
        else if (!ids.insert(*id).second)
            findings.push_back({true, where + ": id " + std::to_string(*id) + " is used twice"});
        // Runs even when the id was bad, so a row can give up to five findings: one for its id and
        // one for each text slot.
        for (const char* slot : {"text1", "text2", "text3", "text4"})
            if (!row.contains(slot) || !row[slot].is_array())
                findings.push_back({true, where + ": \"" + slot + "\" must be an array (it may be empty)"});
    }
}

}  // namespace

bool CheckResult::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.error; });
}

CheckResult Check(const CheckOptions& options) {
    // A function-local static runs its initializer once per process, so repeated checks install
    // the services only the first time.
    static const bool installed = [] {
        zelua::launch::InstallFrameworkServices();
        return true;
    }();
    (void)installed;

    CheckResult result;
    std::vector<Finding>& findings = result.findings;
    const fs::path root = options.assetsDir;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        findings.push_back({true, "assets folder \"" + options.assetsDir + "\" does not exist"});
        return result;
    }
    // Stays empty when no rules file is given or when loading it fails. A failure becomes a
    // finding and the check goes on without rules, so the other mistakes are still shown.
    std::vector<Rule> rules;
    try {
        if (options.rulesFile) rules = LoadRules(*options.rulesFile).bundles;
    } catch (const PackError& e) {
        findings.push_back({true, e.what()});
    }
    // The files the build would pack, read as the build reads them.
    PackageListing listing = ListPackage(root, rules);
    for (auto& refused : listing.refused) findings.push_back({true, std::move(refused)});
    result.leftOut = std::move(listing.leftOut);
    std::set<std::string> packagePaths;
    for (const auto& f : listing.files) packagePaths.insert(f.path);

    // One Lua state serves every script and is closed on every way out, exceptions included.
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
    for (const auto& [rel, file] : listing.files) {
        // Lowercased so that "Main.LUA" is checked like "Main.lua". The package path itself keeps
        // its case.
        const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
        if (ext == ".lua") {
            CheckLua(rel, ReadText(file), L.get(), findings);
        } else if (ext == ".prefab") {
            CheckTemplate(rel, ReadText(file), packagePaths, findings);
        } else if (IsPicture(file)) {
            if (auto problem = PictureProblem(file))
                findings.push_back({true, rel + ": picture " + *problem});
        } else if (IsSound(file)) {
            if (auto problem = SoundProblem(file)) findings.push_back({true, rel + ": sound " + *problem});
        } else if (IsFont(file)) {
            if (auto problem = FontProblem(file)) findings.push_back({true, rel + ": font " + *problem});
        } else if (ext == ".json" && rel.rfind("Config/", 0) == 0) {
            // Only JSON under Config/ is parsed here, and only the language table has its contents
            // checked.
            Json doc;
            if (std::string error = ParseJson(rel, ReadText(file), doc); !error.empty())
                findings.push_back({true, error});
            else if (rel == "Config/Language.json")
                CheckLanguage(rel, doc, findings);
        }
    }

    // Looks at presence alone; what the files contain was checked in the loop above.
    for (const auto& need : RequiredFiles())
        if (!packagePaths.contains(need)) findings.push_back({true, need + ": required file missing"});
    if (options.hotUpdate)
        for (const auto& need : HotUpdateFiles())
            if (!packagePaths.contains(need.path))
                findings.push_back(
                    {need.required,
                     need.path + (need.required ? ": required file missing" : ": missing: " + need.without)});
    return result;
}

}  // namespace zelua::pack
