// zelua_serve_abuse PORT PID MODE COUNT SECONDS
//   A normal fetch's latency against the idle server on 127.0.0.1:PORT, then the same fetches while
//   COUNT hostile clients of one MODE are at it (bounded by SECONDS), and the server's (PID) resident
//   memory before, during and after. MODE is one of
//     trickle   each client sends a request line and then one header byte every 200 ms
//     slowread  each client asks for /AssetBundles/large.bin and never reads
//     flood     each client sends header lines without end, as fast as the server takes them
//   Prints one line: MODE COUNT idle_p50_ms abuse_p50_ms abuse_max_ms failed rss_before_kb
//   rss_during_kb rss_after_kb flood_mb
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

using zelua_test::SendAll;

// One fetch of the small file on a connection of its own; its milliseconds, or -1 when it failed.
double NormalFetch(int port) {
    const auto start = Clock::now();
    const int fd = zelua_test::ConnectLoopback(port, 0, 20);
    if (fd < 0) return -1;
    std::string answer;
    if (SendAll(fd, "GET /AssetBundles/small.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.size() > 1024 ? ms : -1;
}

struct Fetches {
    double p50 = -1, max = -1;
    int failed = 0;
};

// Up to `count` fetches, one after the other, none started after `until`.
Fetches Measure(int port, int count, Clock::time_point until) {
    std::vector<double> ok;
    Fetches f;
    for (int i = 0; i < count && Clock::now() < until; ++i) {
        const double ms = NormalFetch(port);
        if (ms < 0) ++f.failed;
        else ok.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ok.empty()) {
        std::sort(ok.begin(), ok.end());
        f.p50 = ok[ok.size() / 2];
        f.max = ok.back();
    }
    return f;
}

long RssKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: zelua_serve_abuse PORT PID trickle|slowread|flood COUNT SECONDS\n");
        return 2;
    }
    const int port = std::stoi(argv[1]), pid = std::stoi(argv[2]);
    const std::string mode = argv[3];
    const int count = std::stoi(argv[4]);
    const double seconds = std::stod(argv[5]);
    if (mode != "trickle" && mode != "slowread" && mode != "flood") return 2;

    const Fetches idle = Measure(port, 20, Clock::now() + std::chrono::seconds(10));
    const long rssBefore = RssKb(pid);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));

    std::vector<int> clients;
    for (int i = 0; i < count; ++i) {
        const int fd = zelua_test::ConnectLoopback(port, mode == "trickle" ? 0 : 16384, 5);
        if (fd < 0) break;
        clients.push_back(fd);
        if (mode == "trickle") SendAll(fd, "GET /AssetBundles/small.bin HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        if (mode == "slowread") SendAll(fd, "GET /AssetBundles/large.bin HTTP/1.1\r\nHost: x\r\n\r\n");
        if (mode == "flood") SendAll(fd, "GET /AssetBundles/small.bin HTTP/1.1\r\nHost: x\r\n");
    }
    std::atomic<bool> stop{false};
    std::atomic<unsigned long long> flooded{0};
    std::thread abuser([&] {
        std::string lines;
        while (lines.size() < 64 * 1024) lines += "X-Flood: aaaaaaaaaaaaaaaaaaaaaaaa\r\n";
        std::vector<bool> open(clients.size(), true);
        while (!stop && Clock::now() < end) {
            if (mode == "trickle") {
                for (int fd : clients) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            } else if (mode == "flood") {
                bool any = false;
                for (size_t i = 0; i < clients.size(); ++i) {
                    if (!open[i]) continue;
                    const ssize_t n = ::send(clients[i], lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n > 0) flooded += static_cast<unsigned long long>(n);
                    if (n < 0 && errno != EAGAIN) open[i] = false;
                    any = any || open[i];
                }
                if (!any) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Fetches during = Measure(port, 20, end);
    const long rssDuring = RssKb(pid);
    stop = true;
    abuser.join();
    for (int fd : clients) ::close(fd);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long rssAfter = RssKb(pid);
    std::printf("%s %zu %.3f %.3f %.3f %d %ld %ld %ld %.1f\n", mode.c_str(), clients.size(), idle.p50, during.p50,
                during.max, during.failed + idle.failed, rssBefore, rssDuring, rssAfter,
                static_cast<double>(flooded.load()) / 1e6);
    return 0;
}
