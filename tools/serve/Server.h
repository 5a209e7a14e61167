#pragma once
// The development update server: serves a published resource tree over HTTP on loopback and, on the
// same port, answers the hot-update whitelist query "/user/hotupdate?sDeviceId=<id>" from a whitelist
// file (one device identifier per line; "#" starts a comment). The file is read at every query, so
// edits apply at once. Only files whose real path lies under the root are served; ranges are answered
// ("If-Range" against the file's "ETag" or "Last-Modified"). A request's head is capped at 16 KiB and
// 100 header lines.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace zelua::serve {

// A server that cannot start: its root is no folder, or its port cannot be bound.
class ServeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServeOptions {
    std::string root;
    int port = 0;  // 0: any free port
    std::optional<std::string> whitelistFile;
    // One line per request ("GET /path?query 200 1234") as its answer starts; called on the server's
    // threads, which it holds up while it runs.
    std::function<void(const std::string&)> log;
    // A request's line and headers must all arrive within this time, however slowly they trickle.
    int headerTimeoutMs = 10000;
    // A connection that sends nothing (between requests, or mid-request) for this long is closed.
    int idleTimeoutMs = 5000;
    // An answer the client takes nothing of for this long is abandoned.
    int writeTimeoutMs = 30000;
    // Connections open at once. A new one past it takes the place of the connection that has waited
    // longest for a request (idle, or trickling its headers); when every one is being answered, the
    // new one is closed.
    size_t maxConnections = 2048;
    // However steadily the client takes it, an answer is abandoned after this long.
    int answerTimeoutMs = 120000;
    // Event loops, each on a thread of its own; 0: one per core, at most eight.
    int threads = 0;
};

class Server {
  public:
    // Throws ServeError when the root is no folder or the port cannot be bound.
    explicit Server(ServeOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const;
    // Serves on threads of its own until Stop (or destruction).
    void Start();
    // Serves on the calling thread (and the other loops' threads) until Stop is called from another one.
    void Run();
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The whitelist answer for a device: {"nCanHotupdate":"1"} when listed, "0" otherwise.
std::string WhitelistAnswer(const std::optional<std::string>& whitelistFile, const std::string& deviceId);

}  // namespace zelua::serve
