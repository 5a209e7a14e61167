/*
 * Scans a game's package folder and collects findings as plain strings, going on past a bad file
 * to the next. The paths of the regular files are gathered and sorted before a single one is
 * opened, because references in prefabs are looked up in that finished set. Lua is compiled but
 * not run, prefabs are read both as raw JSON and as templates, and JSON under Config/ is parsed,
 * with extra row checks for the language table. The helpers append to one findings vector, and the
 * Lua checks share one interpreter state.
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

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/base/Text.h"
#include "zelua/launch/LaunchScene.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The files every game needs (package paths), and those only a hot-updating game needs.
const std::vector<std::string>& RequiredFiles() {
    static const std::vector<std::string> files = {"Lua/App/Common/Main.lua", "Lua/App/GameMain.lua",
                                                   "Config/Language.json"};
    return files;
}

const std::vector<std::string>& HotUpdateFiles() {
    static const std::vector<std::string> files = {"Lua/Zelua/HotfixMain.lua", "Prefabs/SceneLaunch/Launch.prefab",
                                                   "Prefabs/CommonView/NoticeTip.prefab"};
    return files;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps the bytes as stored, so the offsets counted in ParseJson match the file. A
    // file that cannot be opened reads as empty text.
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
        std::string reason = e.what();
        // Cuts the library's own prefix, which ends in "column N: ", since the position is already
        // given. Without "column" in the message both searches give npos and the whole text is
        // kept.
        const size_t at = reason.find(": ", reason.find("column"));
        if (reason.find("column") != std::string::npos && at != std::string::npos) reason = reason.substr(at + 2);
        return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": invalid JSON: " + reason;
    }
}

void CheckLua(const std::string& path, const std::string& text, lua_State* L, std::vector<std::string>& findings) {
    // The leading @ tells Lua that the chunk name is a file name, so its messages begin with the
    // path and line.
    const std::string chunk = "@" + path;
    if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        // push_back copies the message, which must happen while it is still on the Lua stack.
        findings.push_back(msg ? msg : path + ": cannot be compiled");
    }
    // Drops the compiled chunk or the error message, so the next script starts on an empty stack.
    lua_settop(L, 0);
}

// Recurses depth first, building node paths such as "Root/Panel/Icon" for the messages. A
// component's "type" is read without a test, so the caller must first have had the text accepted
// as a template.
void WalkTemplate(const std::string& path, const Json& node, const std::string& nodePath,
                  const std::set<std::string>& packagePaths, std::vector<std::string>& findings) {
    if (node.contains("components"))
        for (const auto& c : node["components"]) {
            const std::string type = c["type"].get<std::string>();
            if (!vanto::ComponentRegistry::Has(type))
                findings.push_back(path + ": node \"" + nodePath + "\": unknown component type \"" + type + "\"");
        }
    if (node.contains("children"))
        for (const auto& child : node["children"]) {
            const std::string name = child.value("name", std::string("GameObject"));
            WalkTemplate(path, child, nodePath + "/" + name, packagePaths, findings);
        }
}

// A reference may carry a ".bytes" ending that the file in the folder lacks: "Data/x.lua.bytes"
// also passes when "Data/x.lua" exists, the last 6 characters being cut.
void CheckRefs(const std::string& path, const std::vector<std::string>& refs, const std::set<std::string>& packagePaths,
               std::vector<std::string>& findings) {
    for (const auto& ref : refs)
        if (!packagePaths.contains(ref) && !packagePaths.contains(vanto::text::EndsWith(ref, ".bytes")
                                                                     ? ref.substr(0, ref.size() - 6)
                                                                     : ref))
            findings.push_back(path + ": references \"" + ref + "\", which is not in the package");
}

void CheckTemplate(const std::string& path, const std::string& text, const std::set<std::string>& packagePaths,
                   std::vector<std::string>& findings) {
    Json doc;
    // Each stage needs the one before it, so the first failure ends the work on this file with a
    // single finding.
    if (std::string error = ParseJson(path, text, doc); !error.empty()) {
        findings.push_back(error);
        return;
    }
    std::string shape;
    auto parsed = vanto::GameObjectTemplate::Parse(path, text, &shape);
    if (!parsed) {
        findings.push_back(path + ": not a template: " + shape);
        return;
    }
    WalkTemplate(path, doc, doc.value("name", std::string("GameObject")), packagePaths, findings);
    CheckRefs(path, parsed->References(), packagePaths, findings);
}

// The language table loads row by row and stops, silently, at the first bad one.
void CheckLanguage(const std::string& path, const Json& doc, std::vector<std::string>& findings) {
    // The order matters: contains guards the lookup of "tData", which on a const value must not be
    // done for a missing key.
    if (!doc.is_object() || !doc.contains("tData") || !doc["tData"].is_array()) {
        findings.push_back(path + ": expected an object with an array \"tData\"");
        return;
    }
    std::set<long long> ids;
    const auto& rows = doc["tData"];
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Rows are counted from 1 in messages, so index 0 is "row 1".
        const std::string where = path + ": row " + std::to_string(i + 1);
        if (!row.is_object()) {
            findings.push_back(where + ": not an object");
            continue;
        }
        std::optional<long long> id;
        // An id may be an integer or a string holding one, and both forms land in the same set: 7
        // and "7" clash. A value such as 7.0 is a float to the library and leaves id unset.
        if (row.contains("id") && row["id"].is_number_integer()) id = row["id"].get<long long>();
        if (row.contains("id") && row["id"].is_string()) {
            if (auto n = vanto::text::ParseInt32(row["id"].get<std::string>())) id = *n;
        }
        if (!id)
            findings.push_back(where + ": \"id\" must be a whole number");
        else if (!ids.insert(*id).second)
            findings.push_back(where + ": id " + std::to_string(*id) + " is used twice");
        // The slots are tested one by one, so a single row can give up to five findings: one for
        // its id and four here.
        for (const char* slot : {"text1", "text2", "text3", "text4"})
            if (!row.contains(slot) || !row[slot].is_array())
                findings.push_back(where + ": \"" + slot + "\" must be an array (it may be empty)");
    }
}

}  // namespace

std::vector<std::string> Check(const CheckOptions& options) {
    // The initializer of a static runs once per process, so repeated calls do not install the
    // services again.
    static const bool installed = [] {
        zelua::launch::InstallFrameworkServices();
        return true;
    }();
    (void)installed;

    std::vector<std::string> findings;
    const fs::path root = options.assetsDir;
    std::error_code ec;
    // With no folder there is nothing to compare against, so this is the sole finding.
    if (!fs::is_directory(root, ec)) return {"assets folder \"" + options.assetsDir + "\" does not exist"};

    std::vector<std::pair<std::string, fs::path>> files;
    // The error_code forms end the walk on a failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        // A link in a loop or to nothing has no status: the build reports it, the check passes it by.
        std::error_code statusEc;
        // Paths are stored relative to the root with forward slashes on every platform, so they
        // can be compared with names like "Lua/App/GameMain.lua".
        if (it->is_regular_file(statusEc))
            files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    // Directory order is unspecified; sorting makes the findings come out the same on each run.
    std::sort(files.begin(), files.end());
    std::set<std::string> packagePaths;
    for (const auto& [rel, file] : files) packagePaths.insert(rel);

    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
    for (const auto& [rel, file] : files) {
        // Only the extension is lowered, so "A.PREFAB" is checked as a prefab while path lookups
        // stay case-sensitive.
        const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
        if (ext == ".lua") {
            CheckLua(rel, ReadText(file), L.get(), findings);
        } else if (ext == ".prefab") {
            CheckTemplate(rel, ReadText(file), packagePaths, findings);
        } else if (ext == ".json" && rel.rfind("Config/", 0) == 0) {
            Json doc;
            if (std::string error = ParseJson(rel, ReadText(file), doc); !error.empty())
                findings.push_back(error);
            else if (rel == "Config/Language.json")
                CheckLanguage(rel, doc, findings);
        }
    }

    // A copy, so that adding the hot-update files leaves the shared static list unchanged.
    std::vector<std::string> required = RequiredFiles();
    if (options.hotUpdate) required.insert(required.end(), HotUpdateFiles().begin(), HotUpdateFiles().end());
    for (const auto& need : required)
        if (!packagePaths.contains(need)) findings.push_back(need + ": required file missing");
    return findings;
}

}  // namespace zelua::pack
