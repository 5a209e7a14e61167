#include "pack/Commands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "pack/Check.h"
#include "pack/New.h"
#include "pack/Pack.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"

namespace zelua::pack {

namespace fs = std::filesystem;

GameFolder ResolveGameFolder(const std::string& dir) {
    GameFolder g;
    std::error_code ec;
    const fs::path root = dir;
    if (!fs::is_directory(root / "AssetsPackage", ec)) {
        g.assetsDir = dir;
        return g;
    }
    g.assetsDir = (root / "AssetsPackage").string();
    if (fs::is_regular_file(root / "rules.json", ec)) g.rulesFile = (root / "rules.json").string();
    if (fs::is_regular_file(root / "zelua_settings.json", ec)) g.settingsFile = (root / "zelua_settings.json").string();
    if (fs::is_directory(root / "DontAB", ec)) g.dontAbDir = (root / "DontAB").string();
    return g;
}

namespace {

// Whether the channel's build runs the hot update (so needs the hotfix script and the launch templates).
bool ChannelHotUpdates(const std::string& channel) {
    auto type = GameChannel::ParseChannelType(channel);
    if (!type) return true;
    const auto saved = NSGameConfig::GameConfig::m_eServerType;
    NSGameConfig::GameConfig::SetServerType(*type);
    const bool on = NSGameConfig::GameConfig::m_bHotUpdate();
    NSGameConfig::GameConfig::m_eServerType = saved;
    return on;
}

int Report(const std::vector<std::string>& findings, const std::string& dir, std::ostream& out, std::ostream& err) {
    for (const auto& f : findings) err << f << "\n";
    if (!findings.empty()) {
        err << "zelua-pack: " << findings.size() << (findings.size() == 1 ? " problem" : " problems") << " in "
            << dir << "\n";
        return 1;
    }
    out << "checked " << dir << ": no problems\n";
    return 0;
}

}  // namespace

int ToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "new") {
        if (args.size() != 2) {
            err << "zelua-pack: new takes one folder\n\n" << Usage();
            return 2;
        }
        try {
            NewGame(args[1]);
        } catch (const std::exception& e) {
            err << "zelua-pack: " << e.what() << "\n";
            return 1;
        }
        out << "new game in " << args[1] << "; run it with: zelua-player --dev " << args[1] << "\n";
        return 0;
    }
    if (command == "check") {
        if (args.size() != 2) {
            err << "zelua-pack: check takes one folder\n\n" << Usage();
            return 2;
        }
        return Report(Check({ResolveGameFolder(args[1]).assetsDir}), args[1], out, err);
    }
    if (command != "build" || args.size() < 2 || args[1].rfind("--", 0) == 0) return Main(args, out, err);

    // build: the game folder's own rules and settings, and the check before anything is written.
    std::vector<std::string> forwarded = args;
    const GameFolder game = ResolveGameFolder(args[1]);
    forwarded[1] = game.assetsDir;
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (game.rulesFile && !has("--rules")) forwarded.insert(forwarded.end(), {"--rules", *game.rulesFile});
    if (game.settingsFile && !has("--settings")) forwarded.insert(forwarded.end(), {"--settings", *game.settingsFile});
    std::string channel;
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--channel") channel = args[i + 1];
    if (fs::is_directory(game.assetsDir)) {
        const auto findings = Check({game.assetsDir, ChannelHotUpdates(channel)});
        if (!findings.empty()) {
            Report(findings, args[1], out, err);
            err << "zelua-pack: nothing was built\n";
            return 1;
        }
    }
    return Main(forwarded, out, err);
}

}  // namespace zelua::pack
