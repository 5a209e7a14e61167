// A load trial for the reference game server: many sessions, each handshaking, then sending requests at
// a fixed rate and a notify that the server answers with a push, every session's requests timed from
// send to answer. The same program is the baseline: a one-thread TCP echo server fed the same packages
// (an echoed request counts as its answer). load.sh runs both and prints the ratios.
//   zelua_gameserver_load echo PORT_FILE
//   zelua_gameserver_load load PORT SESSIONS RATE SECONDS PUSH_EVERY SERVER_PID
//   zelua_gameserver_load hostile PORT PACKET_PORT SERVER_PID HANDSHAKE_SECONDS
#include <asio.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

void RaiseDescriptorLimit() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

// ---- the baseline: one thread echoing every byte back ----
struct EchoSession : std::enable_shared_from_this<EchoSession> {
    explicit EchoSession(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    std::array<char, 4096> buf{};
    void read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buf), [this, self](std::error_code ec, size_t n) {
            if (ec) return;
            asio::async_write(socket, asio::buffer(buf.data(), n), [this, self](std::error_code e, size_t) {
                if (!e) read();
            });
        });
    }
};

int Echo(const char* portFile) {
    RaiseDescriptorLimit();
    asio::io_context io(1);
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    acceptor.listen(asio::socket_base::max_listen_connections);
    std::ofstream(portFile) << acceptor.local_endpoint().port() << "\n";
    std::function<void()> accept = [&] {
        acceptor.async_accept([&](std::error_code ec, tcp::socket s) {
            if (!ec) {
                s.set_option(tcp::no_delay(true), ec);
                std::make_shared<EchoSession>(std::move(s))->read();
            }
            accept();
        });
    };
    accept();
    io.run();
    return 0;
}

// ---- the load ----
std::string Package(int type, const std::string& body) {
    size_t n = body.size();
    std::string out = {static_cast<char>(type), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
    return out + body;
}

std::string Message(int kind, uint32_t id, const std::string& route, const std::string& body) {
    std::string m(1, static_cast<char>(kind << 1));
    if (kind == 0) {
        do {
            uint8_t b = id & 0x7F;
            id >>= 7;
            m.push_back(static_cast<char>(b | (id ? 0x80 : 0)));
        } while (id);
    }
    m.push_back(static_cast<char>(route.size()));
    return Package(4, m + route + body);
}

struct Stats {
    std::vector<uint32_t> micros;  // one per answered request
    uint64_t sent = 0, pushes = 0;
};

struct Worker;

struct LoadSession : std::enable_shared_from_this<LoadSession> {
    LoadSession(Worker& w, asio::io_context& io) : worker(w), socket(io) {}
    Worker& worker;
    tcp::socket socket;
    std::array<uint8_t, 4096> buf{};
    std::string in;
    std::string pending, flying;
    std::deque<Clock::time_point> waiting;  // send times of requests not yet answered
    bool ready = false, failed = false;
    uint32_t nextId = 1;
    Clock::time_point nextRequest, nextPush;

    void send(std::string bytes) {
        pending += bytes;
        if (flying.empty()) flush();
    }
    void flush() {
        if (pending.empty()) return;
        flying.swap(pending);
        auto self = shared_from_this();
        asio::async_write(socket, asio::buffer(flying), [this, self](std::error_code ec, size_t) {
            flying.clear();
            if (ec) {
                failed = true;
                return;
            }
            flush();
        });
    }
    void read();
    void onPackage(uint8_t type, const std::string& body);
};

struct Worker {
    asio::io_context io{1};
    std::vector<std::shared_ptr<LoadSession>> sessions;
    Stats stats;
    std::atomic<int> ready{0}, failed{0};
    bool sending = false;
    double period = 0.25, pushEvery = 5;
    std::thread thread;
};

void LoadSession::read() {
    auto self = shared_from_this();
    socket.async_read_some(asio::buffer(buf), [this, self](std::error_code ec, size_t n) {
        if (ec) {
            if (!failed) ++worker.failed;
            failed = true;
            return;
        }
        in.append(reinterpret_cast<const char*>(buf.data()), n);
        size_t at = 0;
        while (in.size() - at >= 4) {
            size_t len = (uint8_t(in[at + 1]) << 16) | (uint8_t(in[at + 2]) << 8) | uint8_t(in[at + 3]);
            if (in.size() - at < 4 + len) break;
            onPackage(static_cast<uint8_t>(in[at]), in.substr(at + 4, len));
            at += 4 + len;
        }
        in.erase(0, at);
        read();
    });
}

void LoadSession::onPackage(uint8_t type, const std::string& body) {
    if (type == 1 && !ready) {  // the handshake reply (or its echo)
        ready = true;
        ++worker.ready;
        send(Package(2, ""));
        return;
    }
    if (type != 4 || body.empty()) return;
    int kind = (uint8_t(body[0]) >> 1) & 7;
    if (kind == 3) {
        ++worker.stats.pushes;
    } else if ((kind == 2 || kind == 0) && !waiting.empty()) {  // a response, or the echo of a request
        worker.stats.micros.push_back(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - waiting.front()).count()));
        waiting.pop_front();
    }
}

long RssKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> f;
    size_t at = close + 2;
    while (at < text.size()) {
        size_t sp = text.find(' ', at);
        f.push_back(text.substr(at, sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return f.size() > 12 ? (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / sysconf(_SC_CLK_TCK) : 0;
}

int Load(int port, int sessions, double rate, double seconds, double pushEvery, int serverPid) {
    RaiseDescriptorLimit();
    unsigned threads = std::clamp(std::thread::hardware_concurrency() / 3, 2u, 6u);
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned i = 0; i < threads; ++i) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->period = 1.0 / rate;
        workers.back()->pushEvery = pushEvery;
    }
    long rssBefore = RssKiB(serverPid);
    tcp::endpoint target(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    const std::string handshake = Package(1, R"({"sys":{"type":"load-trial","version":"1.0.0"},"user":{}})");

    // Connect in batches so the listen queue is never the limit being measured.
    std::vector<std::shared_ptr<LoadSession>> all;
    for (int i = 0; i < sessions; ++i) {
        Worker& w = *workers[i % threads];
        auto s = std::make_shared<LoadSession>(w, w.io);
        std::error_code ec;
        s->socket.connect(target, ec);
        if (ec) {
            std::fprintf(stderr, "connect %d failed: %s\n", i, ec.message().c_str());
            return 1;
        }
        s->socket.set_option(tcp::no_delay(true), ec);
        w.sessions.push_back(s);
        all.push_back(s);
    }
    for (auto& w : workers) {
        Worker* wp = w.get();
        asio::post(w->io, [wp, handshake] {
            for (auto& s : wp->sessions) {
                s->read();
                s->send(handshake);
            }
        });
    }
    std::atomic<bool> stop{false};
    for (auto& w : workers) {
        Worker* wp = w.get();
        wp->thread = std::thread([wp, &stop] {
            // A tick sends whatever is due; the sessions' phases are spread over one period.
            asio::steady_timer tick(wp->io);
            std::function<void()> step = [&] {
                tick.expires_after(std::chrono::milliseconds(2));
                tick.async_wait([&](std::error_code ec) {
                    if (ec || stop) return;
                    auto now = Clock::now();
                    if (wp->sending) {
                        for (auto& s : wp->sessions) {
                            if (s->failed || !s->ready) continue;
                            std::string out;
                            while (s->nextRequest <= now) {
                                out += Message(0, s->nextId++, "bench.echo", R"({"x":12,"name":"load trial"})");
                                s->waiting.push_back(now);
                                ++wp->stats.sent;
                                s->nextRequest += std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(wp->period));
                            }
                            if (s->nextPush <= now) {
                                out += Message(1, 0, "bench.ping", R"({"ping":1})");
                                s->nextPush += std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(wp->pushEvery));
                            }
                            if (!out.empty()) s->send(std::move(out));
                        }
                    }
                    step();
                });
            };
            step();
            wp->io.run();
        });
    }
    auto deadline = Clock::now() + std::chrono::seconds(60);
    auto readyCount = [&] {
        int n = 0;
        for (auto& w : workers) n += w->ready;
        return n;
    };
    auto failedCount = [&] {
        int n = 0;
        for (auto& w : workers) n += w->failed;
        return n;
    };
    while (readyCount() < sessions && failedCount() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (readyCount() < sessions) {
        std::fprintf(stderr, "only %d of %d sessions handshook (%d closed)\n", readyCount(), sessions, failedCount());
        stop = true;
        for (auto& w : workers) w->io.stop();
        for (auto& w : workers) w->thread.join();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long rssIdle = RssKiB(serverPid);

    // Start sending: each session's first request at a random point of the first period.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> phase(0, 1);
    auto begin = Clock::now();
    for (auto& w : workers) {
        Worker* wp = w.get();
        std::vector<double> phases;
        for (size_t i = 0; i < wp->sessions.size(); ++i) phases.push_back(phase(rng));
        asio::post(wp->io, [wp, phases, begin] {
            for (size_t i = 0; i < wp->sessions.size(); ++i) {
                auto& s = wp->sessions[i];
                s->nextRequest = begin + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(phases[i] * wp->period));
                s->nextPush = begin + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(phases[i] * wp->pushEvery));
            }
            wp->sending = true;
        });
    }
    double cpuBefore = CpuSeconds(serverPid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double cpuAfter = CpuSeconds(serverPid);
    long rssLoaded = RssKiB(serverPid);
    for (auto& w : workers) {
        Worker* wp = w.get();
        asio::post(wp->io, [wp] { wp->sending = false; });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // answers still on their way
    stop = true;
    for (auto& w : workers) w->io.stop();
    for (auto& w : workers) w->thread.join();

    std::vector<uint32_t> micros;
    uint64_t sent = 0, pushes = 0;
    for (auto& w : workers) {
        micros.insert(micros.end(), w->stats.micros.begin(), w->stats.micros.end());
        sent += w->stats.sent;
        pushes += w->stats.pushes;
    }
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double p) {
        return micros.empty() ? 0.0 : micros[std::min(micros.size() - 1, size_t(p * micros.size()))] / 1000.0;
    };
    // One line for load.sh: sent answered req/s p50 p99 max cpu-cores rss-before rss-idle rss-loaded pushes
    std::printf("%llu %zu %.0f %.3f %.3f %.3f %.2f %ld %ld %ld %llu\n", static_cast<unsigned long long>(sent),
                micros.size(), micros.size() / seconds, pct(0.5), pct(0.99), micros.empty() ? 0.0 : micros.back() / 1000.0,
                (cpuAfter - cpuBefore) / seconds, rssBefore, rssIdle, rssLoaded, static_cast<unsigned long long>(pushes));
    return 0;
}

// The server's memory while clients misbehave: one that sends requests and never reads; many that
// declare large packages and send only part of them; many that connect and never handshake. Prints one
// line per case: name, server RSS before, at its peak during the case, and after it (KiB).
int Hostile(int port, int packetPort, int serverPid, double handshakeSeconds) {
    RaiseDescriptorLimit();
    asio::io_context io(1);
    tcp::endpoint messages(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    tcp::endpoint packets(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(packetPort));
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    auto report = [&](const char* name, long before, long peak) {
        settle();
        std::printf("%s %ld %ld %ld\n", name, before, peak, RssKiB(serverPid));
        std::fflush(stdout);
    };
    const std::string handshake = Package(1, R"({"sys":{"type":"load-trial"},"user":{}})");
    {
        long before = RssKiB(serverPid), peak = before;
        tcp::socket s(io);
        s.connect(messages);
        s.non_blocking(true);
        std::string burst = handshake;
        for (int i = 0; i < 64; ++i)
            burst += Message(0, static_cast<uint32_t>(i + 1), "bench.echo", "\"" + std::string(16000, 'x') + "\"");
        auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            std::error_code ec;
            s.write_some(asio::buffer(burst), ec);
            if (ec && ec != asio::error::would_block) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            peak = std::max(peak, RssKiB(serverPid));
        }
        report("never-reads", before, peak);
    }
    {
        long before = RssKiB(serverPid), peak = before;
        std::vector<std::unique_ptr<tcp::socket>> held;
        std::string part = Package(4, std::string(256 * 1024, 'y'));
        part[1] = '\x0f';  // declares 1 MiB, sends a quarter of it
        part[2] = part[3] = '\0';
        for (int i = 0; i < 2000; ++i) {
            auto s = std::make_unique<tcp::socket>(io);
            std::error_code ec;
            s->connect(messages, ec);
            if (ec) break;
            asio::write(*s, asio::buffer(handshake + part), ec);
            held.push_back(std::move(s));
            if (i % 100 == 0) peak = std::max(peak, RssKiB(serverPid));
        }
        settle();
        peak = std::max(peak, RssKiB(serverPid));
        held.clear();
        report("partial-packages", before, peak);
    }
    {
        long before = RssKiB(serverPid), peak = before;
        std::vector<std::unique_ptr<tcp::socket>> held;
        for (int i = 0; i < 5000; ++i) {
            auto s = std::make_unique<tcp::socket>(io);
            std::error_code ec;
            s->connect(i % 2 ? messages : packets, ec);
            if (ec) break;
            held.push_back(std::move(s));
        }
        settle();
        peak = std::max(peak, RssKiB(serverPid));
        // The message-port half is dropped once the handshake time is over.
        std::this_thread::sleep_for(std::chrono::duration<double>(handshakeSeconds + 0.5));
        size_t closed = 0;
        for (size_t i = 1; i < held.size(); i += 2) {
            held[i]->non_blocking(true);
            char c;
            std::error_code ec;
            held[i]->read_some(asio::buffer(&c, 1), ec);
            if (ec == asio::error::eof || ec == asio::error::connection_reset) ++closed;
        }
        std::printf("no-handshake-closed %zu of %zu\n", closed, held.size() / 2);
        held.clear();
        report("idle-connections", before, peak);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "hostile")
        return Hostile(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]));
    if (argc == 3 && std::string(argv[1]) == "echo") return Echo(argv[2]);
    if (argc == 8 && std::string(argv[1]) == "load")
        return Load(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), std::atof(argv[5]),
                    std::atof(argv[6]), std::atoi(argv[7]));
    std::fprintf(stderr,
                 "usage: zelua_gameserver_load echo PORT_FILE\n"
                 "       zelua_gameserver_load load PORT SESSIONS RATE SECONDS PUSH_EVERY SERVER_PID\n"
                 "       zelua_gameserver_load hostile PORT PACKET_PORT SERVER_PID HANDSHAKE_SECONDS\n");
    return 2;
}
