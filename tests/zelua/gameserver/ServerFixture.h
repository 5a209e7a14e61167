/*
 * Runs client tests against a game server living in the test process, set up from a JSON config
 * and reached over its message port. A test takes or edits a config, calls StartServer, and then
 * connects to the port that server_ reports. Lines logged by the server collect in serverLog_
 * under a mutex, where ServerLogCount searches them. FramesUntil moves the engine while it waits,
 * whereas WaitUntil leaves it still, which lets a test see what happens without a pump.
 */
#pragma once
// The engine in virtual time (one fixed step per frame) with an in-process reference game server.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameserver/GameServer.h"
#include "support/EngineFixture.h"
#include "zelua/gameserver/GameServerClock.h"

namespace gstest {

using json = nlohmann::ordered_json;

// A schema with nesting, repetition, strings and floats, the same for both directions.
inline json MoveSchema() {
    return json::parse(R"({
      "x": {"option": "required", "type": "float", "tag": 1},
      "name": {"option": "optional", "type": "string", "tag": 2},
      "path": {"option": "repeated", "type": "Point", "tag": 3},
      "__messages": {"Point": {"x": {"option": "required", "type": "sInt32", "tag": 1},
                               "y": {"option": "required", "type": "sInt32", "tag": 2},
                               "__messages": {}, "__tags": {"1": "x", "2": "y"}}},
      "__tags": {"1": "x", "2": "name", "3": "path"}})");
}

inline json BaseConfig() {
    json c = json::parse(R"({
      "heartbeat": 0,
      "answerHeartbeats": true,
      "dict": {"area.move": 7, "chat.push": 8},
      "user": {"motd": "hello"},
      "echoHandshake": true,
      "routes": {
        "chat.send": {"reply": "answer", "body": {"ok": true}, "push": [{"route": "chat.push"}]},
        "gate.kick": {"reply": "kick"},
        "gate.close": {"reply": "close"},
        "gate.twice": {"reply": "echo", "repeat": 2},
        "gate.stray": {"reply": "echo", "strayFirst": true},
        "test.burst": {"reply": "none", "push": [{"route": "chat.push", "count": 12}]}
      }})");
    // A braced list of string-keyed pairs becomes a JSON object, so "server" and "client" each
    // hold one route, area.move. With one schema on both sides, an echoed body keeps the same
    // members in both directions.
    c["protos"] = {{"server", {{"area.move", MoveSchema()}}}, {"client", {{"area.move", MoveSchema()}}}};
    return c;
}

class ServerTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().virtualClock()->set_frameSeconds(0.02);
        Frames(1);  // the engine's first frame has no fixed step
        zelua::gameserver::GameServerClock::Reset();
    }
    void TearDown() override {
        // server_ is null in tests that start no server. It is released here because it is
        // declared before the mutex and the log: left to the destructor, it would outlive both
        // while its callback still refers to them.
        if (server_) server_->stop();
        server_.reset();
        zelua::gameserver::GameServerClock::Reset();
        EngineTest::TearDown();
    }

    // The tests read the server's per-package log and use the packet port's test commands.
    static gameserver_tool::ServerOptions TestOptions() {
        gameserver_tool::ServerOptions o;
        o.logPackets = true;
        o.testCommands = true;
        o.threads = 2;
        return o;
    }
    // A second call replaces the server, but serverLog_ keeps the old lines, so counts add up over
    // the servers of one test.
    void StartServer(const json& config, gameserver_tool::ServerOptions options = TestOptions()) {
        server_ =
            std::make_unique<gameserver_tool::GameServer>(
                config.dump(),
                [this](const std::string& line) {
                    std::lock_guard g(serverLogLock_);
                    serverLog_.push_back(line);
                },
                options);
        server_->start();
    }
    int ServerLogCount(const std::string& fragment) {
        std::lock_guard g(serverLogLock_);
        int n = 0;
        // Counts lines, not occurrences, and matches substrings: "id=2" would also count a line
        // holding "id=20".
        for (auto& l : serverLog_) n += l.find(fragment) != std::string::npos;
        return n;
    }

    // Frames (with a little real time for the sockets) until `done`; false at the deadline.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 5) {
        // The deadline is in real time, because the sockets do not follow the virtual clock. The
        // condition is tested first, so one that already holds runs no frame.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Real time only, no frames.
    static bool WaitUntil(const std::function<bool()>& done, double seconds = 5) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<gameserver_tool::GameServer> server_;
    std::mutex serverLogLock_;
    std::vector<std::string> serverLog_;
};

}  // namespace gstest
