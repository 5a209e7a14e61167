// Runs one Lua scenario as a game: packs the suite's game with the scenario as its script
// "App.Scenario", serves HTTP and the reference game server on loopback, runs zelua-player on it and
// judges the run from what the player printed.
//
//   zelua-lua-scenario --scenario FILE --suite DIR --player PATH --pack PATH --settings FILE
//                      --gameserver-config FILE [--keep DIR]
//
// A scenario's leading comment lines may carry directives:
//   -- channel: NAME        the build's channel (default CloseHotUpdate: no hot update)
//   -- expect-log: TEXT     the player's output must contain TEXT
//   -- reject-log: TEXT     the player's output must not contain TEXT
// Exit code 0 when the scenario passed, 77 when it was skipped (T.requires found a member missing).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/GameServer.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

using zelua_test::ReadFile;

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Directives {
    std::string channel = "CloseHotUpdate";
    std::vector<std::string> expectLog;
    std::vector<std::string> rejectLog;
    std::vector<std::pair<std::string, std::string>> packageFiles;  // package path, source file
};

Directives ReadDirectives(const std::string& script) {
    Directives d;
    std::istringstream in(script);
    std::string line;
    auto value = [&](const std::string& key, std::string& out) {
        std::string head = "-- " + key + ":";
        if (line.rfind(head, 0) != 0) return false;
        out = line.substr(head.size());
        while (!out.empty() && (out.front() == ' ')) out.erase(out.begin());
        while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
        return true;
    };
    while (std::getline(in, line) && line.rfind("--", 0) == 0) {
        std::string v;
        if (value("channel", v)) d.channel = v;
        if (value("expect-log", v)) d.expectLog.push_back(v);
        if (value("reject-log", v)) d.rejectLog.push_back(v);
        // "-- package-file: Fonts/Mono.ttf < /usr/share/fonts/...": a file of the machine copied into the
        // game's package, for resources the suite must not carry (fonts of the system's packages).
        if (value("package-file", v))
            if (size_t lt = v.find(" < "); lt != std::string::npos)
                d.packageFiles.emplace_back(v.substr(0, lt), v.substr(lt + 3));
    }
    return d;
}

// The loopback HTTP server the net scenarios talk to.
void AddRoutes(httplib::Server& s, const fs::path& webDir) {
    s.Get("/text", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("hello from the loopback server", "text/plain");
    });
    s.Get("/json", [](const httplib::Request& q, httplib::Response& r) {
        std::string who = q.has_param("who") ? q.get_param_value("who") : "nobody";
        r.set_content("{\"ok\":true,\"who\":\"" + who + "\"}", "application/json");
    });
    s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
        r.set_content("echo:" + q.body, "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("not here", "text/plain");
    });
    s.set_mount_point("/files", webDir.string());
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenario, suite, player, pack, settings, gsConfig, keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--scenario") scenario = v;
        else if (a == "--suite") suite = v;
        else if (a == "--player") player = v;
        else if (a == "--pack") pack = v;
        else if (a == "--settings") settings = v;
        else if (a == "--gameserver-config") gsConfig = v;
        else if (a == "--keep") keep = v;
    }
    if (scenario.empty() || suite.empty() || player.empty() || pack.empty() || settings.empty() || gsConfig.empty()) {
        std::fprintf(stderr, "zelua-lua-scenario: missing arguments\n");
        return 2;
    }
    const std::string script = ReadFile(scenario);
    if (script.empty()) {
        std::fprintf(stderr, "zelua-lua-scenario: cannot read %s\n", scenario.c_str());
        return 2;
    }
    const Directives d = ReadDirectives(script);

    fs::path work = keep.empty() ? fs::temp_directory_path() / ("zelua-lua-" + std::to_string(::getpid()))
                                 : fs::path(keep);
    fs::remove_all(work);
    fs::create_directories(work);
    struct Cleanup {
        fs::path p;
        bool on;
        ~Cleanup() {
            std::error_code ec;
            if (on) fs::remove_all(p, ec);
        }
    } cleanup{work, keep.empty()};

    zelua_test::LoopbackServer http;
    AddRoutes(http.server(), fs::path(suite) / "web");
    http.Start();
    gameserver_tool::GameServer gameServer(ReadFile(gsConfig));
    gameServer.start();

    fs::path assets = work / "AssetsPackage";
    fs::copy(fs::path(suite) / "game" / "AssetsPackage", assets, fs::copy_options::recursive);
    WriteText(assets / "Lua" / "App" / "Scenario.lua", script);
    for (const auto& [to, from] : d.packageFiles) {
        std::error_code ec;
        fs::create_directories((assets / to).parent_path(), ec);
        if (!fs::copy_file(from, assets / to, fs::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "zelua-lua-scenario: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::string name = fs::path(scenario).parent_path().filename().string() + "/" + fs::path(scenario).stem().string();
    WriteText(assets / "Config" / "Suite.json",
              "{\"name\":\"" + name + "\",\"http\":\"http://127.0.0.1:" + std::to_string(http.port()) +
                  "\",\"gameServer\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(gameServer.messagePort()) +
                  "}}");

    // Each step says when it starts, so that a run stopped by the test's time limit shows where it was.
    auto starting = [](const char* what) {
        std::printf("zelua-lua-scenario: %s\n", what);
        std::fflush(stdout);
    };
    auto step = [](const char* what, const zelua_test::ProcessResult& r) {
        if (r.exitCode == 0) return true;
        std::printf("%s failed (exit %d)\n%s%s\n", what, r.exitCode, r.out.c_str(), r.err.c_str());
        return false;
    };
    std::string bundles = (work / "bundles").string(), streaming = (work / "streaming").string();
    starting("zelua-pack build");
    if (!step("zelua-pack build",
              zelua_test::RunProcess(pack, {"build", assets.string(), bundles, "--channel", d.channel, "--rules",
                                            (fs::path(suite) / "game" / "rules.json").string(), "--settings",
                                            settings},
                                     180)))  // a loaded machine's sanitizer build packs slowly, not wrongly
        return 1;
    std::vector<std::string> stage = {"stage", bundles, streaming, "--channel", d.channel, "--app-version",
                                      "1.0.0", "--res-version", "1.0.0", "--settings", settings};
    // The game's built-in files beside its bundles (pictures scripts read from the package).
    if (fs::is_directory(fs::path(suite) / "game" / "DontAB"))
        stage.insert(stage.end(), {"--dont-ab", (fs::path(suite) / "game" / "DontAB").string()});
    starting("zelua-pack stage");
    if (!step("zelua-pack stage", zelua_test::RunProcess(pack, stage, 180))) return 1;
    starting("zelua-player");

    auto run = zelua_test::RunProcess(player,
                                      {"--streaming-assets", streaming, "--persistent-data",
                                       (work / "persistent").string(), "--timeout", "60", "--fps", "240", "--max-frames", "3000"},
                                      90);
    starting("stopping the servers");
    gameServer.stop();
    http.Stop();
    std::fwrite(run.out.data(), 1, run.out.size(), stdout);
    std::fwrite(run.err.data(), 1, run.err.size(), stderr);

    // A scenario whose interface is not there yet is reported as skipped, never as passed.
    const size_t skipAt = run.out.find("[suite] SKIP " + name);
    if (run.exitCode == 0 && skipAt != std::string::npos && run.out.find("stack traceback:") == std::string::npos) {
        const size_t from = skipAt + std::strlen("[suite] ");
        std::printf("SKIPPED: %s\n", run.out.substr(from, run.out.find('\n', from) - from).c_str());
        return 77;
    }
    std::vector<std::string> faults;
    if (run.exitCode != 0) faults.push_back("the player exited with " + std::to_string(run.exitCode));
    if (run.out.find("[suite] PASS " + name) == std::string::npos) faults.push_back("no pass line for " + name);
    // A Lua error anywhere (a hook, a callback, an event handler) is reported with its traceback.
    for (const char* mark : {"zeLua exception", "stack traceback:"})
        if (run.out.find(mark) != std::string::npos) faults.push_back(std::string("a Lua error was logged: ") + mark);
    for (auto& t : d.expectLog)
        if (run.out.find(t) == std::string::npos) faults.push_back("expected in the log: " + t);
    for (auto& t : d.rejectLog)
        if (run.out.find(t) != std::string::npos) faults.push_back("not expected in the log: " + t);
    for (auto& f : faults) std::printf("FAILED: %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}
