/*
 * Runs web requests against a real HTTP server on the loopback interface and against local files,
 * and checks results, errors, progress and timing. The fixture starts the server on its own thread
 * and makes one WebService current; requests sent by a test go to that service. Outcomes normally
 * become visible only when the test thread calls DeliverCompletions, so tests pump it through
 * RunFrames or WaitDone before reading a result. The last part streams bodies through a filter
 * into files. Teardown has to release waiting handlers and the service before it stops the server.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "support/Files.h"
#include "support/HttpServer.h"
#include "vanto/crypto/Crypto.h"
#include "vanto/web/FileReceiver.h"
#include "vanto/web/WebFetch.h"
#include "vanto/web/WebRequest.h"
#include "vanto/web/WebService.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vanto::WebRequest;
using vanto::WebRequestResult;
using vanto::WebService;

namespace {

using Clock = std::chrono::steady_clock;

// The 1 MiB body goes out in 16 pieces of 64 KiB. With a pause of 15 ms before each piece, /large
// takes at least 240 ms, long enough to be observed or interrupted halfway.
constexpr size_t kLargeSize = 1 << 20;
constexpr size_t kLargeChunk = 64 << 10;

// The pattern repeats every 251 bytes, which does not divide the 64 KiB piece size, so a swapped
// or repeated piece changes the bytes. For example, byte 0 is 0 while byte 65536, the first of the
// second piece, is 175.
uint8_t LargeByte(size_t i) {
    return uint8_t((i * 7) % 251);
}

// A loopback port with nothing listening on it.
int ClosedPort() {
    // The port field stays zero, so bind lets the system choose a free port. getsockname then
    // reads back which one it was, and closing the socket leaves nobody listening there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order, while callers need the host's order to print it
    // into a URL.
    return ntohs(addr.sin_port);
}

// Holds the server, its listener thread and the service under test. The handlers run on server
// threads, so the test thread shares only the atomic stopping_ with them while they run.
class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A handler occupies a pool thread while it sleeps or waits, so the pool is larger than
        // the 50 requests that one test sends at once.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // An idle kept-alive connection also holds a pool thread, so it is given up after one
        // second.
        server_.set_keep_alive_timeout(1);
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", "GET");
            // Sends the received header back in the answer, which lets a test check what really
            // went over the wire.
            res.set_header("X-Seen", req.get_header_value("X-Test"));
            res.set_content("hello", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", "POST");
            res.set_header("X-Seen", req.get_header_value("X-Test"));
            res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "text/plain");
        });
        server_.Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
            // The client's port identifies its connection: two answers with the same number came
            // over the same one.
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The route matches digits only, so stoi gets a number.
            res.status = std::stoi(req.matches[1]);
            // A 204 has no body by definition: one sent anyway stays on the connection and spoils the
            // next answer read from it.
            if (res.status != 204) res.set_content("body of " + std::string(req.matches[1]), "text/plain");
        });
        server_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The short delay makes the many requests of the concurrency test overlap.
            std::this_thread::sleep_for(20ms);
            res.set_content(req.matches[1], "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits in 10 ms steps rather than one long sleep, so that setting stopping_ in
            // TearDown frees the handler almost at once. Tests that use /slow keep their limits
            // below these 5 seconds, so an ordinary late answer cannot pass for a timeout or an
            // abort.
            auto until = Clock::now() + 5s;
            while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(20 * 1024, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(50ms);
                                         // Each 1024-byte piece is filled with its own letter:
                                         // offsets 0 to 19456 give 'a' to 't', 20 pieces in all.
                                         std::string piece(1024, char('a' + offset / 1024));
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        server_.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kLargeSize, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The provider is called again with a growing offset
                                         // until the whole size is sent. The length passed in is
                                         // what may still be written, so the smaller value keeps
                                         // the last piece within the body.
                                         size_t n = std::min(length, kLargeChunk);
                                         std::vector<char> chunk(n);
                                         for (size_t i = 0; i < n; ++i)
                                             chunk[i] = char(LargeByte(offset + i));
                                         std::this_thread::sleep_for(15ms);
                                         return sink.write(chunk.data(), n);
                                     });
        });
        // Binding happens on the test thread, so port_ is set before a URL is built from it. Only
        // the accept loop moves to the listener thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        zelua_test::LengthenListenQueue(port_);
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        service_.emplace();
        // A request is not told which service to use; sending it picks up the current one.
        WebService::SetCurrent(&*service_);
    }

    void TearDown() override {
        // Comes first so that handlers waiting in /slow return. Otherwise stopping the server
        // could take as long as their full 5 seconds.
        stopping_ = true;
        service_.reset();  // closes kept-alive connections so the server can stop promptly
        server_.stop();
        // The thread has to be joined before the fixture is destroyed, because destroying a
        // joinable std::thread ends the process.
        listener_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Frames: one delivery per iteration with a short sleep, until `done` holds or the deadline passes.
    template <typename Pred>
    bool RunFrames(Pred done, std::chrono::milliseconds limit = 5000ms) {
        // The predicate is tested after each delivery and before the deadline, so at least one
        // delivery happens and a result that arrives in the last round still counts. With a
        // predicate that stays false, this simply pumps deliveries for the given time.
        auto deadline = Clock::now() + limit;
        for (;;) {
            service_->DeliverCompletions();
            if (done()) return true;
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    bool WaitDone(const std::shared_ptr<WebRequest>& r, std::chrono::milliseconds limit = 5000ms) {
        return RunFrames([&] { return r->IsDone(); }, limit);
    }

    httplib::Server server_;
    std::thread listener_;
    // Written by the test thread and polled by handlers on server threads, hence atomic.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    // An optional, so that the service can be created after the server is up and destroyed before
    // the server stops.
    std::optional<WebService> service_;
};

TEST_F(WebRequestTest, GetAndPostSendHeadersAndBodies) {
    auto get = WebRequest::Get(Url("/echo"));
    get->SetRequestHeader("X-Test", "first");
    get->SetRequestHeader("x-test", "abc");  // same header, other case: replaces
    get->SendWebRequest();
    auto post = WebRequest::Post(Url("/echo"), "a=1&b=2", "text/plain");
    post->SetRequestHeader("X-Test", "posted");
    post->SendWebRequest();
    auto form = WebRequest::PostForm(Url("/echo"), {{"name", "a b&c"}, {"k", "\xE4\xB8\xAD"}});
    form->SendWebRequest();
    // All three are in flight together, and one pump serves them all.
    ASSERT_TRUE(RunFrames([&] { return get->IsDone() && post->IsDone() && form->IsDone(); }));

    EXPECT_EQ(get->result(), WebRequestResult::Success);
    EXPECT_EQ(get->error(), "");
    EXPECT_EQ(get->responseCode(), 200);
    EXPECT_EQ(get->text(), "hello");
    // The lookup ignores case too: the server sent this header as X-Method.
    EXPECT_EQ(get->GetResponseHeader("x-method"), "GET");
    EXPECT_EQ(get->GetResponseHeader("X-Seen"), "abc");
    EXPECT_EQ(get->GetResponseHeader("X-Absent"), std::nullopt);
    EXPECT_EQ(get->downloadProgress(), 1.0f);
    EXPECT_EQ(get->downloadedBytes(), 5u);

    EXPECT_EQ(post->result(), WebRequestResult::Success);
    EXPECT_EQ(post->text(), "a=1&b=2");
    EXPECT_EQ(post->GetResponseHeader("X-Method"), "POST");
    EXPECT_EQ(post->GetResponseHeader("X-Seen"), "posted");
    EXPECT_EQ(post->GetResponseHeader("X-Content-Type"), "text/plain");
    EXPECT_EQ(post->uploadProgress(), 1.0f);

    // In form encoding the space becomes '+', the '&' inside a value becomes %26 so that it does
    // not split the pair, and the three UTF-8 bytes are escaped one by one.
    EXPECT_EQ(form->text(), "name=a+b%26c&k=%E4%B8%AD");
    EXPECT_EQ(form->GetResponseHeader("X-Content-Type"), "application/x-www-form-urlencoded");

    // Header injection is refused.
    EXPECT_THROW(get->SetRequestHeader("X-A\r\nX-B", "1"), std::invalid_argument);
    EXPECT_THROW(get->SetRequestHeader("X-A", "1\r\nX-B: 2"), std::invalid_argument);
}

TEST_F(WebRequestTest, SequentialRequestsReuseTheConnection) {
    std::vector<std::string> ports;
    for (int i = 0; i < 2; ++i) {
        auto r = WebRequest::Get(Url("/peer"));
        r->SendWebRequest();
        // The first request has to finish before the second is sent; while it was still running,
        // its connection could not be reused.
        ASSERT_TRUE(WaitDone(r));
        ASSERT_EQ(r->result(), WebRequestResult::Success);
        ports.push_back(r->text());
    }
    EXPECT_EQ(ports[0], ports[1]);
}

TEST_F(WebRequestTest, ErrorStatusIsProtocolErrorAndKeepsTheBody) {
    const struct {
        int code;
        const char* error;
    } cases[] = {{404, "HTTP/1.1 404 Not Found"},
                 {500, "HTTP/1.1 500 Internal Server Error"},
                 {503, "HTTP/1.1 503 Service Unavailable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto r = WebRequest::Get(Url("/status/" + std::to_string(c.code)));
        r->SendWebRequest();
        ASSERT_TRUE(WaitDone(r));
        EXPECT_EQ(r->result(), WebRequestResult::ProtocolError);
        // For an HTTP error the message is the status line, while the body stays readable through
        // text().
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->text(), "body of " + std::to_string(c.code));
    }
    auto ok = WebRequest::Get(Url("/status/204"));
    ok->SendWebRequest();
    ASSERT_TRUE(WaitDone(ok));
    // Success does not depend on there being a body: a 204 passes with an empty error.
    EXPECT_EQ(ok->result(), WebRequestResult::Success);
    EXPECT_EQ(ok->error(), "");
}

TEST_F(WebRequestTest, ConnectionFailuresAreConnectionErrors) {
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
    refused->SendWebRequest();
    auto slow = WebRequest::Get(Url("/slow"));
    // The timeout is in seconds, far below the 5 seconds for which /slow holds its answer.
    slow->set_timeout(1);
    auto start = Clock::now();
    slow->SendWebRequest();
    // An unknown scheme ends the request like a failed connection; sending it does not throw.
    auto unsupported = WebRequest::Get("gopher://127.0.0.1/x");
    unsupported->SendWebRequest();
    ASSERT_TRUE(
        RunFrames([&] { return refused->IsDone() && slow->IsDone() && unsupported->IsDone(); }, 4000ms));

    EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(refused->error().empty());
    // No answer was received, so there is no status code to report.
    EXPECT_EQ(refused->responseCode(), 0);

    EXPECT_EQ(slow->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(slow->error(), "Request timeout");
    // Checks that the timeout did not fire early; 900 ms instead of the full second leaves some
    // room for timer differences.
    EXPECT_GE(Clock::now() - start, 900ms);
    EXPECT_EQ(slow->text(), "");

    EXPECT_EQ(unsupported->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(unsupported->error().empty());
}

TEST_F(WebRequestTest, ProgressGrowsDuringALargeBody) {
    auto r = WebRequest::Get(Url("/large"));
    r->SendWebRequest();
    std::vector<float> seen;
    ASSERT_TRUE(RunFrames([&] {
        // Samples are taken only while the request runs, so the final 1.0 does not hide a progress
        // that jumped straight from 0 to the end. With about 2 ms between frames and at least 240
        // ms of transfer, there are many samples.
        if (!r->IsDone()) seen.push_back(r->downloadProgress());
        return r->IsDone();
    }));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_EQ(r->Progress(), 1.0f);
    ASSERT_EQ(r->data().size(), kLargeSize);
    EXPECT_EQ(r->downloadedBytes(), kLargeSize);
    size_t wrong = 0;
    // Counts the differences and checks once, so a damaged body gives one failure instead of up to
    // a million.
    for (size_t i = 0; i < kLargeSize; ++i) wrong += r->data()[i] != LargeByte(i);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(WebRequestTest, LocalFilesAreReadFromDisk) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vanto_web_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "a.txt", std::ios::binary) << "file body";
    fs::path previous = fs::current_path();
    fs::current_path(dir);  // relative forms resolve against the working directory

    const std::string abs = (dir / "sub" / "a.txt").string();
    for (const std::string& url :
         {"file://" + abs, abs, std::string("file://sub/a.txt"), std::string("sub/a.txt")}) {
        SCOPED_TRACE(url);
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        ASSERT_TRUE(WaitDone(r));
        EXPECT_EQ(r->result(), WebRequestResult::Success);
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->text(), "file body");
    }
    // A path that does not exist and a path that is a folder fail the same way, and the message
    // names the path.
    for (const std::string& missing : {(dir / "none.txt").string(), (dir / "sub").string()}) {
        SCOPED_TRACE(missing);
        auto r = WebRequest::Get("file://" + missing);
        r->SendWebRequest();
        ASSERT_TRUE(WaitDone(r));
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_NE(r->error().find(missing), std::string::npos) << r->error();
    }
    // The working directory belongs to the whole process, so it is put back for later tests, and
    // before the folder itself is removed.
    fs::current_path(previous);
    fs::remove_all(dir);
}

TEST_F(WebRequestTest, CompletionIsSeenOnlyAtTheNextDelivery) {
    fs::path file = fs::temp_directory_path() / ("vanto_web_d_" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    auto http = WebRequest::Get(Url("/echo"));
    auto local = WebRequest::Get("file://" + file.string());
    http->SendWebRequest();
    local->SendWebRequest();
    EXPECT_EQ(service_->ActiveRequestCount(), 2u);

    auto deadline = Clock::now() + 5s;
    // Waits without delivering, so both outcomes are ready in the service but not yet handed over.
    // The checks after this show that the requests still look untouched, with no half-visible
    // result.
    while (service_->PendingCompletionCount() < 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    ASSERT_EQ(service_->PendingCompletionCount(), 2u);
    EXPECT_FALSE(http->IsDone());
    EXPECT_FALSE(local->IsDone());
    EXPECT_EQ(http->result(), WebRequestResult::InProgress);
    EXPECT_EQ(http->text(), "");

    service_->DeliverCompletions();
    EXPECT_TRUE(http->IsDone());
    EXPECT_TRUE(local->IsDone());
    EXPECT_EQ(http->text(), "hello");
    EXPECT_EQ(local->text(), "x");
    // One delivery hands over everything that is pending, and the finished requests stop counting
    // as active.
    EXPECT_EQ(service_->ActiveRequestCount(), 0u);
    EXPECT_EQ(service_->PendingCompletionCount(), 0u);
    fs::remove(file);
}

TEST_F(WebRequestTest, ManyConcurrentRequestsAllComplete) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 50; ++i)
        requests.push_back(WebRequest::Get(Url("/n/" + std::to_string(i)))->SendWebRequest());
    ASSERT_TRUE(RunFrames(
        [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); }); },
        10000ms));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(requests[i]->result(), WebRequestResult::Success) << requests[i]->error();
        EXPECT_EQ(requests[i]->text(), std::to_string(i));
    }
}

TEST_F(WebRequestTest, AbortAndDispose) {
    auto slow = WebRequest::Get(Url("/slow"));
    slow->SendWebRequest();
    // Pumps for 100 ms so that the transfer is likely under way when it is aborted.
    RunFrames([] { return false; }, 100ms);
    auto start = Clock::now();
    slow->Abort();
    EXPECT_FALSE(slow->IsDone());  // ends at a delivery like any other outcome
    ASSERT_TRUE(WaitDone(slow, 2000ms));
    // Well under the 5 seconds of /slow, so the abort ended the request and not a late answer.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(slow->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(slow->error(), "Request aborted");

    auto finished = WebRequest::Get(Url("/echo"));
    finished->SendWebRequest();
    ASSERT_TRUE(WaitDone(finished));
    // Aborting a finished request changes neither its result nor its body; only Dispose lets the
    // body go.
    finished->Abort();
    EXPECT_EQ(finished->result(), WebRequestResult::Success);
    EXPECT_EQ(finished->text(), "hello");
    finished->Dispose();
    EXPECT_TRUE(finished->data().empty());

    auto disposed = WebRequest::Get(Url("/slow"));
    disposed->SendWebRequest();
    disposed->Dispose();  // running: ends at once, the transfer is dropped
    EXPECT_TRUE(disposed->IsDone());
    EXPECT_EQ(disposed->result(), WebRequestResult::ConnectionError);
    // The request object is finished at once, but the service may need some more deliveries until
    // it has let go of the transfer.
    ASSERT_TRUE(RunFrames([&] { return service_->ActiveRequestCount() == 0; }, 2000ms));
}

TEST_F(WebRequestTest, DestroyingTheServiceEndsRequestsInFlight) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    {
        // Takes the place of the fixture's service for this block, and its destructor runs at the
        // closing brace while all five requests are still unanswered.
        WebService local;
        WebService::SetCurrent(&local);
        for (int i = 0; i < 4; ++i) requests.push_back(WebRequest::Get(Url("/slow"))->SendWebRequest());
        requests.push_back(WebRequest::Get(Url("/large"))->SendWebRequest());
        // Gives the transfers time to start, yet stays far below the 240 ms that /large needs at
        // the least.
        std::this_thread::sleep_for(50ms);
        local.DeliverCompletions();
    }
    // The destroyed service has withdrawn itself as the current one instead of leaving a dangling
    // pointer.
    EXPECT_EQ(WebService::Current(), nullptr);
    for (auto& r : requests) {
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(r->error(), "Request aborted");
        r->Abort();  // the service is gone; both must be harmless
        r->Dispose();
    }
    // Without a current service a request fails immediately, with no delivery needed, so code that
    // waits for it does not hang.
    auto orphan = WebRequest::Get(Url("/echo"))->SendWebRequest();
    EXPECT_TRUE(orphan->IsDone());
    EXPECT_EQ(orphan->result(), WebRequestResult::ConnectionError);
    WebService::SetCurrent(&*service_);
}

// Counts its calls, remembers the calling thread and, depending on the constructor argument,
// either rejects the body or changes it in place.
class RecordingHandler : public vanto::BodyReceiver {
  public:
    explicit RecordingHandler(bool succeed) : succeed_(succeed) {}
    vanto::Status OnComplete(std::vector<uint8_t>& body) override {
        calls++;
        thread = std::this_thread::get_id();
        if (!succeed_) return vanto::Fail("cannot decode");
        // Changes the caller's vector directly, so "hello" has to come out of the request as
        // "HELLO".
        for (auto& b : body) b = uint8_t(std::toupper(b));
        return {};
    }
    int calls = 0;
    std::thread::id thread;

  private:
    bool succeed_;
};

TEST_F(WebRequestTest, BodyReceiverRunsOnTheMainThreadAfterSuccess) {
    auto good = std::make_shared<RecordingHandler>(true);
    auto bad = std::make_shared<RecordingHandler>(false);
    auto skipped = std::make_shared<RecordingHandler>(true);
    auto r1 = WebRequest::Get(Url("/echo"));
    r1->SetBodyReceiver(good);
    auto r2 = WebRequest::Get(Url("/echo"));
    r2->SetBodyReceiver(bad);
    auto r3 = WebRequest::Get(Url("/status/404"));
    r3->SetBodyReceiver(skipped);
    for (auto* r : {&r1, &r2, &r3}) (*r)->SendWebRequest();
    ASSERT_TRUE(RunFrames([&] { return r1->IsDone() && r2->IsDone() && r3->IsDone(); }));

    EXPECT_EQ(r1->result(), WebRequestResult::Success);
    EXPECT_EQ(r1->text(), "HELLO");
    EXPECT_EQ(good->calls, 1);
    // Deliveries are pumped by this thread, so the receiver may touch data that belongs to the
    // test thread without locking.
    EXPECT_EQ(good->thread, std::this_thread::get_id());

    // The transfer itself worked; the receiver's refusal turns it into a processing error that
    // carries the receiver's message.
    EXPECT_EQ(r2->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(r2->error(), "cannot decode");

    EXPECT_EQ(r3->result(), WebRequestResult::ProtocolError);
    // An error page is not handed to the receiver, so a decoder does not have to cope with one.
    EXPECT_EQ(skipped->calls, 0);
}

TEST_F(WebRequestTest, LegacyRequestObject) {
    vanto::WebFetch get(Url("/echo"));
    std::string body = "payload";
    vanto::WebFetch post(Url("/echo"), std::vector<uint8_t>(body.begin(), body.end()), {{"X-Test", "legacy"}});
    vanto::WebFetch missing(Url("/status/404"));
    vanto::WebFetch refused("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    // This kind of request starts when it is constructed, with no separate send call. It still
    // cannot be done here, because nothing has been delivered yet.
    EXPECT_FALSE(get.isDone());
    ASSERT_TRUE(
        RunFrames([&] { return get.isDone() && post.isDone() && missing.isDone() && refused.isDone(); }));

    EXPECT_EQ(get.error(), "");
    EXPECT_EQ(get.text(), "hello");
    EXPECT_EQ(get.progress(), 1.0f);

    EXPECT_EQ(post.error(), "");
    EXPECT_EQ(std::string(post.bytes().begin(), post.bytes().end()), "payload");
    EXPECT_EQ(post.GetResponseHeader("X-Method"), "POST");
    EXPECT_EQ(post.GetResponseHeader("X-Seen"), "legacy");
    // No content type was given, so the posted bytes go out under the form default.
    EXPECT_EQ(post.GetResponseHeader("X-Content-Type"), "application/x-www-form-urlencoded");

    EXPECT_EQ(missing.error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing.text(), "body of 404");

    EXPECT_FALSE(refused.error().empty());

    get.Dispose();
    EXPECT_TRUE(get.bytes().empty());
}

}  // namespace

namespace {

// Adds a fixed byte to every byte after the first four, which decide nothing here but are held back.
class AddFilter : public vanto::BodyFilter {
  public:
    // The receiver collects this many bytes and passes them to Begin before filtering starts. They
    // still go through Apply afterwards: the expected file in the next test has 1 added from index
    // 0 on.
    size_t HeadLength() const override { return 4; }
    void Begin(std::span<const uint8_t> head) override { begun = head.size(); }
    void Apply(std::span<uint8_t> piece) override {
        for (auto& b : piece) b = uint8_t(b + 1);
    }
    size_t begun = 0;
};

using zelua_test::ReadFile;

TEST_F(WebRequestTest, FileHandlerStreamsTheFilteredBodyToDiskWithItsDigest) {
    const fs::path dir = fs::temp_directory_path() / ("vanto-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto filter = std::make_shared<AddFilter>();
    // The "sub" folder does not exist yet, so the receiver has to create it.
    auto r = vanto::FileReceiver::Get(Url("/large"), (dir / "sub/large.bin").string(), filter);
    r->SendWebRequest();
    ASSERT_TRUE(WaitDone(r));
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_TRUE(r->data().empty());  // nothing of the body in memory
    std::string expected(kLargeSize, '\0');
    // LargeByte gives at most 250, so adding 1 does not wrap around.
    for (size_t i = 0; i < kLargeSize; ++i) expected[i] = char(LargeByte(i) + 1);
    const std::string written = ReadFile((dir / "sub/large.bin").string());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a megabyte each.
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(filter->begun, 4u);
    auto* handler = vanto::FileReceiver::Of(*r);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->size(), kLargeSize);
    // The digest is taken over the filtered bytes as they are on disk, not over what the server
    // sent.
    const auto digest = vanto::crypto::Sha256(vanto::crypto::AsBytes(expected));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), handler->sha256().begin()));

    // An error answer keeps its page in memory and makes no file; a local file can complete at once.
    auto missing = vanto::FileReceiver::Get(Url("/status/404"), (dir / "missing.bin").string());
    missing->SendWebRequest();
    ASSERT_TRUE(WaitDone(missing));
    EXPECT_EQ(missing->text(), "body of 404");
    EXPECT_FALSE(fs::exists(dir / "missing.bin"));
    auto local = vanto::FileReceiver::Get((dir / "sub/large.bin").string(), (dir / "copy.bin").string(),
                                          std::make_shared<AddFilter>());
    local->set_readLocalAtOnce(true);
    local->SendWebRequest();
    // Asserted straight after sending, with no delivery in between: this option lets a local read
    // finish inside SendWebRequest.
    ASSERT_TRUE(local->IsDone());
    EXPECT_EQ(local->result(), WebRequestResult::Success);
    EXPECT_EQ(fs::file_size(dir / "copy.bin"), kLargeSize);

    // Disposed while it runs: the transfer stops and the request is finished at once.
    auto dropped = vanto::FileReceiver::Get(Url("/large"), (dir / "dropped.bin").string(), filter);
    dropped->SendWebRequest();
    // Waits for the first bytes, so that Dispose hits a transfer already in progress.
    RunFrames([&] { return dropped->downloadedBytes() > 0; }, 2000ms);
    dropped->Dispose();
    EXPECT_TRUE(dropped->IsDone());
    fs::remove_all(dir);
}

// Whichever way the body reaches its file (received in pieces, an empty answer, a local file), a file
// that cannot take it ends the request with the reason; so does a partial answer nobody asked for.
TEST_F(WebRequestTest, ABodyThatCannotGoToItsFileEndsTheRequestWithTheReason) {
    const fs::path dir = fs::temp_directory_path() / ("vanto-blocked-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    zelua_test::WriteFile((dir / "plain").string(), "a file, not a folder");
    const std::string blocked = (dir / "plain/out.bin").string();  // its folder is a file
    const std::string local = (dir / "local.txt").string();
    // Lies in a folder that can be written to, so the 206 case fails because of its status and not
    // because of its path.
    const std::string partial = (dir / "partial.bin").string();
    zelua_test::WriteFile(local, "local bytes");
    struct Case {
        const char* name;
        std::string url;
        std::string path;
        bool atOnce;
        std::string error;
    };
    // All blocked cases expect the same message, whether or not there are bytes to write: a 204
    // has none, yet its output file still has to be created. The 206 is refused because the
    // request did not ask for a range.
    const Case cases[] = {
        {"body", Url("/echo"), blocked, false, "Cannot create \"" + blocked + "\": Not a directory"},
        {"empty answer", Url("/status/204"), blocked, false, "Cannot create \"" + blocked + "\": Not a directory"},
        {"local file", local, blocked, false, "Cannot create \"" + blocked + "\": Not a directory"},
        {"local file at once", local, blocked, true,
         "Cannot create \"" + blocked + "\": Not a directory"},
        {"partial answer", Url("/status/206"), partial, false, "Unexpected partial answer for \"" + partial + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = vanto::FileReceiver::Get(c.url, c.path);
        r->set_readLocalAtOnce(c.atOnce);
        r->SendWebRequest();
        // Also fits the case that is already finished after sending, since the predicate holds in
        // the first round.
        ASSERT_TRUE(WaitDone(r));
        // The source could be read in every case, so the failure counts as processing and not as a
        // connection error.
        EXPECT_EQ(r->result(), WebRequestResult::DataProcessingError);
        EXPECT_EQ(r->error(), c.error);
    }
    fs::remove_all(dir);
}

TEST_F(WebRequestTest, AStalledTransferEndsWhileASlowOneThatKeepsReceivingGoesOn) {
    auto stalled = WebRequest::Get(Url("/slow"));
    // The limit is on time without data, not on the whole request. /slow sends nothing for up to 5
    // seconds, so 0.2 s runs out long before it answers.
    stalled->set_stallTimeout(0.2);
    const auto start = Clock::now();
    stalled->SendWebRequest();
    // /trickle sends a piece every 50 ms for a second: never 0.4 s without a byte, 2.5 times that in all.
    auto moving = WebRequest::Get(Url("/trickle"));
    moving->set_stallTimeout(0.4);
    moving->SendWebRequest();
    ASSERT_TRUE(WaitDone(stalled));
    // The bound is far below the wait in /slow, so only the stall limit can have ended the request
    // this early.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(stalled->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(stalled->error(), "Transfer stalled: no data for 200 ms");
    ASSERT_TRUE(WaitDone(moving));
    EXPECT_EQ(moving->result(), WebRequestResult::Success) << moving->error();
    // All 20 pieces arrived, so the limit started afresh with incoming data instead of adding up
    // the 50 ms gaps.
    EXPECT_EQ(moving->data().size(), 20u * 1024);
}

}  // namespace
