// zelua-serve under hostile clients on loopback: many clients that trickle their headers or never read
// their answers must not hold up a normal fetch, an answer has an overall time limit, and a request's
// head is capped in size and header count.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/Files.h"
#include "support/LiveProcess.h"
#include "support/Loopback.h"
#include "support/ServedPort.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zelua_test::ConnectLoopback;
using zelua_test::SendAll;

// What the server sends until it closes, or until `seconds` pass.
std::string ReadUntilClosed(int fd, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::string got;
    char buf[4096];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

class ServeAbuseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_ / "root";
        zelua_test::WriteFile((root_ / "AssetBundles/small.bin").string(), std::string(1024, 's'));
        zelua_test::WriteFile((root_ / "AssetBundles/large.bin").string(), std::string(1 << 20, 'L'));
    }
    void TearDown() override {
        for (int fd : clients_) ::close(fd);
    }
    void StartServer(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {root_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<zelua_test::LiveProcess>(ZELUA_SERVE_PATH, args);
        port_ = zelua_test::ServedPort(*server_, 20);
        ASSERT_NE(port_, 0) << "zelua-serve did not start: " << server_->out() << server_->err();
    }
    // A normal fetch of the small file, which must be answered well within `limit` seconds.
    void ExpectPromptFetch(double limit) {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(3);
        client.set_read_timeout(3);
        const auto start = Clock::now();
        auto res = client.Get("/AssetBundles/small.bin");
        const double took = SecondsSince(start);
        ASSERT_TRUE(res) << "no answer after " << took << " s";
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body.size(), 1024u);
        EXPECT_LT(took, limit) << "a normal fetch took " << took << " s";
    }

    zelua_test::TempDir dir_;
    fs::path root_;
    std::unique_ptr<zelua_test::LiveProcess> server_;
    int port_ = 0;
    std::vector<int> clients_;
};

TEST_F(ServeAbuseTest, ClientsTricklingTheirHeadersDoNotDelayANormalFetch) {
    // Time limits far beyond the test, so that none of the tricklers is cut off while it runs.
    StartServer({"--header-timeout", "30", "--idle-timeout", "30"});
    for (int i = 0; i < 700; ++i) {
        const int fd = ConnectLoopback(port_);
        ASSERT_GE(fd, 0) << "connection " << i;
        clients_.push_back(fd);
        ASSERT_TRUE(SendAll(fd, "GET /AssetBundles/small.bin HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    }
    std::atomic<bool> stop{false};
    std::thread dripper([&] {
        while (!stop) {
            for (int fd : clients_) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) ExpectPromptFetch(1.0);
    stop = true;
    dripper.join();
}

TEST_F(ServeAbuseTest, ClientsThatNeverReadTheirAnswersDoNotDelayANormalFetch) {
    StartServer({});
    for (int i = 0; i < 600; ++i) {
        const int fd = ConnectLoopback(port_, 4096);
        ASSERT_GE(fd, 0) << "connection " << i;
        clients_.push_back(fd);
        ASSERT_TRUE(SendAll(fd, "GET /AssetBundles/large.bin HTTP/1.1\r\nHost: x\r\n\r\n"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) ExpectPromptFetch(1.0);
}

TEST_F(ServeAbuseTest, AnAnswerTakenTooSlowlyIsCutOffAtTheAnswerTimeout) {
    StartServer({"--answer-timeout", "1"});
    const int fd = ConnectLoopback(port_, 4096);
    ASSERT_GE(fd, 0);
    clients_.push_back(fd);
    ASSERT_TRUE(SendAll(fd, "GET /AssetBundles/large.bin HTTP/1.1\r\nHost: x\r\n\r\n"));
    // 20 KiB/s: steady enough never to stall the server's writes, far too slow to take 1 MiB in time.
    const auto start = Clock::now();
    size_t got = 0;
    bool closed = false;
    char buf[1024];
    while (!closed && SecondsSince(start) < 6) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) closed = true;
        if (n > 0) got += static_cast<size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(closed) << "still open after " << SecondsSince(start) << " s, " << got << " bytes taken";
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_LT(got, size_t{1} << 20);
    ExpectPromptFetch(1.0);
}

// Blank lines before a request are allowed, but they count against the head's time like any byte.
TEST_F(ServeAbuseTest, LineBreaksTrickledBeforeARequestAreCutOffAtTheHeaderTimeout) {
    StartServer({"--header-timeout", "1", "--idle-timeout", "5"});
    const int fd = ConnectLoopback(port_);
    ASSERT_GE(fd, 0);
    clients_.push_back(fd);
    const auto start = Clock::now();
    bool closed = false;
    while (!closed && SecondsSince(start) < 4) {
        pollfd p{fd, POLLIN, 0};
        // Anything the server sends here is its time-out answer or its close.
        closed = ::send(fd, "\r\n", 2, MSG_NOSIGNAL) != 2 || ::poll(&p, 1, 200) > 0;
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(SecondsSince(start), 2.5);
}

// Requests sent far ahead of their answers are answered one after the other, however many there are.
TEST_F(ServeAbuseTest, ThousandsOfRequestsSentAheadAreAllAnswered) {
    StartServer({});
    const int fd = ConnectLoopback(port_);
    ASSERT_GE(fd, 0);
    clients_.push_back(fd);
    const int count = 20000;
    std::thread reader;
    std::string got;
    reader = std::thread([&] { got = ReadUntilClosed(fd, 20); });
    std::string requests;
    for (int i = 0; i < count; ++i) requests += "GET /AssetBundles/missing HTTP/1.1\r\n\r\n";
    requests += "GET /AssetBundles/small.bin HTTP/1.1\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(SendAll(fd, requests));
    reader.join();
    size_t answers = 0;
    for (size_t at = 0; (at = got.find("HTTP/1.1 404 ", at)) != std::string::npos; ++at) ++answers;
    EXPECT_EQ(answers, static_cast<size_t>(count));
    EXPECT_EQ(got.substr(got.size() - 1024), std::string(1024, 's'));
    ExpectPromptFetch(1.0);
}

// The limits on slow clients leave alone one that is slow but steady: the end of its answer, already
// handed to the kernel, takes it longer than the idle time.
TEST_F(ServeAbuseTest, ASlowButSteadyClientGetsItsWholeAnswer) {
    StartServer({"--idle-timeout", "1"});
    const int fd = ConnectLoopback(port_, 4096);
    ASSERT_GE(fd, 0);
    clients_.push_back(fd);
    ASSERT_TRUE(SendAll(fd, "GET /AssetBundles/large.bin HTTP/1.1\r\nHost: x\r\n\r\n"));
    const auto start = Clock::now();
    std::string head;
    size_t body = 0;
    char buf[4096];
    while (body < (size_t{1} << 20) && SecondsSince(start) < 8) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) break;
        if (n > 0 && head.find("\r\n\r\n") == std::string::npos) {
            head.append(buf, static_cast<size_t>(n));
            const size_t end = head.find("\r\n\r\n");
            if (end != std::string::npos) body = head.size() - end - 4;
        } else if (n > 0) {
            body += static_cast<size_t>(n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // at most 400 KiB/s
    }
    EXPECT_GE(SecondsSince(start), 2.0) << "the client was meant to be slower than the idle time";
    EXPECT_EQ(body, size_t{1} << 20) << "cut off after " << SecondsSince(start) << " s";
}

TEST_F(ServeAbuseTest, RequestHeadsAreCappedInSizeAndHeaderCount) {
    StartServer({});
    auto headers = [](int count, size_t valueBytes) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "X-H" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
        return text;
    };
    const std::string get = "GET /AssetBundles/small.bin HTTP/1.1\r\nConnection: close\r\n";
    struct Case {
        const char* name;
        std::string head;
        const char* status;
    };
    const Case cases[] = {
        {"sixty ordinary headers", get + headers(60, 100) + "\r\n", " 200 "},
        {"a hundred and one headers", get + headers(100, 1) + "\r\n", " 431 "},
        {"one header larger than a head", get + headers(1, 20000) + "\r\n", " 431 "},
        {"a request line larger than a head", "GET /" + std::string(20000, 'p') + " HTTP/1.1\r\n\r\n", " 414 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = ConnectLoopback(port_);
        ASSERT_GE(fd, 0);
        clients_.push_back(fd);
        ASSERT_TRUE(SendAll(fd, c.head));
        const std::string answer = ReadUntilClosed(fd, 2).substr(0, 64);
        EXPECT_EQ(answer.rfind("HTTP/1.1", 0), 0u) << answer;
        EXPECT_NE(answer.find(c.status), std::string::npos) << answer;
    }

    // Header lines sent without end are refused long before they could pile up in the server.
    const int fd = ConnectLoopback(port_, 16384);
    ASSERT_GE(fd, 0);
    clients_.push_back(fd);
    ASSERT_TRUE(SendAll(fd, "GET /AssetBundles/small.bin HTTP/1.1\r\n"));
    std::string lines;
    while (lines.size() < 64 * 1024) lines += "X-Flood: aaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    const size_t limit = 16u << 20;
    size_t sent = 0;
    bool refused = false;
    const auto start = Clock::now();
    while (!refused && sent < limit && SecondsSince(start) < 5) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        refused = n < 0 && errno != EAGAIN;
        if (n > 0) sent += static_cast<size_t>(n);
    }
    EXPECT_TRUE(refused) << "the server took " << sent << " bytes of headers in " << SecondsSince(start) << " s";
    EXPECT_LT(sent, size_t{4} << 20);
    ExpectPromptFetch(1.0);
}

}  // namespace
