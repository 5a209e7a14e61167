// zelua-player: runs a game headless on the reference engine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "player/PlayerError.h"
#include "player/PlayerHost.h"
#include "player/PlayerOptions.h"
#include "vanto/script/Registry.h"
#include "zelua/launch/LaunchScene.h"
#include "zelua/lua/ScriptAuthorFiles.h"

namespace {

// The runs that only write something about the player and end.
int RunInfo(zelua::player::ParseResult what, const zelua::player::PlayerOptions& options) {
    switch (what) {
        case zelua::player::ParseResult::Help:
            std::fputs(zelua::player::PlayerUsage().c_str(), stdout);
            return 0;
        case zelua::player::ParseResult::ListBindings:
            // The registry is read only after this call, both here and for the API document below.
            zelua::launch::InstallFrameworkServices();
            for (const auto& name : vanto::script::Registry::Instance().TypeNames()) std::printf("%s\n", name.c_str());
            return 0;
        case zelua::player::ParseResult::LuaAnnotations: {
            zelua::launch::InstallFrameworkServices();
            // With an error code the call does not throw: a folder that could not be made shows up
            // as a failed write in the loop.
            std::error_code ec;
            std::filesystem::create_directories(options.outputPath, ec);
            // Made absolute and cleaned as text only, without following links: from /home/u,
            // "out/../api" gives "/home/u/api". The files themselves are written through the path
            // as it was given.
            const std::string dir = std::filesystem::absolute(options.outputPath).lexically_normal().string();
            for (const auto& [name, text] : zelua::lua::ScriptAuthorFiles(dir)) {
                std::ofstream out(std::filesystem::path(options.outputPath) / name, std::ios::binary);
                // A stream that failed to open fails this insertion as well, so one test covers
                // both.
                if (!(out << text))
                    throw zelua::player::PlayerError(1, "cannot write " + options.outputPath + "/" + name);
            }
            return 0;
        }
        case zelua::player::ParseResult::LuaApiDoc: {
            zelua::launch::InstallFrameworkServices();
            // Here the output path is also the input: the document is read whole before the stream
            // below truncates it.
            std::ifstream in(options.outputPath, std::ios::binary);
            std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            doc = vanto::script::SpliceGenerated(doc, vanto::script::Registry::Instance().ApiReference());
            std::ofstream out(options.outputPath, std::ios::binary | std::ios::trunc);
            if (!(out << doc)) throw zelua::player::PlayerError(1, "cannot write " + options.outputPath);
            return 0;
        }
        // Run() goes on to the game for Ok and does not come here with it.
        case zelua::player::ParseResult::Ok:
            break;
    }
    return 0;
}

// The options are parsed from args; argv is kept as main got it, with its closing null pointer,
// because execv needs that form.
int Run(char** argv, const std::vector<std::string>& args) {
    zelua::player::PlayerOptions options;
    const zelua::player::ParseResult what = zelua::player::ParsePlayerOptions(args, options);
    if (what != zelua::player::ParseResult::Ok) return RunInfo(what, options);
    const int code = zelua::player::RunPlayer(options);
    if (code == zelua::player::kRestartExitCode) {
        // The game asked for a restart: the same program with the same arguments, from a fresh process.
        std::fflush(stdout);
        // A successful execv does not return and flushes no stdio buffers, hence the flush before
        // it. The /proc link names the running binary whatever argv[0] or the working directory
        // is.
        execv("/proc/self/exe", argv);
        std::perror("zelua-player: restart failed");
        return 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Leaves out the program name: with argc 3, args holds argv[1] and argv[2].
        return Run(argv, std::vector<std::string>(argv + 1, argv + argc));
    } catch (const zelua::player::PlayerUsageError& e) {
        std::fprintf(stderr, "zelua-player: %s\n\n%s", e.what(), zelua::player::PlayerUsage().c_str());
        return e.exitCode();
    } catch (const zelua::player::PlayerError& e) {
        std::fprintf(stderr, "zelua-player: %s\n", e.what());
        // The exception carries the exit code, such as 1 for a file RunInfo() could not write.
        return e.exitCode();
    }
}
