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

#include "player/PlayerHost.h"
#include "player/PlayerOptions.h"
#include "vanto/script/Registry.h"
#include "zelua/launch/LaunchScene.h"
#include "zelua/lua/ScriptAuthorFiles.h"

// Turns the command line into either a one-shot job or a game run, and the outcome into an exit
// code. Help, the binding list, the Lua annotations and the API document are finished inside the
// switch and return from it; only Ok falls through to RunPlayer. Code 2 means a bad command line
// and 1 a file that could not be written or a restart that failed; after a game run, RunPlayer's
// own code is passed on.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zelua::player::PlayerOptions options;
    std::string error;
    switch (zelua::player::ParsePlayerOptions(args, options, error)) {
        case zelua::player::ParseResult::Help:
            std::fputs(zelua::player::PlayerUsage().c_str(), stdout);
            return 0;
        case zelua::player::ParseResult::ListBindings:
            zelua::launch::InstallFrameworkServices();
            for (const auto& name : vanto::script::Registry::Instance().TypeNames()) std::printf("%s\n", name.c_str());
            return 0;
        case zelua::player::ParseResult::LuaAnnotations: {
            zelua::launch::InstallFrameworkServices();
            std::error_code ec;
            std::filesystem::create_directories(options.outputPath, ec);
            const std::string dir = std::filesystem::absolute(options.outputPath).lexically_normal().string();
            for (const auto& [name, text] : zelua::lua::ScriptAuthorFiles(dir)) {
                std::ofstream out(std::filesystem::path(options.outputPath) / name, std::ios::binary);
                // A stream that failed to open fails the write as well, so this one test covers
                // both.
                if (!(out << text)) {
                    std::fprintf(stderr, "zelua-player: cannot write %s/%s\n", options.outputPath.c_str(), name.c_str());
                    return 1;
                }
            }
            return 0;
        }
        case zelua::player::ParseResult::LuaApiDoc: {
            zelua::launch::InstallFrameworkServices();
            std::ifstream in(options.outputPath, std::ios::binary);
            // The whole document is read before the same path is opened again with trunc, which
            // empties it; the splice would otherwise have no old text to work on.
            std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            doc = vanto::script::SpliceGenerated(doc, vanto::script::Registry::Instance().ApiReference());
            std::ofstream out(options.outputPath, std::ios::binary | std::ios::trunc);
            if (!(out << doc)) {
                std::fprintf(stderr, "zelua-player: cannot write %s\n", options.outputPath.c_str());
                return 1;
            }
            return 0;
        }
        case zelua::player::ParseResult::Error:
            std::fprintf(stderr, "zelua-player: %s\n\n%s", error.c_str(), zelua::player::PlayerUsage().c_str());
            return 2;
        case zelua::player::ParseResult::Ok:
            break;
    }
    int code = zelua::player::RunPlayer(options);
    if (code == zelua::player::kRestartExitCode) {
        // The game asked for a restart: the same program with the same arguments, from a fresh process.
        std::fflush(stdout);
        // On success execv does not return, so the lines below run only when it failed. It drops
        // unflushed stdio buffers, hence the flush before it.
        execv("/proc/self/exe", argv);
        std::perror("zelua-player: restart failed");
        return 1;
    }
    return code;
}
