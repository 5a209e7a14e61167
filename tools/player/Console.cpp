/*
 * Reads typed lines without blocking the frame, runs each one in the game's Lua state and prints
 * what comes back. OnWebPhase gathers bytes in pending_ and hands every complete line to Evaluate,
 * which puts the Lua stack back to its old height on each way out.
 */
#include "player/Console.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <poll.h>
#include <unistd.h>

#include "vanto/script/LuaState.h"
#include "vanto/script/Stack.h"
#include "zelua/lua/ZeluaManager.h"

using zelua::lua::ZeluaManager;

namespace zelua::player {

std::string LuaConsole::Evaluate(const std::string& line) {
    ZeluaManager* lua = ZeluaManager::Peek();
    vanto::script::LuaState* env = lua ? lua->GetLuaEnv() : nullptr;
    if (!env || !env->alive()) return "(no Lua machine yet)";
    lua_State* L = env->L();
    const int top = lua_gettop(L);
    // The handler sits at top + 1, the index given to lua_pcall, so results start at top + 2.
    lua_pushcfunction(L, vanto::script::detail::MessageHandler);
    // An expression first, so that "Game.frames" prints its value; else the line as a statement.
    const std::string asExpression = "return " + line;
    // "x = 1" fails to compile as "return x = 1"; that error is dropped and the bare line is
    // loaded instead.
    if (luaL_loadbuffer(L, asExpression.data(), asExpression.size(), "=console") != LUA_OK) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, line.data(), line.size(), "=console") != LUA_OK) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot be compiled";
            lua_settop(L, top);
            return error;
        }
    }
    int status;
    {
        vanto::script::LuaState::Call call(L);
        status = lua_pcall(L, 0, LUA_MULTRET, top + 1);
    }
    if (status != LUA_OK) {
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, top);
        return error;
    }
    std::string printed;
    for (int i = top + 2; i <= lua_gettop(L); ++i) {
        if (!printed.empty()) printed += "\t";
        size_t len = 0;
        const char* text = luaL_tolstring(L, i, &len);
        printed.append(text, len);
        // Removes the string luaL_tolstring pushed; otherwise the loop's bound would grow with
        // each pass.
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return printed;
}

void LuaConsole::OnWebPhase() {
    if (closed_) return;
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout means poll returns at once. POLLHUP is accepted so that read gets to see the
    // end of piped input.
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) {
            // Later frames then skip the descriptor, but complete lines already in pending_ still
            // run below.
            closed_ = true;
            break;
        }
        pending_.append(buf, static_cast<size_t>(n));
    }
    // Text after the last newline stays in pending_ until a later frame brings the rest of its
    // line.
    for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::string result = Evaluate(line);
        std::fprintf(out_, "lua> %s\n%s%s", line.c_str(), result.c_str(), result.empty() ? "" : "\n");
        std::fflush(out_);
    }
}

}  // namespace zelua::player
