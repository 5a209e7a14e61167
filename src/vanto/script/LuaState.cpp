/*
 * Owns a Lua machine from creation to close: it opens the libraries, narrows module lookup to
 * preloaded entries and registered loaders, installs the bound classes and runs chunks. Exceptions
 * from loaders and openers are caught, stored and raised as Lua errors, while errors in chunks
 * come out as LuaError. Function references queued in the shared StateLife are released by Tick or
 * before the next chunk runs.
 */
#include "vanto/script/LuaState.h"

#include "vanto/core/ObjectCreator.h"
#include "vanto/script/Internal.h"

namespace vanto::script {

using namespace detail;

namespace {

// Returns the compiled chunk and its name, or one text that require adds to its not-found message.
// A chunk that fails to compile gives -1 and ends the search, so later loaders are not asked.
int SearcherInner(lua_State* L) {
    try {
        size_t len = 0;
        const char* s = lua_tolstring(L, 1, &len);
        std::string name(s ? s : "", len);
        LuaState* state = LuaState::From(L);
        for (auto& loader : state->loaders()) {
            std::string chunkName = name;
            std::optional<std::string> bytes = loader(chunkName);
            if (!bytes) continue;
            std::string at = "@" + chunkName;
            if (luaL_loadbuffer(L, bytes->data(), bytes->size(), at.c_str()) != LUA_OK) {
                std::string why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
                lua_pop(L, 1);
                StoreError("error loading module '" + name + "' from custom loader:\n\t" + why);
                return -1;
            }
            lua_pushlstring(L, chunkName.data(), chunkName.size());
            return 2;
        }
        std::string none = "no custom loader entry for '" + name + "'";
        lua_pushlstring(L, none.data(), none.size());
        return 1;
    } catch (const std::exception& e) {
        StoreError(e.what());
    } catch (...) {
        StoreError("unknown C++ exception");
    }
    return -1;
}
// Raises only after SearcherInner has returned, when no C++ object is left for lua_error to jump
// over.
int Searcher(lua_State* L) {
    int n = SearcherInner(L);
    if (n < 0) RaiseStored(L);
    return n;
}

int OpenerInner(lua_State* L) {
    try {
        auto* open = static_cast<LuaState::ModuleOpener*>(lua_touserdata(L, lua_upvalueindex(1)));
        int top = lua_gettop(L);
        int n = (*open)(*LuaState::From(L));
        return std::min(n, lua_gettop(L) - top);
    } catch (const std::exception& e) {
        StoreError(e.what());
    } catch (...) {
        StoreError("unknown C++ exception");
    }
    return -1;
}
int Opener(lua_State* L) {
    int n = OpenerInner(L);
    if (n < 0) RaiseStored(L);
    return n;
}

// The list is swapped out under the lock and unreferenced after it, so threads that drop callbacks
// wait only for the swap.
void ReleaseDropped(StateLife& life) {
    std::vector<int> refs;
    {
        std::lock_guard lock(life.releasedMutex);
        refs.swap(life.released);
    }
    for (int r : refs) luaL_unref(life.L, LUA_REGISTRYINDEX, r);
}

}  // namespace

namespace {
int g_lastCreatorId = 0;
}  // namespace

LuaState::Call::Call(lua_State* L) : state_(LuaState::From(L)), previousCreator_(vanto::ObjectCreator::Current()) {
    if (!state_) return;
    ++state_->callDepth_;
    vanto::ObjectCreator::Set(state_->creatorId_);
}

LuaState::Call::~Call() {
    if (!state_) return;
    --state_->callDepth_;
    vanto::ObjectCreator::Set(previousCreator_);
}

LuaState::LuaState() : creatorId_(++g_lastCreatorId) {
    L_ = luaL_newstate();
    if (!L_) throw std::bad_alloc();
    *static_cast<LuaState**>(lua_getextraspace(L_)) = this;
    life_ = std::make_shared<StateLife>();
    life_->L = L_;
    luaL_openlibs(L_);
    InstallBuiltins(L_);

    // package.preload.cjson, and our searcher right after the preload searcher.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    lua_pushcfunction(L_, detail::OpenCjsonModule);
    lua_setfield(L_, -2, "cjson");
    lua_pop(L_, 1);
    // Modules come only from the built-in ones and our loaders: the host's Lua paths would find files
    // on a developer's machine that a device does not have.
    lua_getfield(L_, -1, "searchers");
    // Clears from the end so the table stays a sequence; entry 1, the preload searcher, remains
    // and ours becomes entry 2.
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L_, -1)); i >= 2; --i) {
        lua_pushnil(L_);
        lua_rawseti(L_, -2, i);
    }
    lua_pushcfunction(L_, Searcher);
    lua_rawseti(L_, -2, 2);
    lua_pop(L_, 1);
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "path");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "cpath");
    lua_pop(L_, 1);
    InstallBindings();
}

LuaState::~LuaState() { Dispose(); }

// Lua starts a new coroutine's extra space as a copy of the main thread's, so this finds the
// machine from inside a coroutine too.
LuaState* LuaState::From(lua_State* L) { return L ? *static_cast<LuaState**>(lua_getextraspace(L)) : nullptr; }

void LuaState::Dispose() {
    if (!L_) return;
    life_->alive = false;
    lua_State* L = L_;
    // Cleared before lua_close because finalizers run inside it: a nested Dispose then returns at
    // once, and life_ already reads as not alive.
    L_ = nullptr;
    lua_close(L);
    life_->L = nullptr;
}

void LuaState::DoString(std::string_view code, const std::string& chunkName) {
    int top = lua_gettop(L_);
    DoStringResults(code, chunkName);
    lua_settop(L_, top);
}

// Leaves the results on the stack for the caller to pop and returns their count. With top 3 the
// handler sits at 4 and two results at 5 and 6; removing the handler leaves top 5, so 2 is
// returned.
int LuaState::DoStringResults(std::string_view code, const std::string& chunkName) {
    if (!L_) throw LuaError("the Lua machine is disposed", "");
    ReleaseDropped(*life_);
    int top = lua_gettop(L_);
    lua_pushcfunction(L_, MessageHandler);
    if (luaL_loadbuffer(L_, code.data(), code.size(), chunkName.c_str()) != LUA_OK) {
        std::string msg = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "?";
        lua_settop(L_, top);
        throw LuaError(msg, "");
    }
    ProtectedCall(L_, 0, LUA_MULTRET, top + 1);
    lua_remove(L_, top + 1);
    return lua_gettop(L_) - top;
}

void LuaState::AddModuleLoader(ModuleLoader loader) { loaders_.push_back(std::move(loader)); }

void LuaState::AddBuiltin(const std::string& name, ModuleOpener open) {
    // The closure keeps a raw pointer to the opener, so each one is allocated on its own: growth
    // of the vector moves the unique_ptr but not the opener.
    openers_.push_back(std::make_unique<ModuleOpener>(std::move(open)));
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    lua_pushlightuserdata(L_, openers_.back().get());
    lua_pushcclosure(L_, Opener, 1);
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 2);
}

int LuaState::OpenCjson() {
    int top = lua_gettop(L_);
    lua_pushcfunction(L_, detail::OpenCjsonModule);
    lua_call(L_, 0, LUA_MULTRET);
    return lua_gettop(L_) - top;
}

void LuaState::Tick() {
    if (L_) ReleaseDropped(*life_);
}

void LuaState::FullGc() {
    if (L_) lua_gc(L_, LUA_GCCOLLECT, 0);
}

long long LuaState::MemoryBytes() const {
    if (!L_) return 0;
    // Lua reports whole kilobytes and the remaining bytes apart: 12 and 300 make 12588.
    return static_cast<long long>(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L_, LUA_GCCOUNTB, 0);
}

void LuaState::InstallBindings() {
    auto& types = Registry::Instance().Types();
    // installed_ keeps its place between calls, so a later call installs only types bound since.
    // InstallClass skips a class already installed as the base of an earlier one.
    for (; installed_ < types.size(); ++installed_) InstallClass(L_, *types[installed_]);
}

}  // namespace vanto::script
