// The script-author files generated from the binding registry: annotation files that parse as Lua and
// name every bound type and member, and the API document's generated part, which must match the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ScriptFixture.h"
#include "vanto/script/Registry.h"

namespace {

using vanto::script::ClassInfo;
using vanto::script::MemberInfo;
using vanto::script::Registry;

class LuaApiReferenceTest : public zelua_test::ScriptTest {};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LuaApiReferenceTest, AnnotationFilesParseAndNameEveryBoundTypeAndMember) {
    const auto files = Registry::Instance().LuaAnnotationFiles();
    ASSERT_GT(files.size(), 1u);
    std::string all;
    for (const auto& [name, text] : files) {
        lua_State* L = lua->L();
        ASSERT_EQ(luaL_loadstring(L, text.c_str()), LUA_OK) << name << ": " << lua_tostring(L, -1);
        lua_pop(L, 1);
        all += text;
    }
    int members = 0;
    for (const auto& c : Registry::Instance().Types()) {
        if (c->isEnum) {
            EXPECT_TRUE(Has(all, "---@enum " + c->fullName + "\n")) << c->fullName;
            for (const auto& [value, number] : c->enumValues)
                EXPECT_TRUE(Has(all, " = " + std::to_string(number) + ",\n")) << c->fullName << "." << value;
            continue;
        }
        EXPECT_TRUE(Has(all, "---@class " + c->fullName)) << c->fullName;
        for (const auto& m : c->members) {
            ++members;
            const bool stub = Has(all, "function " + c->fullName + (m->kind == MemberInfo::Kind::Method ? ":" : ".") +
                                           m->name + "(") ||
                              Has(all, c->fullName + "[\"" + m->name + "\"] = function(");
            const bool field = Has(all, "---@field " + m->name + " ");
            EXPECT_TRUE(m->overloads.empty() ? field : stub) << m->fullName;
        }
    }
    EXPECT_GT(members, 500);
    // Editors complete the names the documentation promises.
    EXPECT_TRUE(Has(all, "---@class NSGameConfig.GameConfig\n")) << "nested names";
    EXPECT_TRUE(Has(all, "NSGameConfig = NSGameConfig or {}\n"));
    EXPECT_TRUE(Has(all, "---@field Instance AssetBundles.AssetBundleManager"));
}

TEST_F(LuaApiReferenceTest, CommittedApiDocumentMatchesTheRegistry) {
    const char* source = std::getenv("ZELUA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/docs/lua-api.md", std::ios::binary);
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto section = vanto::script::GeneratedSection(doc);
    ASSERT_TRUE(section) << "docs/lua-api.md has no generated part";
    EXPECT_TRUE(*section == Registry::Instance().ApiReference())
        << "docs/lua-api.md is out of date: run zelua-player --lua-api-doc docs/lua-api.md";
    EXPECT_TRUE(Has(*section, "### `AssetBundles.AssetBundleManager`\n"));
    EXPECT_EQ(vanto::script::SpliceGenerated(doc, *section), doc);  // splicing again changes nothing
}

}  // namespace
