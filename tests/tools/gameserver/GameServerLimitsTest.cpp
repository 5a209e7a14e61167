// The reference game server under clients that misbehave: ones that never read, never handshake, declare
// huge lengths, or arrive when descriptors have run out. Each must cost the server a bounded amount and
// never hold up the other sessions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/GameServer.h"
#include "support/Loopback.h"

namespace {

using gameserver_tool::GameServer;
using gameserver_tool::ServerOptions;
using Clock = std::chrono::steady_clock;

class Client {
  public:
    // Connects to 127.0.0.1:port; `fd` is -1 when the socket could not be made.
    explicit Client(uint16_t port, bool connectNow = true) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd >= 0 && connectNow) Connect(port);
    }
    ~Client() {
        if (fd >= 0) ::close(fd);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connect(uint16_t port) { return zelua_test::ConnectToLoopback(fd, port); }
    // Sends what the socket takes within `seconds`; the bytes sent.
    size_t Send(const std::string& bytes, double seconds = 2) {
        size_t sent = 0;
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (sent < bytes.size() && Clock::now() < deadline) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) {
                if (errno == EAGAIN) continue;
                break;
            }
            sent += static_cast<size_t>(n);
        }
        return sent;
    }
    // Reads until `want` bytes came, the peer closed, or the time ran out.
    std::string Read(size_t want, double seconds = 5) {
        std::string out;
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[4096];
        while (out.size() < want && Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - out.size()), 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // True when the server closes the connection within `seconds` (bytes it still sends are skipped).
    bool ClosedWithin(double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[65536];
        while (Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return true;
        }
        return false;
    }

    int fd = -1;
};

std::string Packet(const std::string& payload) {
    uint32_t n = static_cast<uint32_t>(payload.size());
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(n >> (8 * i));
    return out + payload;
}

// A message-protocol package: type byte, 3-byte big-endian length, body.
std::string Package(int type, const std::string& body, size_t declared = std::string::npos) {
    size_t n = declared == std::string::npos ? body.size() : declared;
    std::string out = {static_cast<char>(type), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
    return out + body;
}

// A request with an uncompressed route and a JSON body, echoed by default.
std::string Request(uint32_t id, const std::string& route, const std::string& body) {
    std::string m(1, '\0');  // request, route not compressed
    do {
        uint8_t b = id & 0x7F;
        id >>= 7;
        m.push_back(static_cast<char>(b | (id ? 0x80 : 0)));
    } while (id);
    m.push_back(static_cast<char>(route.size()));
    return Package(4, m + route + body);
}

bool EchoesWithin(Client& c, const std::string& payload, double seconds) {
    std::string framed = Packet(payload);
    if (c.Send(framed) != framed.size()) return false;
    return c.Read(framed.size(), seconds) == framed;
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class GameServerLimits : public ::testing::Test {
  protected:
    void Start(ServerOptions o) {
        server = std::make_unique<GameServer>(R"({"heartbeat": 0})", nullptr, o);
        server->start();
    }
    static ServerOptions Small() {
        ServerOptions o;
        o.threads = 2;
        o.maxQueuedBytes = 256 * 1024;
        o.maxPackageBytes = 128 * 1024;
        o.handshakeSeconds = 0;
        return o;
    }
    std::unique_ptr<GameServer> server;
};

// A client that sends and never reads fills its own queue and is dropped; the others are answered at
// once the whole time.
TEST_F(GameServerLimits, AClientThatNeverReadsIsDroppedAndHoldsNobodyUp) {
    for (bool messages : {false, true}) {
        SCOPED_TRACE(messages ? "message port" : "packet port");
        Start(Small());
        Client hog(messages ? server->messagePort() : server->packetPort());
        Client other(server->packetPort());
        std::string chunk(60 * 1024, 'x');
        std::string unit = messages ? Request(1, "any.echo", "\"" + chunk + "\"") : Packet(chunk);
        std::string burst;
        for (int i = 0; i < 16; ++i) burst += unit;
        auto start = Clock::now();
        bool answered = true;
        while (server->counters().dropped == 0 && Clock::now() - start < std::chrono::seconds(20)) {
            hog.Send(burst, 0.2);
            answered = answered && EchoesWithin(other, "ping", 2);
        }
        EXPECT_EQ(server->counters().dropped, 1) << "the client that does not read was not dropped";
        EXPECT_TRUE(answered) << "another session waited behind the client that does not read";
        EXPECT_TRUE(hog.ClosedWithin(5));
        EXPECT_TRUE(EchoesWithin(other, "still here", 2));
        server->stop();
    }
}

// Declared lengths past the limit end the session before anything is held for them; and the bytes held
// for all clients together are capped, so many half-sent packages cannot pin the server's memory.
TEST_F(GameServerLimits, DeclaredLengthsAndHeldBytesAreCapped) {
    ServerOptions o = Small();
    o.maxBufferedBytes = 210 * 1024;  // two partial packets and a little room
    Start(o);
    {
        Client c(server->packetPort());
        c.Send(std::string("\xff\xff\xff\x7f", 4));
        EXPECT_TRUE(c.ClosedWithin(5)) << "a packet declared at 2 GiB was waited for";
    }
    {
        Client c(server->messagePort());
        c.Send(Package(4, "", 0xFFFFFF));
        EXPECT_TRUE(c.ClosedWithin(5)) << "a package declared at 16 MiB was waited for";
    }
    EXPECT_EQ(server->counters().dropped, 2);

    // Each sends 100 KiB of a 120 KiB packet (under the package limit) and stops: the third passes the
    // total and is dropped, the first two wait for the rest of their packets.
    std::vector<std::unique_ptr<Client>> partial;
    std::string head = Packet(std::string(120 * 1024, 'y')).substr(0, 100 * 1024);
    for (int i = 0; i < 3; ++i) {
        partial.push_back(std::make_unique<Client>(server->packetPort()));
        ASSERT_EQ(partial.back()->Send(head), head.size());
        if (i < 2)
            ASSERT_TRUE(WaitFor([&] { return server->bufferedBytes() == (i + 1) * head.size(); }, 5));
    }
    EXPECT_TRUE(partial[2]->ClosedWithin(5)) << "the server held more than its total";
    EXPECT_EQ(server->counters().dropped, 3);
    EXPECT_FALSE(partial[0]->ClosedWithin(0.2));
    Client fresh(server->packetPort());
    EXPECT_TRUE(EchoesWithin(fresh, "ping", 2));
}

// A connection to the message port that never sends its handshake is closed after the time allowed; one
// that does is kept.
TEST_F(GameServerLimits, AConnectionThatNeverHandshakesIsDropped) {
    ServerOptions o = Small();
    o.handshakeSeconds = 0.3;
    Start(o);
    Client silent(server->messagePort());
    Client polite(server->messagePort());
    polite.Send(Package(1, R"({"sys":{},"user":{}})"));
    EXPECT_EQ(polite.Read(1, 2).size(), 1u) << "no handshake reply";
    EXPECT_TRUE(silent.ClosedWithin(5));
    EXPECT_FALSE(polite.ClosedWithin(0.6));
    EXPECT_EQ(server->counters().dropped, 1);
}

// The packet port's commands are for tests: off unless asked for, and a split write pauses only the
// session that asked for it.
TEST_F(GameServerLimits, TestCommandsAreOffByDefaultAndPauseNobodyElse) {
    Start(Small());
    {
        Client c(server->packetPort());
        EXPECT_TRUE(EchoesWithin(c, "!close", 2)) << "a test command was obeyed without the flag";
    }
    server->stop();

    ServerOptions o = Small();
    o.testCommands = true;
    Start(o);
    Client splitter(server->packetPort());
    Client other(server->packetPort());
    std::string commands;
    for (int i = 0; i < 30; ++i) commands += Packet("!split 2 0100000041");
    splitter.Send(commands);
    auto start = Clock::now();
    EXPECT_TRUE(EchoesWithin(other, "ping", 2));
    // Thirty pauses of 100 ms in a row took the whole server 3 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(splitter.Read(30 * 5, 10).size(), 30u * 5) << "the split writes did not all arrive";
}

// When accepting fails for want of descriptors, the server goes on accepting once they are back.
TEST_F(GameServerLimits, AcceptingGoesOnAfterDescriptorsRunOut) {
    Start(Small());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 6; ++i) clients.push_back(std::make_unique<Client>(0, false));
    int top = -1;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) top = fd;
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(top + 2);  // room for one accepted socket
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (auto& c : clients) ASSERT_TRUE(c->Connect(server->packetPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // accepts fail meanwhile
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    for (size_t i = 0; i < clients.size(); ++i)
        EXPECT_TRUE(EchoesWithin(*clients[i], "hello " + std::to_string(i), 3)) << "client " << i;
}

}  // namespace
