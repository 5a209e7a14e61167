// The message a failed call raises in its script, and protected calls that turn a script error into
// a C++ exception.
#include <string>

#include "vanto/script/Bind.h"
#include "vanto/script/Internal.h"

namespace vanto::script::detail {

namespace {
// One message per thread. Thunks store it and return -1, so their C++ locals are destroyed before
// RaiseStored calls lua_error, which may longjmp past destructors.
thread_local std::string gError;
}  // namespace

void StoreError(std::string_view message) { gError.assign(message); }

int RaiseStored(lua_State* L) {
    luaL_where(L, 1);
    lua_pushlstring(L, gError.data(), gError.size());
    lua_concat(L, 2);
    return lua_error(L);
}

// Index 0 means self; otherwise it is the Lua argument index, where a method's self takes place 1.
// Index 2 is shown as #1 for a method and as #2 for a function without self.
void StoreArgError(const Overload& ov, int index, const std::string& message) {
    const std::string& name = ov.fullName ? *ov.fullName : std::string("?");
    if (index == 0) {
        gError = "calling '" + name + "' on bad self (" + message + ")";
    } else {
        int shown = ov.method ? index - 1 : index;
        gError = "bad argument #" + std::to_string(shown) + " to '" + name + "' (" + message + ")";
    }
}

std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_isnone(L, idx)) return "no value";
    if (Box* b = ToBox(L, idx)) return b->cls->fullName;
    if (ToBytes(L, idx)) return "System.ByteArray";
    return luaL_typename(L, idx);
}

void ThrowExpected(lua_State* L, int idx, std::string_view expected) {
    throw ArgError{idx, std::string(expected) + " expected, got " + TypeNameAt(L, idx)};
}

void ThrowUnbound(const char* what) { throw std::logic_error(std::string("type not bound for scripts: ") + what); }

// ---- protected calls ----

int MessageHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// handlerIdx must be absolute: on failure the stack is cut to just below it, dropping the handler
// and the error before the throw. On success the handler stays under the results for the caller to
// remove.
void ProtectedCall(lua_State* L, int nargs, int nresults, int handlerIdx) {
    int status;
    {
        LuaState::Call call(L);
        status = lua_pcall(L, nargs, nresults, handlerIdx);
    }
    if (status == LUA_OK) return;
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string all = s ? std::string(s, n) : std::string("(error object is not a string)");
    lua_settop(L, handlerIdx - 1);
    static constexpr std::string_view kMark = "\nstack traceback:\n";
    // Searches from the end because the message itself may hold the text of an earlier traceback.
    size_t at = all.rfind(kMark);
    // An error raised without running the handler, such as out of memory, has no traceback.
    if (at == std::string::npos) throw LuaError(all, "");
    throw LuaError(all.substr(0, at), all.substr(at + 1));
}

}  // namespace vanto::script::detail
