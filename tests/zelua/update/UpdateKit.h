#pragma once
// Shared by the update tests, their crash driver and the update benchmark: game packages generated from
// the sample game, a fault-injecting resource server, and the framework started the way a launch does.
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pack/Pack.h"
#include "support/Files.h"
#include "zelua/config/BuildSettings.h"

namespace zelua::launch {
class GameLaunch;
}

namespace zelua_update_test {

inline constexpr std::uint8_t kKeyByte = 0x5a;
// The update tests' argument that makes the binary the kill test's driver instead.
inline constexpr const char* kUpdateDriverMode = "--update-driver";

using zelua_test::SourceDir;

// The sample game's package with `tag` in its main script and configuration, plus `dataBundles` files
// of `dataBytes` bytes under Data/ (one bundle each; contents depend on `tag`). Returns the folder
// holding AssetsPackage and rules.json.
std::string MakeGame(const std::string& dir, const std::string& tag, int dataBundles, size_t dataBytes);
zelua::pack::BuildResult BuildGame(const std::string& gameDir, const std::string& outDir, const std::string& channel);

// Settings with every update host and hot-update endpoint at `hostPort`.
zelua::config::BuildSettings Settings(const std::string& hostPort, const std::string& verificationKey = "");

// The plain (unscrambled) bytes of a built bundle.
std::vector<std::uint8_t> PlainBundle(const std::string& buildDir, const std::string& name);
using zelua_test::ReadBytes;

// Serves a folder over HTTP on loopback; faults can be set per path.
class FaultServer {
  public:
    struct Fault {
        int status = 0;              // answer with this status (and `body`)
        std::optional<std::string> body;  // answer 200 with this body (unless `status`)
        int delayMs = 0;             // before answering
        int times = -1;              // how many requests it applies to; -1: all
        size_t stallAfter = 0;       // serve the file, but go silent for `stallMs` after this many bytes
        int stallMs = 0;
        size_t trickle = 0;          // serve the file (ranges too) in pieces of this size ...
        int trickleGapMs = 0;        // ... this far apart
    };
    explicit FaultServer(std::string root);
    ~FaultServer();
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    void SetFault(const std::string& path, Fault fault);
    void ClearFaults();
    // Paths requested so far (query strings dropped), in arrival order.
    std::vector<std::string> Requests() const;
    // The same requests as sent: path and query.
    std::vector<std::string> Targets() const;
    int CountRequests(const std::string& path) const;
    // The Range header of every request of `path` ("" where there was none), in arrival order.
    std::vector<std::string> RangeHeaders(const std::string& path) const;
    // The same for If-Range, and the ETag each answer carried ("" for none).
    std::vector<std::string> IfRangeHeaders(const std::string& path) const;
    std::vector<std::string> ETagsSent(const std::string& path) const;
    void set_whitelisted(bool v) { whitelisted_ = v; }

  private:
    std::string root_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::vector<std::string> requests_;
    std::vector<std::string> targets_;
    std::vector<std::pair<std::string, std::string>> ranges_;
    std::vector<std::pair<std::string, std::string>> ifRanges_;
    std::vector<std::pair<std::string, std::string>> etags_;
    std::atomic<bool> whitelisted_{false};
};

// Puts the framework's process-wide state back to that of a fresh process.
void ResetFramework();
// A scene object with the launch component; the launch starts with the next frame.
zelua::launch::GameLaunch* StartLaunch();
// The notice dialog's state and buttons (false when the button is not there or not shown).
bool NoticeShowing();
std::string NoticeTitle();
std::string NoticeContent();
bool ClickNotice(int index);

}  // namespace zelua_update_test
