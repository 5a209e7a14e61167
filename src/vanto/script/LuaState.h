#pragma once
// One Lua 5.4 machine with the standard libraries, the built-in "cjson" module and the bound types.
// Calls from C++ into Lua are protected and report errors as LuaError with the message and the stack
// trace. Main thread only; callbacks made from its functions stay safe after the machine is disposed.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/DetailedError.h"
#include "vanto/script/LuaError.h"

struct lua_State;

namespace vanto::script {

namespace detail {
// Shared by a machine and every callback made from it; outlives the machine.
struct StateLife;
}

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The machine of a lua_State (coroutines included), or null.
    static LuaState* From(lua_State* L);

    lua_State* L() const { return L_; }
    bool alive() const { return L_ != nullptr; }
    // Closes the machine. Callbacks made from it become logged no-ops. Never while it runs a call.
    void Dispose();

    // Set for as long as C++ has entered the machine (a chunk, a callback, a coroutine inside either):
    // the machine counts as running, and scene objects made meanwhile are marked as its own.
    class Call {
    public:
        explicit Call(lua_State* L);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        LuaState* state_;
        int previousCreator_;
    };
    // True while any call into the machine has not returned yet.
    bool running() const { return callDepth_ > 0; }
    // The mark of the scene objects this machine's scripts made (never 0, unique in the process).
    int creatorId() const { return creatorId_; }

    // Runs a text chunk. `chunkName` as Lua takes it ("@file.lua" for a file, "chunk" for a string).
    void DoString(std::string_view code, const std::string& chunkName = "chunk");
    // Loads and runs a chunk, leaving its results on the stack; returns their count.
    int DoStringResults(std::string_view code, const std::string& chunkName = "chunk");

    // A module loader asked by `require` after the built-in modules: gets the module name, may rewrite
    // it (the new name becomes the chunk's name) and returns the chunk's bytes, or nothing.
    using ModuleLoader = std::function<std::optional<std::string>(std::string& moduleName)>;
    void AddModuleLoader(ModuleLoader loader);
    // A built-in module: `open` pushes the module's values and returns their count.
    using ModuleOpener = std::function<int(LuaState&)>;
    void AddBuiltin(const std::string& name, ModuleOpener open);
    // Opens lua-cjson on the stack; returns the number of values it pushed.
    int OpenCjson();

    // Per-frame housekeeping: releases the references of callbacks dropped since the last tick.
    void Tick();
    void FullGc();
    // Memory in use, in bytes.
    long long MemoryBytes() const;

    // Installs types registered since the machine was created.
    void InstallBindings();

    // Internal.
    const std::shared_ptr<detail::StateLife>& life() const { return life_; }
    std::vector<ModuleLoader>& loaders() { return loaders_; }
    std::vector<std::unique_ptr<ModuleOpener>>& openers() { return openers_; }

private:
    lua_State* L_ = nullptr;
    std::shared_ptr<detail::StateLife> life_;
    std::vector<ModuleLoader> loaders_;
    std::vector<std::unique_ptr<ModuleOpener>> openers_;
    size_t installed_ = 0;
    int callDepth_ = 0;
    int creatorId_;
};

}  // namespace vanto::script
