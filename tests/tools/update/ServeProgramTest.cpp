// zelua-serve as a program: what it refuses to serve, ranges against the file's validator, and slow or
// idle connections, over loopback.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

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
using namespace zelua_test;

// True once the server has closed the connection (end of stream or reset) within `seconds`.
bool ClosedByServer(int fd, double seconds) {
    // The deadline is fixed once and the remaining wait is recomputed on each pass, so bytes that
    // keep arriving cannot extend it. With 5 seconds allowed and an answer read after 2, the next
    // poll waits at most about 3.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buf[512];
    for (;;) {
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
        if (ms <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero is an orderly end of stream and a negative result covers a reset. Positive reads
        // are discarded and the loop goes on, since an answer alone does not prove the connection
        // was closed. The descriptor stays open for the caller.
        if (n <= 0) return true;  // whatever answer came first (a 408 or 400), then the close
    }
}

class ServeProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_ / "root";
        WriteFile(dir_ / "secret.txt", "secret");
        WriteFile((root_ / "AssetBundles/a.txt").string(), "0123456789abcdefghij");
        fs::create_symlink("a.txt", root_ / "AssetBundles/alias.txt");
        fs::create_symlink("/etc/passwd", root_ / "AssetBundles/passwd");
        fs::create_symlink(dir_ / "secret.txt", root_ / "AssetBundles/secret.txt");
        fs::create_directory_symlink(dir_.path(), root_ / "AssetBundles/up");
    }
    void StartServer(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {root_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<zelua_test::LiveProcess>(ZELUA_SERVE_PATH, args);
        port_ = zelua_test::ServedPort(*server_, 20);
        ASSERT_NE(port_, 0) << "zelua-serve did not start: " << server_->out() << server_->err();
    }
    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client.Get(path, headers);
    }

    zelua_test::TempDir dir_;
    fs::path root_;
    // Declared after dir_, so it is destroyed before the directory the server reads from.
    std::unique_ptr<zelua_test::LiveProcess> server_;
    int port_ = 0;
};

TEST_F(ServeProgramTest, ServesOnlyRealPathsUnderTheRoot) {
    StartServer();
    struct Case {
        const char* path;
        int status;
    };
    // Links are judged by where they lead: the alias inside the root gives 200, those leaving it
    // 404, as do a directory and a missing file. An encoded NUL or encoded dot-dot segments give
    // 400.
    for (const Case& c : {Case{"/AssetBundles/a.txt", 200}, Case{"/AssetBundles/alias.txt", 200},
                          Case{"/AssetBundles/passwd", 404}, Case{"/AssetBundles/secret.txt", 404},
                          Case{"/AssetBundles/up/secret.txt", 404}, Case{"/AssetBundles/a.txt%00.png", 400},
                          Case{"/AssetBundles/%2e%2e/%2e%2e/secret.txt", 400}, Case{"/AssetBundles", 404},
                          Case{"/AssetBundles/missing.txt", 404}}) {
        SCOPED_TRACE(c.path);
        auto res = Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(res->body, "0123456789abcdefghij");
        } else {
            EXPECT_EQ(res->body.find("root:"), std::string::npos);
            EXPECT_EQ(res->body.find("secret"), std::string::npos);
        }
    }
}

TEST_F(ServeProgramTest, RangesAreAnsweredWhileTheValidatorMatches) {
    StartServer();
    auto full = Get("/AssetBundles/a.txt");
    ASSERT_TRUE(full);
    const std::string etag = full->get_header_value("ETag"), modified = full->get_header_value("Last-Modified");
    ASSERT_FALSE(etag.empty());
    ASSERT_FALSE(modified.empty());
    EXPECT_EQ(full->get_header_value("Accept-Ranges"), "bytes");

    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
        const char* body;
        const char* contentRange;
    };
    // The file has 20 bytes, at offsets 0 to 19. A suffix of 4 starts at 20 - 4 = 16, an end of 99
    // is clamped to 19, and a start of 20 is already past the end. A stale If-Range yields the
    // whole file with 200 instead of a part.
    const Case cases[] = {
        {"first bytes", {{"Range", "bytes=0-3"}}, 206, "0123", "bytes 0-3/20"},
        {"open end", {{"Range", "bytes=15-"}}, 206, "fghij", "bytes 15-19/20"},
        {"suffix", {{"Range", "bytes=-4"}}, 206, "ghij", "bytes 16-19/20"},
        {"end past the file", {{"Range", "bytes=18-99"}}, 206, "ij", "bytes 18-19/20"},
        {"matching ETag", {{"Range", "bytes=10-"}, {"If-Range", etag}}, 206, "abcdefghij", "bytes 10-19/20"},
        {"matching date", {{"Range", "bytes=10-11"}, {"If-Range", modified}}, 206, "ab", "bytes 10-11/20"},
        {"stale ETag", {{"Range", "bytes=10-"}, {"If-Range", "\"0-0\""}}, 200, "0123456789abcdefghij", ""},
        {"stale date", {{"Range", "bytes=10-"}, {"If-Range", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200,
         "0123456789abcdefghij", ""},
        {"start past the end", {{"Range", "bytes=20-"}}, 416, "", "bytes */20"},
        {"reversed", {{"Range", "bytes=5-2"}}, 416, "", ""},
        {"not a range", {{"Range", "bytes=abc"}}, 416, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = Get("/AssetBundles/a.txt", c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        // An empty expectation means the header is not checked, not that it must be absent.
        if (*c.contentRange) EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
        if (c.status == 206) EXPECT_EQ(res->get_header_value("ETag"), etag);
    }

    // A changed file has a new validator: the old one no longer gets a range.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The pause puts time between the two writes, and the length also changes, from 20 to 26
    // bytes. Had the old ETag still matched, the answer would be a 206 starting at "k".
    WriteFile((root_ / "AssetBundles/a.txt").string(), "ABCDEFGHIJklmnopqrstuvwxyz");
    auto res = Get("/AssetBundles/a.txt", {{"Range", "bytes=10-"}, {"If-Range", etag}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "ABCDEFGHIJklmnopqrstuvwxyz");
    EXPECT_NE(res->get_header_value("ETag"), etag);
}

TEST_F(ServeProgramTest, SlowAndIdleConnectionsAreDroppedAndStarveNoOne) {
    StartServer({"--header-timeout", "1", "--idle-timeout", "1"});
    // Many clients that send a request line and then nothing, and one that trickles its headers.
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = ConnectLoopback(port_);
        ASSERT_GE(fd, 0);
        const std::string line = "GET /AssetBundles/a.txt HTTP/1.1\r\n";
        ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
        idle.push_back(fd);
    }
    const int trickle = ConnectLoopback(port_);
    ASSERT_GE(trickle, 0);
    std::atomic<bool> stopTrickle{false};
    std::thread dripper([&] {
        const std::string text = "GET /AssetBundles/a.txt HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        for (size_t i = 0; !stopTrickle; ++i) {
            const char c = i < text.size() ? text[i] : 'a';
            if (::send(trickle, &c, 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // A normal fetch is answered at once, and again.
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto res = Get("/AssetBundles/a.txt");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.9);
    }

    // The trickling client is cut off at the header deadline although it never stops sending.
    EXPECT_TRUE(ClosedByServer(trickle, 5));
    stopTrickle = true;
    dripper.join();
    ::close(trickle);
    int closed = 0;
    for (int fd : idle) {
        closed += ClosedByServer(fd, 5);
        ::close(fd);
    }
    EXPECT_EQ(closed, 300);
    auto res = Get("/AssetBundles/a.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    server_->Signal(SIGTERM);
    EXPECT_EQ(server_->Wait(10), 0) << server_->err();
}

}  // namespace
