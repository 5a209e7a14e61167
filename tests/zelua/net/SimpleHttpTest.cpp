/*
 * Runs the HTTP helpers against a loopback server and compares what the server received with what
 * the callback was given. The echo handler records each request under a mutex, because handlers
 * run on the server's threads while the test thread pumps frames. Requests only make progress
 * towards their callback as frames pass, so a test starts one, runs frames until the callback has
 * fired, then looks at the last record. The /slow route holds its answer until release_ is set,
 * which lets the time limit run out first. Counting live engine objects shows whether a request
 * cleaned up after itself.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "support/EngineFixture.h"
#include "support/HttpServer.h"
#include "zelua/net/SimpleHttp.h"

namespace {

using zelua::net::HttpBodyHandler;
using zelua::net::SimpleHttp;

struct Seen {
    std::string method, body, header, contentType;
};

class SimpleHttpTest : public zelua_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                // The request is recorded before the answer is set, so once a callback has its
                // text, Last() is sure to find the matching record.
                seen_.push_back({req.method, req.body, req.get_header_value("X-Token"),
                                 req.get_header_value("Content-Type")});
            }
            res.set_content("answer:" + req.method, "text/plain");
        };
        server_.server().Get("/echo", echo);
        server_.server().Post("/echo", echo);
        server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        });
        server_.Start();
    }
    void TearDown() override {
        // This must come before Stop: a /slow handler that is still waiting would otherwise loop
        // on and keep its server thread busy.
        release_ = true;
        server_.Stop();
        RuntimeTest::TearDown();
    }
    Seen Last() {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so a later request can't change it in the caller's
        // hands. With no requests yet, all its fields are empty.
        return seen_.empty() ? Seen{} : seen_.back();
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    int LiveObjects() { return static_cast<int>(engine().AllObjects().size()); }

    zelua_test::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    // Written by the test thread and polled by a server thread, hence atomic.
    std::atomic<bool> release_{false};
};

const std::vector<uint8_t> kBytes = {'b', 'o', 'd', 'y'};

TEST_F(SimpleHttpTest, PostSendsBodyAndHeadersOnlyWhenBothAreGiven) {
    struct Case {
        std::optional<SimpleHttp::Fields> fields;
        std::optional<std::vector<uint8_t>> bytes;
        std::string method, body, header;
    };
    // Body without headers or headers without body both fall back to a GET, and what was given is
    // dropped: in the second case the token never reaches the server.
    std::vector<Case> cases = {
        {std::nullopt, kBytes, "GET", "", ""},
        {SimpleHttp::Fields{{"X-Token", "t1"}}, std::nullopt, "GET", "", ""},
        {SimpleHttp::Fields{{"X-Token", "t1"}}, kBytes, "POST", "body", "t1"},
    };
    for (auto& c : cases) {
        std::string text;
        int calls = 0;
        // The call returns before the answer is there, and the callback holds references to text
        // and calls. The loop body must therefore wait for it before these go out of scope.
        SimpleHttp::HttpPost(server_.url("/echo"), c.fields, c.bytes, [&](vanto::WebFetch* www) {
            ++calls;
            ASSERT_NE(www, nullptr);
            text = www->text();
        }, 10);
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
        // Two more frames give a wrongly repeated callback the chance to show up in the count.
        Frames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(text, "answer:" + c.method);
        auto seen = Last();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.header, c.header);
        EXPECT_EQ(LiveObjects(), 0);  // the request's object is gone
    }
}

TEST_F(SimpleHttpTest, WebRequestsSendFormFieldsOrPlainGets) {
    struct Case {
        bool web_get;
        std::optional<std::vector<uint8_t>> bytes;
        std::string method, contentType;
    };
    // The method follows from the function and the bytes together: the Get variant posts when
    // bytes are given, and the Post variant sends a plain GET even with them.
    std::vector<Case> cases = {
        {true, kBytes, "POST", "application/json;charset=utf-8"},
        {true, std::nullopt, "GET", ""},
        {false, kBytes, "GET", ""},
    };
    for (auto& c : cases) {
        std::string text;
        int calls = 0;
        auto cb = [&](HttpBodyHandler* body) {
            ++calls;
            ASSERT_NE(body, nullptr);
            text = body->text();
        };
        SimpleHttp::Fields fields{{"a", "1 2"}, {"b", "x&y"}};
        if (c.web_get)
            SimpleHttp::HttpWebRequestGet(server_.url("/echo"), fields, c.bytes, cb, 10);
        else
            SimpleHttp::HttpWebRequestPost(server_.url("/echo"), fields, c.bytes, cb, 10);
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
        EXPECT_EQ(text, "answer:" + c.method);
        auto seen = Last();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.contentType, c.contentType);
        // The body is built from the fields, with the space as + and the ampersand as %26. The
        // given bytes don't appear in it, although the content type says JSON.
        if (c.method == "POST") EXPECT_EQ(seen.body, "a=1+2&b=x%26y");
    }
}

TEST_F(SimpleHttpTest, GetAnswersLikeAPostWithoutBody) {
    std::string text;
    SimpleHttp::HttpGet(server_.url("/echo"), std::nullopt, std::nullopt,
                        [&](vanto::WebFetch* www) { text = www ? www->text() : "null"; }, 10);
    ASSERT_TRUE(FramesUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "answer:GET");
}

TEST_F(SimpleHttpTest, TimeOutCountsGameTimeAndCallsBackOnceWithNull) {
    int calls = 0;
    bool gotNull = false;
    SimpleHttp::HttpPost(server_.url("/slow"), std::nullopt, std::nullopt, [&](vanto::WebFetch* www) {
        ++calls;
        gotNull = www == nullptr;
    }, 1.0f);
    // Paused game time never times out.
    vanto::Time::set_timeScale(0);
    // Sixty frames would be 2 s at normal speed, twice the limit of 1 s.
    Frames(60);
    EXPECT_EQ(calls, 0);
    vanto::Time::set_timeScale(1);
    Frames(29);  // 29 frames of 1/30 s: just under one second
    EXPECT_EQ(calls, 0);
    // Now 31 frames have counted, about 1.03 s, so the limit is passed.
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_EQ(LiveObjects(), 0);
    // The server's answer comes only now, after the time-out. It must not lead to a second
    // callback.
    release_ = true;
    Frames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(SimpleHttpTest, ThrowingCallbackIsLoggedTwiceAndTheObjectStillGoes) {
    bool called = false;
    SimpleHttp::HttpPost(server_.url("/echo"), std::nullopt, std::nullopt, [&](vanto::WebFetch*) {
        // Set before the throw, so that the wait below can end.
        called = true;
        throw std::runtime_error("script broke");
    }, 10);
    ASSERT_TRUE(FramesUntil([&] { return called; }));
    // The exception must not escape into the frame loop. It leaves one error line and one ordinary
    // line, and the object is already gone without a further frame.
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=http complete callback got exception script broke\n", vanto::LogType::Error), 1);
    EXPECT_EQ(log_->Count("DateTime.Now ;trw;Log= http complete callback got exception script broke\n", vanto::LogType::Log), 1);
    EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(SimpleHttpTest, StartHttpOfNothingKeepsTheNewObject) {
    auto* http = SimpleHttp::newInstance();
    http->StartHttp(nullptr);
    Frames(3);
    // Finished requests leave 0 objects behind in the other tests. Here nothing was started, so no
    // completion removes the object: it stays, marked persistent, and the server sees no request.
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_TRUE(http->gameObject()->persistent());
    EXPECT_EQ(http->info(), nullptr);
    EXPECT_EQ(Count(), 0u);
}

}  // namespace
