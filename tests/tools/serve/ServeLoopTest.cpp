// The server's connections in-process: requests sent ahead of their answers, and a full server making
// room for a newcomer.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "serve/Serve.h"
#include "support/Files.h"
#include "support/Loopback.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using zelua_test::ConnectLoopback;

// What arrives until the server closes; `closed` tells whether it did within `seconds`.
std::string Read(int fd, double seconds, bool& closed) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string got;
    char buf[65536];
    closed = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

class ServeLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zelua_test::WriteFile(dir_ / "root/AssetBundles/a.txt", "0123456789");
        zelua_test::WriteFile(dir_ / "root/AssetBundles/big.bin", std::string(300 * 1024, 'b'));
    }
    std::unique_ptr<zelua::serve::Server> Start(size_t maxConnections) {
        zelua::serve::ServeOptions o;
        o.root = dir_ / "root";
        o.maxConnections = maxConnections;
        o.threads = 1;
        o.headerTimeoutMs = o.idleTimeoutMs = 30000;
        auto server = std::make_unique<zelua::serve::Server>(o);
        server->Start();
        return server;
    }
    zelua_test::TempDir dir_;
};

TEST_F(ServeLoopTest, RequestsSentAheadOfTheirAnswersAreAnsweredInOrder) {
    auto server = Start(64);
    const int fd = ConnectLoopback(server->port());
    ASSERT_GE(fd, 0);
    // A streamed answer first, so that the next requests wait while it goes out.
    const std::string requests =
        "GET /AssetBundles/big.bin HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /AssetBundles/missing HTTP/1.1\r\nHost: x\r\n\r\n"
        "HEAD /AssetBundles/a.txt HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /AssetBundles/a.txt HTTP/1.1\r\nHost: x\r\nRange: bytes=2-4\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
    bool closed = false;
    const std::string got = Read(fd, 5, closed);
    ::close(fd);
    EXPECT_TRUE(closed) << "the last request asked to close";
    std::vector<std::string> statuses;
    for (size_t at = 0; (at = got.find("HTTP/1.1 ", at)) != std::string::npos; at += 9)
        statuses.push_back(got.substr(at + 9, 3));
    EXPECT_EQ(statuses, (std::vector<std::string>{"200", "404", "200", "206"}));
    EXPECT_NE(got.find(std::string(300 * 1024, 'b')), std::string::npos);
    EXPECT_EQ(got.substr(got.size() - 7), "\r\n\r\n234");
}

TEST_F(ServeLoopTest, AFullServerDropsTheConnectionThatWaitedLongestForItsRequest) {
    auto server = Start(8);
    std::vector<int> waiting;
    for (int i = 0; i < 12; ++i) {
        const int fd = ConnectLoopback(server->port());
        ASSERT_GE(fd, 0);
        ASSERT_GT(::send(fd, "GET /AssetBundles/a.txt HTTP/1.1\r\nX-Slow: ", 42, MSG_NOSIGNAL), 0);
        waiting.push_back(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(2);
    const auto start = std::chrono::steady_clock::now();
    auto res = client.Get("/AssetBundles/a.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "0123456789");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // The first five made room for the next ones and for the fetch; the newest are still waiting.
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(i);
        bool closed = false;
        Read(waiting[i], i < 5 ? 2.0 : 0.1, closed);
        EXPECT_EQ(closed, i < 5);
        ::close(waiting[i]);
    }
}

}  // namespace

namespace {

// A stopped server refuses newcomers and ends the connections it had, as the tests that stop a server to
// play an unreachable one expect.
TEST_F(ServeLoopTest, AStoppedServerRefusesNewConnectionsAndEndsOpenOnes) {
    auto server = Start(64);
    const int port = server->port();
    const int open = ConnectLoopback(port);
    ASSERT_GE(open, 0);
    server->Stop();
    bool closed = false;
    Read(open, 2, closed);
    EXPECT_TRUE(closed) << "a connection of the stopped server stayed open";
    ::close(open);
    const int late = ConnectLoopback(port);
    EXPECT_LT(late, 0) << "a connection to the stopped server was taken";
    if (late >= 0) ::close(late);
}

}  // namespace
