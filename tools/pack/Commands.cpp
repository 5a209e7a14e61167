/*
 * Turns a command line into a run of the packing tool and its outcome into an exit code: 0 for
 * success, 1 for a failed run, 2 for a wrong command line. ToolMain handles new and check itself,
 * and for build it fills in the game folder's own files and runs the check before handing over to
 * Main. Main parses the options strictly and passes the result to one Run function per command.
 * Those functions report bad input by throwing UsageError, which Reported turns into a message and
 * a code.
 */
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

// Accepts either a game folder, which holds AssetsPackage, or an assets folder given directly. In
// the second case only assetsDir is set. The optional files are filled in only when they exist, so
// a set field names something that was there at the time of the call.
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
    // An unknown or absent channel gets the stricter check. The name itself is not refused here;
    // that is left to the command.
    if (!type) return true;
    // m_bHotUpdate is asked with the channel's server type in force, so the type is switched for
    // the question and put back afterwards.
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
    // With two errors and one warning the summary reads "2 problems in DIR (and 1 warning)" and
    // the code is 1. With allWarnings the same findings count as three warnings and the code is 0.
    // Findings go to err in both cases; only the closing line of a run without errors goes to out.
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

// A command line that cannot be run as given: told with the usage, exit code 2.
class UsageError : public PackError {
  public:
    using PackError::PackError;
};

// What a command failed on goes to `err`; the exit code tells a wrong command line (2) from a
// failed run (1).
template <class Run>
int Reported(std::ostream& err, Run&& run) {
    // The handler for UsageError stands first, so a wrong command line gets the usage text and
    // code 2 instead of ending in the general handler with code 1.
    try {
        return run();
    } catch (const UsageError& e) {
        err << "zelua-pack: " << e.what() << "\n\n" << Usage();
        return 2;
    } catch (const std::exception& e) {
        err << "zelua-pack: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

namespace {

void RunNew(const std::vector<std::string>& args, std::ostream& out) {
    // args still holds the command name at index 0, so one folder makes two entries.
    if (args.size() != 2) throw UsageError("new takes one folder");
    NewGame(args[1]);
    out << "new game in " << args[1] << "; run it with: zelua-player --dev " << args[1] << "\n";
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> folders;
    bool verbose = false;
    for (size_t i = 1; i < args.size(); ++i) {
        // A second --verbose fails this test and falls through to the next branch, where it is
        // refused as an unknown option.
        if (args[i] == "--verbose" && !verbose)
            verbose = true;
        else if (args[i].rfind("--", 0) == 0)
            throw UsageError("unknown option \"" + args[i] + "\" for check");
        else
            folders.push_back(args[i]);
    }
    if (folders.size() != 1) throw UsageError("check takes one folder");
    const GameFolder game = ResolveGameFolder(folders[0]);
    // No channel is named for a check, so hot update is taken as on and its files are looked for
    // too.
    const CheckResult result = Check({game.assetsDir, true, game.rulesFile});
    if (verbose) ListLeftOut(result, out);
    return Report(result, folders[0], false, out, err);
}

}  // namespace

// The order of the tests matters: new and check are not known to Main's parser, so they have to be
// caught before anything is passed on. Everything but a build with a folder right after the
// command goes to Main unchanged, and Main also words the errors for an incomplete build line.
int ToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "new")
        return Reported(err, [&] {
            RunNew(args, out);
            return 0;
        });
    if (command == "check") return Reported(err, [&] { return RunCheck(args, out, err); });
    if (command != "build" || args.size() < 2 || args[1].rfind("--", 0) == 0) return Main(args, out, err);

    // build: the game folder's own rules and settings, and the check before anything is written.
    // --no-check builds a tree the check would stop (one being migrated), its findings told as warnings.
    std::vector<std::string> forwarded;
    // --no-check is taken out because Main's parser does not know it. Only the first one is
    // removed; a second is forwarded and refused there.
    bool noCheck = false;
    for (const auto& a : args) {
        if (a == "--no-check" && !noCheck)
            noCheck = true;
        else
            forwarded.push_back(a);
    }
    const GameFolder game = ResolveGameFolder(args[1]);
    // Index 1 is still the folder, since the test above made sure that args[1] is no option.
    // "build game out" becomes "build game/AssetsPackage out" when that subfolder exists.
    forwarded[1] = game.assetsDir;
    auto has = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    // An option given by the user wins over the game folder's file. Adding both would make the
    // parser refuse the option as given twice.
    if (game.rulesFile && !has("--rules")) forwarded.insert(forwarded.end(), {"--rules", *game.rulesFile});
    if (game.settingsFile && !has("--settings")) forwarded.insert(forwarded.end(), {"--settings", *game.settingsFile});
    std::string channel;
    std::optional<std::string> rules;
    // A first look at the forwarded line, before the real parsing, for the two values the check
    // needs. It reads forwarded, not args, so it also sees a rules file added just above. The loop
    // stops one short of the end because each match reads the next entry.
    for (size_t i = 1; i + 1 < forwarded.size(); ++i) {
        if (forwarded[i] == "--channel") channel = forwarded[i + 1];
        if (forwarded[i] == "--rules") rules = forwarded[i + 1];
    }
    // A missing folder skips the check and is left for the build to deal with.
    if (fs::is_directory(game.assetsDir)) {
        const CheckResult result = Check({game.assetsDir, ChannelHotUpdates(channel), rules});
        std::ostringstream checkedLine;  // a build says what it built instead
        // Errors stop the build before Main is called. With --no-check, Report counts every
        // finding as a warning and returns 0, so the build goes on after listing them. The line
        // Report writes on success lands in checkedLine and is dropped.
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
           "  zelua-pack publish SERVER_ROOT --from-release VERSION --res-version V --channel NAME\n"
           "                     --app-version V --base-url URL [--sign-key FILE] [--rollout PERCENT] [--force]\n"
           "  zelua-pack keygen [KEY_FILE] [--settings FILE]\n"
           "  zelua-pack new DIR\n"
           "  zelua-pack check DIR [--verbose]\n"
           "See docs/pack.md.\n";
}

namespace {

// The result of parsing. Flags are keyed with their leading dashes, and positional leaves out the
// command name.
struct CommandLine {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> flags;

    // An absent option gives nullopt, which differs from an option present with an empty value;
    // --force relies on that, as it is stored without a value.
    std::optional<std::string> opt(const char* name) const {
        auto it = flags.find(name);
        return it == flags.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// Also the place where an unknown command is refused, which happens before any of its options are
// looked at.
std::set<std::string> KnownOptions(const std::string& command) {
    if (command == "build") return {"--channel", "--rules", "--settings", "--compression"};
    if (command == "stage")
        return {"--channel", "--app-version", "--res-version", "--server-url", "--dont-ab", "--settings",
                "--update-host"};
    if (command == "publish")
        return {"--channel",        "--app-version", "--res-version", "--base-url", "--apk",
                "--notice-version", "--notice-url",  "--sign-key",    "--settings", "--rollout",
                "--from-release",   "--patch-depth", "--keep-releases"};
    if (command == "keygen") return {"--settings"};
    throw UsageError("unknown command \"" + command + "\"");
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line{args[0], {}, {}};
    const std::set<std::string> known = KnownOptions(line.command);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The one option that takes no value, so it is handled before the general branch, which
        // would swallow the next argument. For other commands it falls through and is refused as
        // unknown.
        if (a == "--force" && line.command == "publish") {
            if (line.flags.contains(a)) throw UsageError("option " + a + " given twice");
            line.flags[a] = "";
        } else if (a.rfind("--", 0) == 0) {
            if (!known.contains(a)) throw UsageError("unknown option \"" + a + "\" for " + line.command);
            if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
            if (line.flags.contains(a)) throw UsageError("option " + a + " given twice");
            // The next argument is consumed as the value whatever it looks like, and the index
            // moves past it so that it does not also become a positional.
            line.flags[a] = args[++i];
        } else {
            line.positional.push_back(a);
        }
    }
    return line;
}

// The settings line goes to out and all remarks go to err, so the output can be redirected into a
// file without the remarks mixed in.
void RunKeygen(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.positional.size() > 1) throw UsageError("keygen takes at most one file");
    const std::string file = line.positional.empty() ? std::string("manifest_sign_key.pem") : line.positional[0];
    // The settings file is checked before a key is made, so a bad one leaves no key behind.
    if (const auto settings = line.opt("--settings")) SettingsFor(settings);
    const std::string publicKey = KeyGen(file);
    out << SettingsLine(publicKey) << "\n";
    err << "zelua-pack: private key written to " << file << " (keep it secret), public key to "
        << PublicKeyFileOf(file) << "\n";
    if (const auto settings = line.opt("--settings")) {
        // Happens after KeyGen because it needs the public key. If this step fails, the key files
        // already exist and the settings line has already been printed.
        WriteVerificationKey(*settings, publicKey);
        err << "zelua-pack: manifestVerificationKey written into " << *settings << "\n";
    } else {
        err << "zelua-pack: put the line above into the build settings\n";
    }
    err << "zelua-pack: publish signs with --sign-key " << file << " (or ZELUA_SIGN_KEY=" << file << ")\n";
}

// Relies on RunCommand having checked that there are two positionals and a --channel; both are
// read here without a test. RunStage and PublishOptionsOf rely on the same.
void RunBuild(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string compression = line.opt("--compression").value_or("zstd");
    if (compression != "zstd" && compression != "none")
        throw UsageError("--compression is zstd or none, not \"" + compression + "\"");
    BuildOptions b{line.positional[0], line.positional[1], *line.opt("--channel"), line.opt("--rules"),
                   line.opt("--settings")};
    b.compression = compression == "zstd";
    BuildResult r = Build(b);
    for (const auto& w : r.warnings) err << "zelua-pack: warning: " << w << "\n";
    // Prints, for example, "built 12 bundles into out (scrambled, hashed names)".
    out << "built " << r.bundles.size() << " bundles into " << line.positional[1]
        << (r.scrambled ? " (scrambled" : " (plain") << (r.hashedNames ? ", hashed names" : "")
        << (r.hashSuffixes ? ", hash-suffixed names" : "") << ")\n";
}

void RunStage(const CommandLine& line, std::ostream& out) {
    if (!line.opt("--app-version") || !line.opt("--res-version"))
        throw UsageError("--app-version and --res-version are required");
    // The values are matched to the fields by position, so their order must follow the declaration
    // of the options type.
    Stage({line.positional[0], line.positional[1], *line.opt("--channel"), *line.opt("--app-version"),
           *line.opt("--res-version"), line.opt("--server-url"), line.opt("--dont-ab"), line.opt("--settings"),
           line.opt("--update-host")});
    out << "staged " << line.positional[0] << " into " << line.positional[1] << "\n";
}

PublishOptions PublishOptionsOf(const CommandLine& line) {
    if (!line.opt("--app-version") || !line.opt("--res-version") || !line.opt("--base-url"))
        throw UsageError("--app-version, --res-version and --base-url are required");
    PublishOptions p{line.positional[0],        line.positional[1],           *line.opt("--channel"),
                     *line.opt("--app-version"), *line.opt("--res-version"),   *line.opt("--base-url"),
                     line.opt("--apk"),          line.opt("--notice-version"), line.opt("--notice-url"),
                     line.opt("--sign-key"),     line.opt("--force").has_value()};
    p.settingsFile = line.opt("--settings");
    p.fromRelease = line.opt("--from-release");
    // Both ends are allowed: 0 and 100 pass, while -1, 101 and text that is no number are refused.
    if (const auto share = line.opt("--rollout")) {
        const std::optional<int32_t> percent = vanto::text::ParseInt32(*share);
        if (!percent || *percent < 0 || *percent > 100)
            throw UsageError("--rollout takes a share from 0 to 100, not \"" + *share + "\"");
        p.rollout = *percent;
    }
    if (const auto depth = line.opt("--patch-depth")) {
        // At most three digits, so the largest value is 999 and std::stoi below can neither
        // overflow nor meet a sign or a letter. --keep-releases follows the same rule.
        const bool digits = !depth->empty() && depth->size() <= 3 &&
                            depth->find_first_not_of("0123456789") == std::string::npos;
        if (!digits) throw UsageError("--patch-depth takes a number of releases, not \"" + *depth + "\"");
        p.patchDepth = std::stoi(*depth);
    }
    if (const auto keep = line.opt("--keep-releases")) {
        if (keep->empty() || keep->size() > 3 || keep->find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("--keep-releases takes a number of releases, not \"" + *keep + "\"");
        p.keepReleases = std::stoi(*keep);
    }
    return p;
}

// All options are checked by PublishOptionsOf before Publish is called, so a bad value ends the
// command with nothing published.
void RunPublish(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const PublishOptions p = PublishOptionsOf(line);
    const PublishResult published = Publish(p);
    // A normal publish names the build folder. A republished one names both versions, such as
    // "release 1.0.4 as 1.0.6". The share is printed only below 100 percent.
    out << "published " << (p.fromRelease ? "release " + *p.fromRelease + " as " + p.resVersion : line.positional[0])
        << " into " << line.positional[1]
        << (p.rollout && *p.rollout < 100 ? " for " + std::to_string(*p.rollout) + "% of the devices" : "");
    if (published.patches > 0)
        out << " with " << published.patches << " patches (" << published.patchBytes << " bytes)";
    out << "\n";
    if (published.patchesTooLarge > 0)
        err << "zelua-pack: " << published.patchesTooLarge << " patches were left out, larger than half their bundle\n";
    if (published.noPatches) err << "zelua-pack: warning: " << *published.noPatches << "\n";
    // A variable that is set but empty counts as no key, so the note about the unsigned manifest
    // still appears.
    const char* envKey = std::getenv("ZELUA_SIGN_KEY");
    if (!p.signKeyFile && !(envKey && *envKey))
        err << "zelua-pack: the manifest is not signed (no --sign-key, no ZELUA_SIGN_KEY)\n";
}

void RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line = ParseCommandLine(args);
    // Leaves before the checks below, because keygen takes no channel and at most one file.
    if (line.command == "keygen") return RunKeygen(line, out, err);
    // A republished release comes from the tree itself: only the server folder is named.
    if (line.command == "publish" && line.flags.contains("--from-release") && line.positional.size() == 1)
        line.positional.insert(line.positional.begin(), std::string());
    // Comes after the insertion above, which puts an entry in front so that the server folder
    // stands at index 1, where publish reads it. "publish SERVER --from-release V" therefore
    // passes with one folder named, while any other command needs both.
    if (line.positional.size() != 2) throw UsageError(line.command + " takes two folders");
    if (!line.opt("--channel")) throw UsageError("--channel is required");
    if (line.command == "build")
        RunBuild(line, out, err);
    else if (line.command == "stage")
        RunStage(line, out);
    else
        RunPublish(line, out, err);
}

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Asking for help is a success and prints to out. An empty command line is a mistake, so the
    // same text goes to err with code 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    // Everything thrown while parsing or running ends here as a message and an exit code.
    return Reported(err, [&] {
        RunCommand(args, out, err);
        return 0;
    });
}

}  // namespace zelua::pack
