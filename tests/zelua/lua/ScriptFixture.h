#pragma once
// A Lua machine with every binding installed, over a fresh engine in virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/EngineFixture.h"
#include "vanto/script/Bind.h"
#include "zelua/launch/LaunchScene.h"

namespace zelua_test {

// Runs `code` (a function body) and gives its result as text (tostring), or "error: <message>".
inline std::string EvalLua(vanto::script::LuaState& lua, const std::string& code) {
    lua_State* L = lua.L();
    int top = lua_gettop(L);
    std::string out;
    try {
        int n = lua.DoStringResults("return tostring((function() " + code + " end)())");
        out = n > 0 && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
    } catch (const vanto::script::LuaError& e) {
        out = "error: " + e.message();
    }
    lua_settop(L, top);
    return out;
}

template <class Base>
class ScriptFixture : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        zelua::launch::InstallFrameworkServices();  // every binding, the launch component included
        lua = std::make_unique<vanto::script::LuaState>();
    }
    void TearDown() override {
        lua.reset();
        Base::TearDown();
    }
    std::string Eval(const std::string& code) { return EvalLua(*lua, code); }
    void Run(const std::string& code) { lua->DoString(code); }
    std::unique_ptr<vanto::script::LuaState> lua;
};

using ScriptTest = ScriptFixture<EngineTest>;
using ScriptRuntimeTest = ScriptFixture<RuntimeTest>;

}  // namespace zelua_test
