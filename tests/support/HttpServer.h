#pragma once
// A cpp-httplib server on an ephemeral loopback port, running on its own thread for one test.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace zelua_test {

// The library listens with a backlog of 5: fifty clients connecting at once overflow it, and the kernel
// drops their connects to be retried a second later (several seconds on a loaded machine). Lengthens the
// queue of the socket listening on `port` in this process.
inline void LengthenListenQueue(int port) {
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* e = ::readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        int listening = 0;
        socklen_t len = sizeof listening;
        sockaddr_in addr{};
        socklen_t alen = sizeof addr;
        if (fd <= 2 || ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) == 0 && addr.sin_family == AF_INET &&
            ntohs(addr.sin_port) == port)
            ::listen(fd, SOMAXCONN);
    }
    ::closedir(fds);
}

// Binds `server` to an ephemeral loopback port, serves it on `thread` and waits until it answers; the
// port. Throws when it cannot bind or does not start within ten seconds, so a test fails instead of
// waiting for ever.
inline int ServeOnLoopback(httplib::Server& server, std::thread& thread) {
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("the test server cannot bind a loopback port");
    LengthenListenQueue(port);
    thread = std::thread([&server] { server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            server.stop();
            thread.join();
            throw std::runtime_error("the test server did not start within 10 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

class LoopbackServer {
public:
    // Register handlers on server() before Start().
    LoopbackServer() { server_.set_keep_alive_max_count(1); }
    ~LoopbackServer() { Stop(); }
    httplib::Server& server() { return server_; }
    void Start() { port_ = ServeOnLoopback(server_, thread_); }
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
