#pragma once
// A cpp-httplib server on an ephemeral loopback port, running on its own thread for one test.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace zelua_test {

class LoopbackServer {
public:
    // Register handlers on server() before Start().
    LoopbackServer() { server_.set_keep_alive_max_count(1); }
    ~LoopbackServer() { Stop(); }
    httplib::Server& server() { return server_; }
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace zelua_test
