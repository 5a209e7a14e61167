// The script-author files generated from the binding registry: annotation files that parse as Lua and
// name every bound type and member, and the API document's generated part, which must match the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "ScriptFixture.h"
#include "vanto/script/Registry.h"
#include "zelua/lua/ScriptAuthorFiles.h"

namespace {

using vanto::script::ClassInfo;
using vanto::script::MemberInfo;
using vanto::script::Registry;

// Adds nothing to the script fixture except a suite name of its own for these tests.
class LuaApiReferenceTest : public zelua_test::ScriptTest {};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How the annotation files write a key: plain Lua names bare, anything else as ["n"].
std::string LuaKey(const std::string& n) {
    // These words cannot stand as bare table keys in Lua, so a member with such a name has to be
    // written in brackets.
    static const std::set<std::string> kKeywords = {"and",   "break", "do",     "else",     "elseif", "end",
                                                    "false", "for",   "function", "goto",   "if",     "in",
                                                    "local", "nil",   "not",    "or",       "repeat", "return",
                                                    "then",  "true",  "until",  "while"};
    // An empty name, a leading digit or a keyword rules out the bare form: "Left" stays as it is,
    // while "end" becomes ["end"] and "2D" becomes ["2D"].
    bool plain = !n.empty() && !std::isdigit(static_cast<unsigned char>(n[0])) && !kKeywords.count(n);
    // The cast matters because isalnum is undefined for negative char values, which bytes outside
    // ASCII can have.
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') plain = false;
    return plain ? n : "[\"" + n + "\"]";
}

// The text from `head` (a whole name: a line end or a space follows it) through the next `next`, so a
// check sees only that type's own lines; empty when the head is missing.
std::string Block(const std::string& all, const std::string& head, const std::string& next) {
    // A match that is only the start of a longer name is passed over and the search goes on, so
    // looking for "---@class A.B" does not stop at "---@class A.BC".
    for (size_t at = all.find(head); at != std::string::npos; at = all.find(head, at + 1)) {
        const size_t after = at + head.size();
        if (after < all.size() && all[after] != '\n' && all[after] != ' ') continue;
        // The result includes the closing marker; if there is none, the block runs to the end of
        // the text.
        const size_t end = all.find(next, after);
        return all.substr(at, end == std::string::npos ? std::string::npos : end + next.size() - at);
    }
    return "";
}

TEST_F(LuaApiReferenceTest, AnnotationFilesParseAndNameEveryBoundTypeAndMember) {
    const auto files = Registry::Instance().LuaAnnotationFiles();
    ASSERT_GT(files.size(), 1u);
    std::string all;
    for (const auto& [name, text] : files) {
        lua_State* L = lua->L();
        // Compiles the text without running it. On failure the message lies on the stack and is
        // printed; on success the compiled chunk does, and the pop below removes it.
        ASSERT_EQ(luaL_loadstring(L, text.c_str()), LUA_OK) << name << ": " << lua_tostring(L, -1);
        lua_pop(L, 1);
        all += text;
    }
    int members = 0;
    for (const auto& c : Registry::Instance().Types()) {
        if (c->isEnum) {
            EXPECT_TRUE(Has(all, "---@enum " + c->fullName + "\n")) << c->fullName;
            // An enum's table ends at a closing brace on a line of its own, so equal value names
            // in another enum cannot satisfy the checks below.
            const std::string block = Block(all, "---@enum " + c->fullName, "\n}\n");
            for (const auto& [value, number] : c->enumValues)
                EXPECT_TRUE(Has(block, "\n    " + LuaKey(value) + " = " + std::to_string(number) + ",\n"))
                    << c->fullName << "." << value;
            continue;
        }
        EXPECT_TRUE(Has(all, "---@class " + c->fullName)) << c->fullName;
        const std::string block = Block(all, "---@class " + c->fullName, "---@class ");
        for (const auto& m : c->members) {
            ++members;
            // A stub carries the full type name, so it can be searched for in all files together.
            // Methods use a colon and other functions a dot; the bracket form is for names that
            // Lua's function syntax does not accept.
            const bool stub = Has(all, "function " + c->fullName + (m->kind == MemberInfo::Kind::Method ? ":" : ".") +
                                           m->name + "(") ||
                              Has(all, c->fullName + "[\"" + m->name + "\"] = function(");
            // A field line has only the member's own name, so it is looked for in this class's
            // block; the same name in another class must not count.
            const bool field = Has(block, "\n---@field " + m->name + " ");
            // A member without overloads is a plain value and needs a field line; one with
            // overloads can be called and needs a function stub.
            EXPECT_TRUE(m->overloads.empty() ? field : stub) << m->fullName;
        }
    }
    // A lower bound, since an empty registry would let the loops above pass without checking
    // anything.
    EXPECT_GT(members, 500);
    // Editors complete the names the documentation promises.
    EXPECT_TRUE(Has(all, "---@class NSGameConfig.GameConfig\n")) << "nested names";
    EXPECT_TRUE(Has(all, "NSGameConfig = NSGameConfig or {}\n"));
    EXPECT_TRUE(Has(all, "---@field Instance AssetBundles.AssetBundleManager"));
}

// The type expression at the start of `s`: "fun(a: T): R", "A|B", "Event<fun(a1:boolean)>", "T[]".
std::string TypeExpression(const std::string& s) {
    // Reads up to the first space outside brackets that does not touch a "|" or ":". In "fun(a:
    // T): R the result", the space after "a:" is inside the parentheses and the one after "):"
    // follows a colon, so both are kept; the one after "R" ends the type, giving "fun(a: T): R".
    size_t i = 0;
    int depth = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        if (c == ' ' && depth == 0) {
            // Looks past a run of spaces, so "A | B" is kept whole; if only spaces remain, the
            // type ends here.
            size_t next = s.find_first_not_of(' ', i);
            bool goesOn = next != std::string::npos && (s[next] == '|' || s[next] == ':' || s[i - 1] == '|' ||
                                                         s[i - 1] == ':');
            if (!goesOn) break;
            i = next;
            continue;
        }
        ++i;
    }
    return s.substr(0, i);
}

// The type names a type expression refers to (parameter names of function types left out).
std::vector<std::string> NamesIn(const std::string& type) {
    std::vector<std::string> out;
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < type.size();) {
        if (type[i] == '"') {  // a literal type
            // Quoted text is a value and not a type name, so it is skipped whole; without a
            // closing quote the rest of the text is skipped.
            size_t close = type.find('"', i + 1);
            i = close == std::string::npos ? type.size() : close + 1;
            continue;
        }
        if (!word(type[i]) || std::isdigit(static_cast<unsigned char>(type[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < type.size() && (word(type[end]) || type[end] == '.')) ++end;
        // A word with a colon after it is a parameter name and is left out. For "fun(a: T): R" the
        // result is fun, T and R, which is why "fun" is among the built-in names in the test
        // below.
        size_t next = type.find_first_not_of(' ', end);
        if (next == std::string::npos || type[next] != ':') out.push_back(type.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string AfterFirstWord(const std::string& s) {
    // Drops the name that stands before a type, with all spaces after it; text of a single word
    // gives an empty string.
    size_t space = s.find(' ');
    return space == std::string::npos ? std::string() : s.substr(s.find_first_not_of(' ', space));
}

// An editor resolves every type the files name: each is a built-in type, declared by a class, enum
// or alias of the files, or a generic parameter.
TEST_F(LuaApiReferenceTest, EveryTypeTheScriptAuthorFilesNameIsDeclared) {
    const auto files = zelua::lua::ScriptAuthorFiles("/tmp/annotations");
    // Starts with the built-in names, which no file declares; the loop adds what the files declare
    // themselves.
    std::set<std::string> declared = {"nil",    "any",      "boolean",       "string", "number", "integer",
                                      "function", "table",  "thread",        "userdata", "lightuserdata",
                                      "self",   "fun",      "unknown",       "true",   "false"};
    // References are only collected while reading and are checked afterwards, because a type may
    // be declared in a later file than the one that uses it.
    std::vector<std::pair<std::string, std::string>> references;  // name, where
    const std::set<std::string> tags = {"class", "enum",   "alias",    "generic", "field",
                                        "param", "return", "overload", "type"};
    for (const auto& [file, text] : files) {
        // The settings file is JSON, so it would not compile as Lua.
        if (file == ".luarc.json") continue;
        lua_State* L = lua->L();
        ASSERT_EQ(luaL_loadstring(L, text.c_str()), LUA_OK) << file << ": " << lua_tostring(L, -1);
        lua_pop(L, 1);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("---@", 0) != 0) continue;
            const size_t space = line.find(' ');
            // The tag starts after the four characters of "---@": in "---@field x T" the space is
            // at index 9, so substr(4, 5) gives "field". Tags outside the list name no types that
            // are checked here.
            if (space == std::string::npos || !tags.count(line.substr(4, space - 4))) continue;
            const std::string kind = line.substr(4, space - 4), rest = line.substr(space + 1);
            std::string refs;
            if (kind == "class" || kind == "enum" || kind == "alias" || kind == "generic") {
                // The declared name ends at the first space or colon. "Event<T>" is then cut at
                // "<", so that Event and T are both declared.
                std::string head = rest.substr(0, rest.find_first_of(" :"));
                const size_t lt = head.find('<');
                declared.insert(head.substr(0, lt));
                if (lt != std::string::npos)  // Event<T>: T is the class's generic parameter
                    for (auto& p : NamesIn(head.substr(lt))) declared.insert(p);
                if (kind == "alias") refs = AfterFirstWord(rest);
                // For a class or a generic, what follows the colon is the base type or the bound,
                // and these names must be declared too.
                if (kind != "alias" && rest.find(':') != std::string::npos) refs = rest.substr(rest.find(':') + 1);
            } else if (kind == "field" || kind == "param") {
                // The member or parameter name comes first and is dropped; TypeExpression then
                // stops before any description, whose words would otherwise count as types.
                refs = TypeExpression(AfterFirstWord(rest));
            } else {
                refs = TypeExpression(rest);
            }
            // The whole line is kept with the name, so a failure shows where the undeclared type
            // is used.
            for (auto& n : NamesIn(refs)) references.emplace_back(n, file + ": " + line);
        }
    }
    int checked = 0;
    for (auto& [name, where] : references) {
        ++checked;
        EXPECT_TRUE(declared.count(name)) << name << " is not declared (" << where << ")";
    }
    // Guards against a parser that finds nothing and so reports nothing as undeclared.
    EXPECT_GT(checked, 1000);
    // The names the issue of undeclared types was about, and the language-server settings.
    for (const char* name : {"System.ByteArray", "System.Type", "Event", "cjson", "GameMain", "HotfixMain"})
        EXPECT_TRUE(declared.count(name)) << name;
    // The folder passed to ScriptAuthorFiles must come back as the library path in the settings.
    EXPECT_TRUE(Has(files.at(".luarc.json"), "\"workspace.library\": [\n    \"/tmp/annotations\"\n  ]"))
        << files.at(".luarc.json");
}

TEST_F(LuaApiReferenceTest, AnnotationsTypeWhatScriptsGetBack) {
    const auto files = zelua::lua::ScriptAuthorFiles("/tmp/annotations");
    const std::string& engine = files.at("VantoEngine.lua");
    // The component asked for comes back as its own type.
    EXPECT_TRUE(Has(engine, "---@generic T : VantoEngine.Component\n---@param type T\n---@return T?\n"
                            "function VantoEngine.GameObject:GetComponent(type) end"));
    EXPECT_TRUE(Has(engine, "---@generic T : VantoEngine.Component\n---@param componentType T\n---@return T?\n"
                            "function VantoEngine.GameObject:AddComponent(componentType) end"));
    EXPECT_TRUE(Has(engine, "---@return T[]\nfunction VantoEngine.GameObject:GetComponents(type) end"));
    EXPECT_TRUE(Has(engine, "---@generic T : VantoEngine.Object\n---@param original T\n"));
    // Singletons make themselves on first use.
    EXPECT_TRUE(Has(files.at("ZeluaManager.lua"), "---@field Instance ZeluaManager\n"));
    EXPECT_TRUE(Has(files.at("AssetBundles.lua"), "---@field Instance AssetBundles.AssetBundleManager\n"));
    // Every hook the framework or the development player calls has its shape.
    for (const char* hook : {"GameMain.Start()", "GameMain.OnLevelWasLoaded()", "GameMain.OnApplicationQuit()",
                             "GameMain.OnReload(moduleName)", "HotfixMain.Start()", "HotfixMain.Stop()",
                             "Update(deltaTime, unscaledDeltaTime)", "LateUpdate()", "FixedUpdate(fixedDeltaTime)"})
        EXPECT_TRUE(Has(files.at("GameHooks.lua"), std::string("function ") + hook + " end")) << hook;
    // Every member of the built-in JSON module the scripts load is declared.
    Run("names = {} for k in pairs(require('cjson')) do names[#names + 1] = k end table.sort(names)");
    // The member names are taken from the module as the script loads it, so a member that it has
    // but the annotations lack fails below.
    const std::string cjson = files.at("cjson.lua");
    int members = 0;
    // The names travel from Lua as one text joined by spaces and are split again here, which works
    // because none of them contains a space.
    for (const std::string& name : [&] {
             std::vector<std::string> v;
             std::istringstream in(Eval("return table.concat(names, ' ')"));
             for (std::string w; in >> w;) v.push_back(w);
             return v;
         }()) {
        ++members;
        // A member may be declared as a function or, for a plain value, as a field.
        EXPECT_TRUE(Has(cjson, "function cjson." + name + "(") || Has(cjson, "---@field " + name + " ")) << name;
    }
    EXPECT_GE(members, 10);
}

TEST_F(LuaApiReferenceTest, CommittedApiDocumentMatchesTheRegistry) {
    const char* source = std::getenv("ZELUA_SOURCE_DIR");
    // Fatal, because building a std::string from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    // Binary mode keeps line ends as stored, since the section is compared byte for byte. A file
    // that cannot be opened gives an empty text, which then fails for want of a generated part.
    std::ifstream in(std::string(source) + "/docs/lua-api.md", std::ios::binary);
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto section = vanto::script::GeneratedSection(doc);
    ASSERT_TRUE(section) << "docs/lua-api.md has no generated part";
    // Compared inside EXPECT_TRUE so that a mismatch prints the short hint and not two copies of a
    // long document.
    EXPECT_TRUE(*section == Registry::Instance().ApiReference())
        << "docs/lua-api.md is out of date: run zelua-player --lua-api-doc docs/lua-api.md";
    EXPECT_TRUE(Has(*section, "### `AssetBundles.AssetBundleManager`\n"));
    EXPECT_EQ(vanto::script::SpliceGenerated(doc, *section), doc);  // splicing again changes nothing
}

}  // namespace
