// Live reload latency: the time from a module's file being saved to the new code's first call in a
// running `zelua-player --dev` (its output line read back through a pipe), against the limit the loop
// aims at, two frames at the player's frame rate plus compiling the same module, measured in this run.
//   zelua_reload_bench [--fps N] [benchmark flags]
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "support/LiveProcess.h"

namespace fs = std::filesystem;

namespace {

// Starts one player on a freshly created project and repeatedly saves a new module over the old
// one, timing each save until the player prints that module's round number. TheGame builds the
// project and the player on first use and keeps them for all rounds and repetitions. main must
// take --fps out of the arguments first, since the Game constructor passes g_fps to the player. A
// second benchmark compiles the same kind of module alone, and main adds that time to two frames
// to form the limit.
int g_fps = 60;

std::string Module(int round) {
    // A module of some size, so that the compile is part of what is measured.
    std::string text = "GameMain = GameMain or {}\nlocal helpers = {}\n";
    for (int i = 0; i < 200; ++i)
        text += "function helpers.f" + std::to_string(i) + "(a, b) local t = {a, b, " + std::to_string(i) +
                "} return #t + (a or 0) * (b or 1) end\n";
    text += "function GameMain.Start() Game.Log('ready') end\n"
            "function GameMain.OnApplicationQuit() end\n"
            "function GameMain.Tick()\n"
            "    if Game.round ~= " + std::to_string(round) + " then\n"
            "        Game.round = " + std::to_string(round) + "\n"
            "        Game.Log('round " + std::to_string(round) + "')\n"
            "    end\n"
            "end\n";
    return text;
}

struct Game {
    fs::path dir;
    std::unique_ptr<zelua_test::LiveProcess> player;
    int round = 0;

    Game() {
        char pattern[] = "/tmp/zelua-reload-bench.XXXXXX";
        dir = mkdtemp(pattern);
        std::system((std::string(ZELUA_PACK_PATH) + " new " + (dir / "game").string() + " > /dev/null").c_str());
        // The generated module has to be in place before the player starts, because the wait below
        // looks for the "ready" that its Start logs.
        Save(Module(0));
        player = std::make_unique<zelua_test::LiveProcess>(
            ZELUA_PLAYER_PATH, std::vector<std::string>{"--dev", (dir / "game").string(), "--fps",
                                                        std::to_string(g_fps), "--timeout", "600"});
        if (player->WaitFor("[game] ready", 60) == std::string::npos) {
            std::fprintf(stderr, "the player did not start:\n%s\n%s\n", player->out().c_str(), player->err().c_str());
            std::exit(1);
        }
    }
    ~Game() {
        // The player is let go before the directory it was started on is deleted.
        player.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Save(const std::string& text) {
        const fs::path target = dir / "game/AssetsPackage/Lua/App/GameMain.lua";
        const fs::path temporary = target.parent_path() / ".GameMain.lua.saving";
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before the rename. The rename then replaces the target in one step, and a
        // reader sees the old text or the new text, never half of one.
        std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
        fs::rename(temporary, target);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

void BM_ReloadToFirstCall(benchmark::State& state) {
    Game& game = TheGame();
    for (auto _ : state) {
        // The count lives in Game and carries on across repetitions (1 to 30, then 31 to 60), so a
        // round number is not used twice and every save changes the text.
        const int round = ++game.round;
        const std::string text = Module(round);
        // Taken before the save, so the search skips older output but cannot miss a fast reply.
        // The newline in the searched text keeps round 1 from matching "round 12".
        const size_t from = game.player->out().size();
        const auto start = std::chrono::steady_clock::now();
        game.Save(text);
        if (game.player->WaitFor("[game] round " + std::to_string(round) + "\n", 30, from) == std::string::npos) {
            state.SkipWithError("the new code was never called");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// The fixed count and the manual time both become part of the registered name, which main looks up
// in full.
BENCHMARK(BM_ReloadToFirstCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The baseline's compile: the same module text through the same compiler.
void BM_CompileModule(benchmark::State& state) {
    const std::string text = Module(1);
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbuffer(L, text.data(), text.size(), "@App/GameMain.lua") != LUA_OK) state.SkipWithError("compile");
        // Drops the compiled chunk, or the error message, so the Lua stack does not grow from pass
        // to pass.
        lua_settop(L, 0);
    }
    lua_close(L);
}
BENCHMARK(BM_CompileModule)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--fps") {
            g_fps = std::atoi(argv[i + 1]);
            // Closes the gap of two, moving the terminating null as well: with four arguments and
            // --fps at 1, argv[3] goes to 1 and the null to 2.
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reload = reporter.times.find("BM_ReloadToFirstCall/iterations:30/manual_time");
    const auto compile = reporter.times.find("BM_CompileModule");
    if (reload != reporter.times.end() && compile != reporter.times.end()) {
        // Both in the table's unit (ms).
        const double frame = 1000.0 / g_fps;
        // At 60 fps with a compile of 0.5 ms this is 33.33 + 0.5 = 33.83 ms.
        const double limit = 2 * frame + compile->second;
        std::printf("\nreload to first call: %.2f ms; target: two frames at %d fps (%.2f ms) + compile (%.3f ms) = "
                    "%.2f ms; ratio %.2f (at most 1 meets the target)\n",
                    reload->second, g_fps, 2 * frame, compile->second, limit, reload->second / limit);
    }
    benchmark::Shutdown();
    return 0;
}
