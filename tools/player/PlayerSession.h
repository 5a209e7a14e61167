#pragma once
// What the player adds around a run for game developers: running from a source folder with live
// reload (--dev), --fresh, the console's log filter and script-error handling (--strict, --log-level),
// --profile, --console and --screenshot-every. PlayerHost calls it at four points of a run.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/DevMode.h"
#include "player/PlayerOptions.h"

namespace vanto {
class Engine;
}

namespace zelua::player {

class ConsoleLog;
class LiveReload;
class ProfileWriter;

class PlayerSession {
public:
    PlayerSession();
    ~PlayerSession();

    // Before anything else: builds a --dev game and points `options` at its staged resources and
    // writable data, and clears the writable data for --fresh. Throws PlayerError when the run
    // cannot start.
    void Prepare(PlayerOptions& options);
    // With the engine's application paths set: the one-line notice when the writable data holds newer
    // resources than the packaged ones (they are what the run uses).
    void ReportWritableData();
    // Installs the console's log sink (instead of a plain copy of every line).
    void InstallConsole(const PlayerOptions& options);
    // With the engine made: the live reload, the profile, the Lua console, the numbered screenshots.
    // Throws PlayerError when one of them cannot be had.
    void Attach(vanto::Engine& engine, const PlayerOptions& options);
    // After the run (the engine still there): flushes what the run wrote.
    void Finish();

    // Script errors shown on the game, for a window to put up and take down (main thread).
    std::function<void(const std::string& text)> showErrorOverlay;
    std::function<void()> clearErrorOverlay;

private:
    std::optional<DevGame> dev_;
    std::shared_ptr<ConsoleLog> console_;
    std::unique_ptr<ProfileWriter> profile_;
    LiveReload* reload_ = nullptr;
    // Set at --strict's first script error, from the thread that logged it.
    struct StrictTrip {
        std::atomic<bool> tripped{false};
        std::atomic<int> errorFrame{0};  // the frame the error came in, once the main thread has seen it
    };
    std::shared_ptr<StrictTrip> strict_;
    // The check's compile errors, printed before the run, which the runtime would print again.
    std::vector<std::string> alreadyReported_;
};

}  // namespace zelua::player
