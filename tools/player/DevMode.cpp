/*
 * Turns the options of a development run into a set of folders, then packs and stages the game
 * through the pack library. ResolveDevGame has to come first, since the DevGame it returns is all
 * that the other two work from. BuildDevGame writes to buildDir and StageDevGame passes that same
 * folder on with streamingDir, so staging follows a build.
 */
#include "player/DevMode.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pack/Commands.h"
#include "pack/New.h"
#include "pack/Pack.h"
#include "player/PlayerError.h"
#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"

namespace zelua::player {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDevAppVersion = "1.0.0";
constexpr const char* kDevResVersion = "1.0.0";

// A bare package folder gets its work folder under the temporary directory, named after its path, so
// that nothing is written into the package (which would be packed with it).
std::string TempWorkDir(const std::string& absolute) {
    const char* tmp = std::getenv("TMPDIR");
    const auto digest = vanto::crypto::Sha256(
        std::span(reinterpret_cast<const std::uint8_t*>(absolute.data()), absolute.size()));
    // Eight bytes give 16 hex digits. The same path gives the same folder in each run, so the
    // settings and data kept there are found again.
    const std::string hex = vanto::text::HexLower(std::span<const std::uint8_t>(digest.data(), 8));
    return (fs::path(tmp && *tmp ? tmp : "/tmp") / ("zelua-dev-" + hex)).string();
}

}  // namespace

DevGame ResolveDevGame(const PlayerOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(options.devGame, ec)) throw PlayerError(2, "game folder not found: " + options.devGame);
    DevGame game;
    // The normal form of "demo/" keeps its last slash. It is cut off so that both spellings hash
    // to one work folder and filename() further down yields "demo" and not an empty name. The size
    // test keeps "/" itself.
    game.gameDir = fs::absolute(options.devGame).lexically_normal().string();
    while (game.gameDir.size() > 1 && game.gameDir.back() == '/') game.gameDir.pop_back();
    const pack::GameFolder folder = pack::ResolveGameFolder(game.gameDir);
    game.packageDir = folder.assetsDir;
    game.rulesFile = folder.rulesFile;
    game.dontAbDir = folder.dontAbDir;
    // When the package is a folder of its own inside the game folder, .zelua can lie beside it
    // without being packed.
    const bool project = game.packageDir != game.gameDir;
    game.workDir = project ? (fs::path(game.gameDir) / ".zelua").string() : TempWorkDir(game.gameDir);
    game.buildDir = (fs::path(game.workDir) / "build").string();
    game.streamingDir = (fs::path(game.workDir) / "streaming").string();
    game.persistentDir = options.persistentData.empty() ? (fs::path(game.workDir) / "data").string()
                                                        : options.persistentData;
    game.channel = options.channel.empty() ? std::string("Official") : options.channel;
    if (!options.updateHost.empty()) game.updateHost = options.updateHost;
    fs::create_directories(game.workDir, ec);
    // The check, not the result of create_directories, decides: a folder left by an earlier run is
    // as good as a new one.
    if (!fs::is_directory(game.workDir, ec)) throw PlayerError(2, "cannot create the work folder " + game.workDir);

    if (folder.settingsFile) {
        game.settingsFile = *folder.settingsFile;
        return game;
    }
    // No settings of its own: a development default on loopback, made once with fresh keys and kept,
    // so that stored preferences stay readable from run to run.
    game.settingsFile = (fs::path(game.workDir) / "dev_settings.json").string();
    if (!fs::is_regular_file(game.settingsFile, ec)) {
        try {
            const std::string text = pack::DevelopmentSettingsText(fs::path(game.gameDir).filename().string(),
                                                                   "127.0.0.1:8000", "");
            std::ofstream out(game.settingsFile, std::ios::binary | std::ios::trunc);
            out << text;
            // Streams do not throw by default, so a failed open is turned into an exception here,
            // which the catch below passes on with code 2.
            if (!out) throw pack::PackError("cannot write " + game.settingsFile);
        } catch (const std::exception& e) {
            throw PlayerError(2, e.what());
        }
        fs::permissions(game.settingsFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                        ec);
    }
    return game;
}

void BuildDevGame(const DevGame& game) {
    try {
        pack::Build({game.packageDir, game.buildDir, game.channel, game.rulesFile, game.settingsFile});
    } catch (const std::exception& e) {
        // LiveReload catches just PlayerError around this call and StageDevGame, so other
        // exceptions have to be converted for it to log them and carry on.
        throw PlayerError(1, e.what());
    }
}

void StageDevGame(const DevGame& game) {
    try {
        pack::Stage({game.buildDir, game.streamingDir, game.channel, kDevAppVersion, kDevResVersion, std::nullopt,
                     game.dontAbDir, game.settingsFile, game.updateHost});
    } catch (const std::exception& e) {
        throw PlayerError(1, e.what());
    }
}

}  // namespace zelua::player
