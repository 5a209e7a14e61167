#include "pack/Commands.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "pack/Check.h"
#include "pack/ClientConfig.h"
#include "pack/New.h"
#include "pack/Pack.h"
#include "vanto/base/Text.h"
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
    auto type = GameChannel::ChannelTypes::Parse(channel);
    if (!type) return true;
    const auto saved = NSGameConfig::GameConfig::m_eServerType;
    NSGameConfig::GameConfig::SetServerType(*type);
    const bool on = NSGameConfig::GameConfig::m_bHotUpdate();
    NSGameConfig::GameConfig::m_eServerType = saved;
    return on;
}

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Errors as they stand, warnings marked; 1 when there is an error. `allWarnings` reports every finding
// as a warning (a build told not to stop on them).
int Report(const CheckResult& result, const std::string& dir, bool allWarnings, std::ostream& out,
           std::ostream& err) {
    size_t errors = 0, warnings = 0;
    for (const auto& f : result.findings) {
        const bool warning = allWarnings || !f.error;
        err << (warning ? "warning: " : "") << f.text << "\n";
        ++(warning ? warnings : errors);
    }
    if (errors > 0) {
        err << "zelua-pack: " << Counted(errors, "problem", "problems") << " in " << dir
            << (warnings ? " (and " + Counted(warnings, "warning", "warnings") + ")" : std::string()) << "\n";
        return 1;
    }
    out << "checked " << dir << ": no problems"
        << (warnings ? " (" + Counted(warnings, "warning", "warnings") + ")" : std::string()) << "\n";
    return 0;
}

void ListLeftOut(const CheckResult& result, std::ostream& out) {
    for (const auto& path : result.leftOut) out << "left out (hidden, backup or swap file): " << path << "\n";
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
        std::vector<std::string> folders;
        bool verbose = false;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--verbose" && !verbose) {
                verbose = true;
            } else if (args[i].rfind("--", 0) == 0) {
                err << "zelua-pack: unknown option \"" << args[i] << "\" for check\n\n" << Usage();
                return 2;
            } else {
                folders.push_back(args[i]);
            }
        }
        if (folders.size() != 1) {
            err << "zelua-pack: check takes one folder\n\n" << Usage();
            return 2;
        }
        const GameFolder game = ResolveGameFolder(folders[0]);
        const CheckResult result = Check({game.assetsDir, true, game.rulesFile});
        if (verbose) ListLeftOut(result, out);
        return Report(result, folders[0], false, out, err);
    }
    if (command != "build" || args.size() < 2 || args[1].rfind("--", 0) == 0) return Main(args, out, err);

    // build: the game folder's own rules and settings, and the check before anything is written.
    // --no-check builds a tree the check would stop (one being migrated), its findings told as warnings.
    std::vector<std::string> forwarded;
    bool noCheck = false;
    for (const auto& a : args) {
        if (a == "--no-check" && !noCheck)
            noCheck = true;
        else
            forwarded.push_back(a);
    }
    const GameFolder game = ResolveGameFolder(args[1]);
    forwarded[1] = game.assetsDir;
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (game.rulesFile && !has("--rules")) forwarded.insert(forwarded.end(), {"--rules", *game.rulesFile});
    if (game.settingsFile && !has("--settings")) forwarded.insert(forwarded.end(), {"--settings", *game.settingsFile});
    std::string channel;
    std::optional<std::string> rules;
    for (size_t i = 1; i + 1 < forwarded.size(); ++i) {
        if (forwarded[i] == "--channel") channel = forwarded[i + 1];
        if (forwarded[i] == "--rules") rules = forwarded[i + 1];
    }
    if (fs::is_directory(game.assetsDir)) {
        const CheckResult result = Check({game.assetsDir, ChannelHotUpdates(channel), rules});
        std::ostringstream checkedLine;  // a build says what it built instead
        if (!result.findings.empty() && Report(result, args[1], noCheck, checkedLine, err) != 0) {
            err << "zelua-pack: nothing was built (--no-check builds anyway)\n";
            return 1;
        }
    }
    return Main(forwarded, out, err);
}

std::string Usage() {
    return "usage:\n"
           "  zelua-pack build ASSETS_DIR OUT_DIR --channel NAME [--rules FILE] [--settings FILE] "
           "[--no-check]\n"
           "                   [--compression zstd|none]\n"
           "  zelua-pack stage BUILD_DIR STREAMING_DIR --channel NAME --app-version V --res-version V\n"
           "                   [--server-url URL] [--dont-ab DIR] [--settings FILE] [--update-host "
           "HOST:PORT]\n"
           "  zelua-pack publish BUILD_DIR SERVER_ROOT --channel NAME --app-version V --res-version V\n"
           "                     --base-url URL [--apk FILE] [--notice-version V] [--notice-url URL]\n"
           "                     [--sign-key FILE] [--settings FILE] [--force] [--rollout PERCENT] [--patch-depth K]\n"
           "                     [--keep-releases N]\n"
           "  zelua-pack publish SERVER_ROOT --from-release VERSION --res-version V --channel NAME\n"
           "                     --app-version V --base-url URL [--sign-key FILE] [--rollout PERCENT] [--force]\n"
           "  zelua-pack keygen [KEY_FILE] [--settings FILE]\n"
           "  zelua-pack new DIR\n"
           "  zelua-pack check DIR [--verbose]\n"
           "See docs/pack.md.\n";
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;
    std::set<std::string> known;
    if (command == "build")
        known = {"--channel", "--rules", "--settings", "--compression"};
    else if (command == "stage")
        known = {"--channel", "--app-version", "--res-version", "--server-url", "--dont-ab", "--settings",
                 "--update-host"};
    else if (command == "publish")
        known = {"--channel",    "--app-version",    "--res-version", "--base-url", "--apk",
                 "--notice-version", "--notice-url",  "--sign-key",    "--settings", "--rollout", "--from-release",
                 "--patch-depth", "--keep-releases"};
    else if (command == "keygen")
        known = {"--settings"};
    auto usageError = [&](const std::string& message) {
        err << "zelua-pack: " << message << "\n\n" << Usage();
        return 2;
    };
    if (command != "build" && command != "stage" && command != "publish" && command != "keygen")
        return usageError("unknown command \"" + command + "\"");
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--force" && command == "publish") {
            if (flags.contains(a)) return usageError("option " + a + " given twice");
            flags[a] = "";
        } else if (a.rfind("--", 0) == 0) {
            if (!known.contains(a)) return usageError("unknown option \"" + a + "\" for " + command);
            if (i + 1 >= args.size()) return usageError("option " + a + " needs a value");
            if (flags.contains(a)) return usageError("option " + a + " given twice");
            flags[a] = args[++i];
        } else {
            positional.push_back(a);
        }
    }
    auto opt = [&](const char* name) -> std::optional<std::string> {
        auto it = flags.find(name);
        return it == flags.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    if (command == "keygen") {
        if (positional.size() > 1) return usageError("keygen takes at most one file");
        const std::string file = positional.empty() ? std::string("manifest_sign_key.pem") : positional[0];
        try {
            // The settings file is checked before a key is made, so a bad one leaves no key behind.
            if (const auto settings = opt("--settings")) SettingsFor(settings);
            const std::string publicKey = KeyGen(file);
            out << SettingsLine(publicKey) << "\n";
            err << "zelua-pack: private key written to " << file << " (keep it secret), public key to "
                << PublicKeyFileOf(file) << "\n";
            if (const auto settings = opt("--settings")) {
                WriteVerificationKey(*settings, publicKey);
                err << "zelua-pack: manifestVerificationKey written into " << *settings << "\n";
            } else {
                err << "zelua-pack: put the line above into the build settings\n";
            }
            err << "zelua-pack: publish signs with --sign-key " << file << " (or ZELUA_SIGN_KEY=" << file << ")\n";
        } catch (const std::exception& e) {
            err << "zelua-pack: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    // A republished release comes from the tree itself: only the server folder is named.
    if (command == "publish" && flags.contains("--from-release") && positional.size() == 1)
        positional.insert(positional.begin(), std::string());
    if (positional.size() != 2) return usageError(command + " takes two folders");
    if (!opt("--channel")) return usageError("--channel is required");
    try {
        if (command == "build") {
            const std::string compression = opt("--compression").value_or("zstd");
            if (compression != "zstd" && compression != "none")
                return usageError("--compression is zstd or none, not \"" + compression + "\"");
            BuildOptions b{positional[0], positional[1], *opt("--channel"), opt("--rules"), opt("--settings")};
            b.compression = compression == "zstd";
            BuildResult r = Build(b);
            for (const auto& w : r.warnings) err << "zelua-pack: warning: " << w << "\n";
            out << "built " << r.bundles.size() << " bundles into " << positional[1]
                << (r.scrambled ? " (scrambled" : " (plain") << (r.hashedNames ? ", hashed names" : "")
                << (r.hashSuffixes ? ", hash-suffixed names" : "") << ")\n";
        } else if (command == "stage") {
            if (!opt("--app-version") || !opt("--res-version"))
                return usageError("--app-version and --res-version are required");
            Stage({positional[0], positional[1], *opt("--channel"), *opt("--app-version"),
                   *opt("--res-version"), opt("--server-url"), opt("--dont-ab"), opt("--settings"),
                   opt("--update-host")});
            out << "staged " << positional[0] << " into " << positional[1] << "\n";
        } else {
            if (!opt("--app-version") || !opt("--res-version") || !opt("--base-url"))
                return usageError("--app-version, --res-version and --base-url are required");
            PublishOptions p{positional[0], positional[1], *opt("--channel"), *opt("--app-version"),
                             *opt("--res-version"), *opt("--base-url"), opt("--apk"), opt("--notice-version"),
                             opt("--notice-url"), opt("--sign-key"), opt("--force").has_value()};
            p.settingsFile = opt("--settings");
            p.fromRelease = opt("--from-release");
            if (const auto share = opt("--rollout")) {
                const std::optional<int32_t> percent = vanto::text::ParseInt32(*share);
                if (!percent || *percent < 0 || *percent > 100)
                    return usageError("--rollout takes a share from 0 to 100, not \"" + *share + "\"");
                p.rollout = *percent;
            }
            if (const auto depth = opt("--patch-depth")) {
                const bool digits = !depth->empty() && depth->size() <= 3 &&
                                    depth->find_first_not_of("0123456789") == std::string::npos;
                if (!digits) return usageError("--patch-depth takes a number of releases, not \"" + *depth + "\"");
                p.patchDepth = std::stoi(*depth);
            }
            if (const auto keep = opt("--keep-releases")) {
                if (keep->empty() || keep->size() > 3 || keep->find_first_not_of("0123456789") != std::string::npos)
                    return usageError("--keep-releases takes a number of releases, not \"" + *keep + "\"");
                p.keepReleases = std::stoi(*keep);
            }
            const PublishResult published = Publish(p);
            out << "published " << (p.fromRelease ? "release " + *p.fromRelease + " as " + p.resVersion : positional[0])
                << " into " << positional[1]
                << (p.rollout && *p.rollout < 100 ? " for " + std::to_string(*p.rollout) + "% of the devices" : "");
            if (published.patches > 0)
                out << " with " << published.patches << " patches (" << published.patchBytes << " bytes)";
            out << "\n";
            if (published.patchesTooLarge > 0)
                err << "zelua-pack: " << published.patchesTooLarge
                    << " patches were left out, larger than half their bundle\n";
            if (published.noPatches) err << "zelua-pack: warning: " << *published.noPatches << "\n";
            const char* envKey = std::getenv("ZELUA_SIGN_KEY");
            if (!p.signKeyFile && !(envKey && *envKey))
                err << "zelua-pack: the manifest is not signed (no --sign-key, no ZELUA_SIGN_KEY)\n";
        }
    } catch (const std::exception& e) {
        err << "zelua-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelua::pack
