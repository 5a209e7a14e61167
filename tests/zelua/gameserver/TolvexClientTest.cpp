/*
 * Exercises TolvexClient over real loopback sockets, from the handshake through requests, pushes
 * and heartbeats to the ways a connection ends. Socket traffic moves in real time, while callbacks
 * and state changes reach the test when a frame pumps them; the tests choose between FramesUntil
 * and WaitUntil to keep these two stages apart. Silence is simulated by advancing GameServerClock
 * instead of waiting. Tests that use the reference server must start it before making a client,
 * since the client needs its port; the connect-failure tests open bare sockets instead.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServerFixture.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"
#include "zelua/gameserver/HeartBeatService.h"
#include "zelua/gameserver/Protocol.h"
#include "zelua/gameserver/SHA256WithRSAHelper.h"
#include "zelua/gameserver/TolvexClient.h"
#include "zelua/gameserver/Transporter.h"

using namespace zelua::gameserver;

namespace gstest {
namespace {

using Text = std::optional<std::string>;

// Runs after the pump in every fixed step (created later) and records what a probe reads then.
class StepProbe : public vanto::Behaviour {
  public:
    // Must be set before the first fixed step, because calling an empty std::function throws.
    std::function<int()> read;
    std::vector<int> perStep;

  protected:
    void FixedUpdate() override { perStep.push_back(read()); }
};

class ClientTest : public ServerTest {
  protected:
    std::unique_ptr<TolvexClient> Client(int32_t timeoutMs = 2000) {
        return std::make_unique<TolvexClient>("127.0.0.1", server_->messagePort(), timeoutMs);
    }
    // Connects and waits for the handshake; records the state changes raised.
    std::unique_ptr<TolvexClient> Connected(bool bEncrypt = false, bool bUseCryptBase = false) {
        // The state listener is added before Connect, so the CONNECTED change cannot be missed.
        // The checks are EXPECT because gtest's ASSERT macros need a void function; after a
        // failure the caller still gets a client, so tests that depend on it check IsConnect
        // themselves.
        auto c = Client();
        c->NetWorkStateChangedEvent.Add([this](NetWorkState s) { states_.push_back(s); });
        json user = {{"bEncrypt", bEncrypt}, {"bUseCryptBase", bUseCryptBase}, {"name", "p1"}};
        EXPECT_TRUE(c->Connect(user.dump(), [this](const Text& u) { handshakeUser_ = u; }));
        // A value left in handshakeUser_ by an earlier client would end this wait at once, so a
        // test that connects repeatedly resets it first.
        EXPECT_TRUE(FramesUntil([&] { return handshakeUser_.has_value(); }));
        return c;
    }
    static int CountExact(const std::vector<std::string>& lines, const std::string& text) {
        int n = 0;
        // Compares the whole line, so a search for "网络断开;1" does not count the line ending in
        // "网络断开;1111".
        for (auto& l : lines) n += l == "DateTime.Now ;trw;Log= " + text;
        return n;
    }

    std::vector<NetWorkState> states_;
    Text handshakeUser_;
};

TEST_F(ClientTest, HandshakeWithEachCryptoChoiceThenEchoedRequests) {
    StartServer(BaseConfig());
    struct Case {
        bool bEncrypt, bUseCryptBase;
    };
    // One server handles the four clients in turn; each client is destroyed at the end of its
    // round.
    for (Case k : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(k.bEncrypt) + std::to_string(k.bUseCryptBase));
        states_.clear();
        handshakeUser_.reset();
        auto c = Connected(k.bEncrypt, k.bUseCryptBase);
        ASSERT_TRUE(c->IsConnect());
        EXPECT_EQ(states_, std::vector<NetWorkState>{NetWorkState::CONNECTED});
        json user = json::parse(*handshakeUser_);
        EXPECT_EQ(user["motd"], "hello");
        EXPECT_EQ(user["clientSys"]["version"], "0.3.0");
        EXPECT_EQ(user["clientSys"]["type"], "vanto-socket");
        EXPECT_EQ(user["clientSys"].contains("rsa"), k.bEncrypt);
        if (k.bEncrypt) {
            EXPECT_EQ(user["clientSys"]["rsa"]["rsa_n"].get<std::string>().size(), 256u);
        }
        EXPECT_FALSE(c->protocol()->heartBeat()->running());  // the server asked for none

        // The server decodes each body form (plain, rotated Base64, schema) and echoes it.
        const std::string sMsg = R"({"a":1,"s":"文字"})";
        Text plain, schema, empty;
        c->Request("gate.echo", sMsg, [&](const Text& t) { plain = t; });
        c->Request("area.move", R"({"x":1.5,"name":"n","path":[{"x":-1,"y":2},{"x":3,"y":-4}]})",
                   [&](const Text& t) { schema = t; });
        c->Request("gate.echo", [&](const Text& t) { empty = t; });
        // The three replies may come in any order, so the wait needs all three rather than a
        // count.
        ASSERT_TRUE(FramesUntil([&] { return plain && schema && empty; }));
        json echoed = json::parse(*plain);
        EXPECT_EQ(echoed["a"], 1);
        EXPECT_EQ(echoed["s"], "文字");
        EXPECT_EQ(echoed.contains("__crypto__"), k.bEncrypt);
        if (k.bEncrypt) {
            // The digest covers the exact request text, before the __crypto__ member is added to
            // it. Reformatting sMsg before sending would therefore change the expected value.
            EXPECT_EQ(echoed["__crypto__"], SHA256WithRSAHelper::GetHexPaddedDigestInfoForString(sMsg));
            // A request made without a body is sent as "{}", and its digest is computed over those
            // two characters.
            EXPECT_EQ(json::parse(*empty)["__crypto__"],
                      SHA256WithRSAHelper::GetHexPaddedDigestInfoForString("{}"));
        } else {
            EXPECT_EQ(*empty, "{}");
        }
        // Members the schema does not name (the digest) are not encoded.
        EXPECT_EQ(*schema, R"({"x":1.5,"name":"n","path":[{"x":-1,"y":2},{"x":3,"y":-4}]})");
        // The counter holds the next id to use: the three requests took 1, 2 and 3, which leaves
        // 4.
        EXPECT_EQ(c->reqId, 4u);
    }
}

TEST_F(ClientTest, PushesRepliesAndDroppedResponses) {
    StartServer(BaseConfig());
    auto c = Connected();
    std::vector<std::string> order;
    c->On("chat.push", [&](const Text& t) { order.push_back("first " + *t); });
    c->On("chat.push", [&](const Text& t) { order.push_back("second " + *t); });
    c->Request("chat.send", R"({"text":"hi"})", [&](const Text& t) { order.push_back("reply " + *t); });
    ASSERT_TRUE(FramesUntil([&] { return order.size() == 3; }));
    // The reply comes before the push, and the two handlers run in the order they were added. The
    // route sets a body for the reply but none for the push, so the push carries the request's own
    // text.
    EXPECT_EQ(order, (std::vector<std::string>{R"(reply {"ok":true})", R"(first {"text":"hi"})",
                                               R"(second {"text":"hi"})"}));

    // Twice the same response id, and a response to an id never sent: one callback each.
    int twice = 0, stray = 0;
    c->Request("gate.twice", [&](const Text&) { ++twice; });
    c->Request("gate.stray", [&](const Text&) { ++stray; });
    // chat.send, gate.twice and gate.stray have ids 1, 2 and 3, and the stray response is logged
    // with 1003. Waiting for that line proves the unknown id was really sent, not merely that the
    // proper reply arrived.
    ASSERT_TRUE(FramesUntil([&] { return ServerLogCount("send response id=1003") == 1 && stray == 1; }));
    // Extra frames give a wrong second callback time to show up before the counts are checked.
    Frames(10);
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(stray, 1);

    // A notification reaches the server; a push on a route without handlers does nothing.
    c->Notify("chat.say", R"({"n":1})");
    // No frame runs here, so this also shows that a notification leaves without the pump.
    ASSERT_TRUE(WaitUntil([&] { return server_->counters().notifies == 1; }));

    // An over-long route throws to the caller and leaves later requests working.
    EXPECT_THROW(c->Request(std::string(256, 'r'), "{}", nullptr), std::length_error);
    // Valid JSON is not enough: the body must be an object, and an array is refused before
    // anything is sent.
    EXPECT_THROW(c->Request("gate.echo", "[1]", nullptr), std::invalid_argument);
    Text after;
    c->Request("gate.echo", R"({"k":2})", [&](const Text& t) { after = t; });
    ASSERT_TRUE(FramesUntil([&] { return after.has_value(); }));
    EXPECT_EQ(*after, R"({"k":2})");

    // A handler may dispose the client from inside the pump.
    c->On("chat.push", [&](const Text&) { c->Dispose(); });
    c->Request("chat.send", "{}", nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !c->IsConnect(); }));
}

// A message that does not decode is dropped with its reason logged; the connection and the messages
// after it go on.
TEST_F(ClientTest, AMalformedMessageIsDroppedAndLoggedAndLaterOnesArrive) {
    json config = BaseConfig();
    // The first push has the body [1], which parses but is not an object; the second is well
    // formed. Since they arrive in order, seeing {"n":2} means the bad one has already been
    // handled.
    config["routes"]["test.bad"] = json::parse(
        R"({"reply": "none", "push": [{"route": "chat.push", "body": [1]}, {"route": "chat.push", "body": {"n": 2}}]})");
    StartServer(config);
    auto c = Connected();
    std::vector<std::string> got;
    c->On("chat.push", [&](const Text& t) { got.push_back(*t); });
    // Cleared after the handshake, so the exception count below covers just this exchange.
    log_->Clear();
    c->Notify("test.bad", "{}");
    ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
    Frames(5);
    EXPECT_EQ(got, std::vector<std::string>{R"({"n":2})"});
    EXPECT_EQ(log_->Count("message body is not a JSON object", vanto::LogType::Exception), 1);
    EXPECT_TRUE(c->IsConnect());
}

TEST_F(ClientTest, RequestBeforeTheHandshakeIsNeverSent) {
    StartServer(BaseConfig());
    auto c = Client();
    Text user;
    ASSERT_TRUE(c->Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", [&](const Text& u) { user = u; }));
    bool called = false;
    // No frame has run since Connect, so the handshake cannot have completed yet. The request
    // still uses up id 1, which is why the counter then reads 2.
    c->Request("gate.echo", R"({"early":1})", [&](const Text&) { called = true; });
    EXPECT_EQ(c->reqId, 2u);
    ASSERT_TRUE(FramesUntil([&] { return user.has_value(); }));
    Text later;
    c->Request("gate.echo", R"({"late":1})", [&](const Text& t) { later = t; });
    ASSERT_TRUE(FramesUntil([&] { return later.has_value(); }));
    Frames(5);
    EXPECT_FALSE(called);
    // The later request has been answered by now, so an early one held back and sent after the
    // handshake would show up as a second request.
    EXPECT_EQ(server_->counters().requests, 1);
    EXPECT_EQ(ServerLogCount("request id=2 route=gate.echo"), 1);
    EXPECT_EQ(ServerLogCount("early"), 0);
}

TEST_F(ClientTest, PumpHandlesFivePackagesAndTenStateChangesPerStep) {
    StartServer(BaseConfig());
    auto c = Connected();
    int pushes = 0, raised = 0;
    c->On("chat.push", [&](const Text&) { ++pushes; });
    c->NetWorkStateChangedEvent.Add([&](NetWorkState) { ++raised; });
    c->Request("test.burst", nullptr);
    // Sent at once but not pumped: no frame runs while the twelve pushes arrive, since any frame
    // may pump what has already come in.
    ASSERT_TRUE(WaitUntil([&] { return c->protocol()->transporter->pendingPackages() == 12; }));
    // Twelve changes are queued on top of the twelve waiting packages, so both kinds exceed what
    // one step takes.
    for (int i = 0; i < 12; ++i) c->NetWorkChanged(NetWorkState::ERROR);

    auto* probe = vanto::GameObject::Create("probe")->AddComponent<StepProbe>();
    // Packs both counters into one number; neither exceeds 12, so they cannot run into each other.
    // 510 means 5 pushes and 10 state changes, 1012 means 10 and 12, and 1212 means 12 and 12.
    probe->read = [&] { return pushes * 100 + raised; };
    Frames(3);
    ASSERT_EQ(probe->perStep.size(), 3u);
    EXPECT_EQ(probe->perStep, (std::vector<int>{510, 1012, 1212}));
}

TEST_F(ClientTest, AReplyThatArrivedBeforeAFrameReachesItsCallbackInThatFrame) {
    StartServer(BaseConfig());
    auto c = Connected();
    // At 60 frames per second every sixth frame has no fixed step of 0.02 s.
    engine().virtualClock()->set_frameSeconds(1.0 / 60);
    // 18 trips at one frame each cover three frames without a fixed step, where a pump tied to
    // fixed steps alone would deliver a frame late.
    constexpr int kTrips = 18;
    std::vector<int> calledIn(kTrips, -1), expected(kTrips);
    for (int i = 0; i < kTrips; ++i) {
        c->Request("gate.echo", R"({"n":1})", [&, i](const Text&) { calledIn[i] = vanto::Time::frameCount(); });
        // Waiting without frames makes sure the reply is already queued when the next frame
        // starts; otherwise a slow socket would look like a late callback.
        ASSERT_TRUE(WaitUntil([&] { return c->protocol()->transporter->pendingPackages() > 0; }));
        // The number read before Frames(1) is the one the callback should see while that frame
        // runs.
        expected[i] = vanto::Time::frameCount();
        Frames(1);
    }
    // Lets a late callback record its wrong frame number instead of leaving -1, which makes a
    // failure easier to read.
    Frames(2);
    EXPECT_EQ(calledIn, expected);
}

TEST_F(ClientTest, LossRaisesDisconnectedThenTheDisconnectHandlers) {
    struct Case {
        const char* name;
        int heartbeat;
    };
    for (Case k : {Case{"server closes", 0}, Case{"heartbeat silence", 1}}) {
        SCOPED_TRACE(k.name);
        json config = BaseConfig();
        config["heartbeat"] = k.heartbeat;
        config["answerHeartbeats"] = false;
        StartServer(config);
        GameServerClock::Reset();
        states_.clear();
        handshakeUser_.reset();
        log_->Clear();
        auto c = Connected();
        std::vector<std::string> seen;
        // Added once connected, so seen starts with the loss and does not include the CONNECTED
        // change.
        c->NetWorkStateChangedEvent.Add(
            [&](NetWorkState s) { seen.push_back("state " + std::to_string(int(s))); });
        c->On("disconnect", [&](const Text& t) { seen.push_back(t ? "handler " + *t : "handler none"); });
        c->On("disconnect", [&](const Text& t) { seen.push_back(t ? "second " + *t : "second none"); });
        if (k.heartbeat) {
            // Heartbeats go out every second; the server answers none of them.
            ASSERT_TRUE(WaitUntil([&] { return server_->counters().heartbeats >= 1; }));
            Frames(2);
            EXPECT_TRUE(c->IsConnect());
            // Moves the clock one second past the time-out, so the silence limit is crossed
            // without waiting for it.
            GameServerClock::Advance(HeartBeatService::nTimeout + 1000);
        } else {
            c->Request("gate.close", nullptr);
        }
        // The client is disposed although no frame runs, so loss is noticed outside the pump. The
        // events are another matter: they need the frames that follow.
        ASSERT_TRUE(WaitUntil([&] { return c->disposed(); }));
        EXPECT_FALSE(c->IsConnect());
        ASSERT_TRUE(FramesUntil([&] { return seen.size() == 3; }));
        // The state change comes first, then both handlers in the order they were added, with no
        // text. State 2 is the number of DISCONNECTED.
        EXPECT_EQ(seen, (std::vector<std::string>{"state 2", "handler none", "second none"}));
        EXPECT_TRUE(FramesUntil([&] { return vanto::GameObject::Find("Socket") == nullptr; }));
        EXPECT_TRUE(log_->Contains("trw;onDisconnect;断开"));
        EXPECT_TRUE(log_->Contains("trw;TranspotUpdate;Close;断开"));
        if (!k.heartbeat) {
            // This line belongs to a stream that the server ended; in the heartbeat case the
            // socket stays open and silent, so it is not expected there.
            EXPECT_TRUE(log_->Contains("trw;endReceive;没有收到东西;"));
        }
        // seen is declared after c and would be destroyed before it, so the client and its
        // handlers are released while what they capture still exists.
        c.reset();
        server_->stop();
    }
}

TEST_F(ClientTest, AServerThatStopsAnsweringIsLostAfterAFewMissedHeartbeatsAndLaterRequestsAreNotKept) {
    json config = BaseConfig();
    config["heartbeat"] = 1;
    config["answerHeartbeats"] = false;
    StartServer(config);
    GameServerClock::Reset();
    auto c = Connected();
    int handlers = 0;
    c->On("disconnect", [&](const Text&) { ++handlers; });
    ASSERT_TRUE(WaitUntil([&] { return server_->counters().heartbeats >= 1; }));
    // Two frames with an unanswered heartbeat must not end the connection: a single miss is
    // tolerated.
    Frames(2);
    EXPECT_TRUE(c->IsConnect());
    // Four announced intervals of silence: far below the 300 s limit, yet the connection is gone.
    GameServerClock::Advance(4000);
    ASSERT_TRUE(WaitUntil([&] { return c->disposed(); }));
    ASSERT_TRUE(FramesUntil([&] { return handlers == 1; }));

    // Both Request overloads must leave this count unchanged; a callback stored after the loss
    // could not be answered and would stay behind.
    const size_t kept = c->eventManager->callBackCount();
    bool answered = false;
    c->Request("chat.send", "{\"text\": \"hi\"}", [&](const Text&) { answered = true; });
    c->Request("chat.ping", [&](const Text&) { answered = true; });
    EXPECT_EQ(c->eventManager->callBackCount(), kept);
    EXPECT_TRUE(log_->Contains("trw;Request;connection lost, not sent: chat.send"));
    // The body is checked even when nothing can be sent, so a caller's mistake is reported the
    // same way before and after a loss.
    EXPECT_THROW(c->Request("chat.send", "not json", nullptr), std::invalid_argument);
    Frames(3);
    EXPECT_FALSE(answered);
    EXPECT_EQ(handlers, 1);
    c.reset();
    server_->stop();
}

TEST_F(ClientTest, KickDisposesQuietlyAndDisposeTwiceOnlyLogs) {
    StartServer(BaseConfig());
    auto c = Connected();
    int handlers = 0;
    c->On("disconnect", [&](const Text&) { ++handlers; });
    // Drops the CONNECTED entry, so an empty list later means the kick raised no state change.
    states_.clear();
    c->Request("gate.kick", nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !c->IsConnect(); }));
    ASSERT_TRUE(FramesUntil([&] { return vanto::GameObject::Find("Socket") == nullptr; }, 1));
    // A kick must stay silent, and silence can only be checked after giving queued events some
    // frames to appear.
    Frames(5);
    EXPECT_EQ(handlers, 0);
    EXPECT_TRUE(states_.empty());
    EXPECT_TRUE(c->disposed());

    auto before = log_->Texts();
    c->Dispose();
    auto after = log_->Texts();
    // The second Dispose adds exactly one line, the one ending in 1111; the lines from the first
    // disposal, ending in 1 and 7, still occur once each.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), "DateTime.Now ;trw;Log= 网络断开;1111");
    EXPECT_EQ(CountExact(after, "网络断开;1"), 1);
    EXPECT_EQ(CountExact(after, "网络断开;7"), 1);
    // A disposed client cannot be connected again; a new attempt needs a new object.
    EXPECT_FALSE(c->Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", nullptr));
}

TEST_F(ClientTest, BadHandshakeRepliesNeverConnect) {
    // The three replies cover a failing code, a missing code and a missing sys member. Each must
    // be rejected, so code 200 alone does not make a handshake valid.
    for (const char* reply : {R"({"code":500,"sys":{}})", R"({"sys":{}})", R"({"code":200})"}) {
        SCOPED_TRACE(reply);
        json config = BaseConfig();
        config["handshakeReply"] = json::parse(reply);
        StartServer(config);
        log_->Clear();
        states_.clear();
        auto c = Client();
        c->NetWorkStateChangedEvent.Add([this](NetWorkState s) { states_.push_back(s); });
        bool called = false;
        ASSERT_TRUE(
            c->Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", [&](const Text&) { called = true; }));
        ASSERT_TRUE(FramesUntil(
            [&] { return log_->Contains("Handshake error! Please check your handshake config."); }));
        Frames(5);
        EXPECT_EQ(
            log_->Count("Handshake error! Please check your handshake config.", vanto::LogType::Exception),
            1);
        EXPECT_FALSE(called);
        EXPECT_FALSE(c->IsConnect());
        // A rejected reply does not close or dispose anything here: the protocol stays in
        // handshaking, and no state change is raised.
        EXPECT_EQ(c->protocol()->state(), ProtocolState::handshaking);
        EXPECT_TRUE(states_.empty());
        c.reset();
        server_->stop();
    }
}

// A loopback listener that completes connections in its backlog and never says a word.
struct SilentServer {
    // The kernel completes TCP connections for a listening socket even though accept is not
    // called. The client's connect therefore succeeds, and what is left to fail is the handshake
    // reply.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentServer() {
        // Zeroing leaves port 0, which asks the kernel for a free port; getsockname then reads
        // back the chosen one.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

TEST_F(ClientTest, ASilentServerFailsTheHandshakeWithinTheConnectTimeout) {
    SilentServer silent;
    auto c = std::make_unique<TolvexClient>("127.0.0.1", silent.port, 2000);
    std::vector<std::string> seen;
    c->NetWorkStateChangedEvent.Add([&](NetWorkState s) { seen.push_back("state " + std::to_string(int(s))); });
    c->On("disconnect", [&](const Text& t) { seen.push_back(t ? "handler " + *t : "handler none"); });
    bool called = false;
    // Results are stored and asserted after the capture ends, because an ASSERT that returned in
    // between would leave stdout captured for later tests.
    testing::internal::CaptureStdout();
    const bool started =
        c->Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", [&](const Text&) { called = true; });
    // Within the time-out nothing is decided.
    Frames(10);
    const bool quietBefore = seen.empty() && c->protocol()->state() == ProtocolState::handshaking;
    // Advances by exactly the client's 2000 ms time-out, so reaching the limit is enough to fail.
    GameServerClock::Advance(2000);
    const bool reported = FramesUntil([&] { return seen.size() == 2; });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_TRUE(quietBefore);
    ASSERT_TRUE(reported) << seen.size();
    EXPECT_EQ(seen, (std::vector<std::string>{"state 2", "handler none"}));
    EXPECT_NE(out.find("unable to connect to server: no handshake reply within 2000 ms"), std::string::npos) << out;
    EXPECT_FALSE(called);
    EXPECT_FALSE(c->IsConnect());
    EXPECT_TRUE(c->disposed());
    EXPECT_TRUE(FramesUntil([&] { return vanto::GameObject::Find("Socket") == nullptr; }));
    Frames(5);
    EXPECT_EQ(seen.size(), 2u);  // reported once
}

TEST_F(ClientTest, FailedConnectsReportAndRaiseDisconnected) {
    // A listener whose backlog is full: further connects get no answer at all.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A backlog of 0 still leaves room for a connection on Linux, so several fillers are used to
    // take up the queue.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a filler that finds the queue full would otherwise hang the test
        // in connect.
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    // Gives the kernel time to place the fillers before the client tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    struct Case {
        const char* name;
        std::string host;
        int port;
        bool queuesDisconnected;
    };
    // Port 1 on loopback refuses at once.
    for (const Case& k : {Case{"no answer", "127.0.0.1", port, true}, Case{"refused", "127.0.0.1", 1, true},
                          Case{"not an address", "localhost", port, false}}) {
        SCOPED_TRACE(k.name);
        testing::internal::CaptureStdout();
        auto start = std::chrono::steady_clock::now();
        // The connection attempt happens in the constructor, so both the timing and the stdout
        // capture have to start before it.
        auto c = std::make_unique<TolvexClient>(k.host, k.port, 300);
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<NetWorkState> raised;
        c->NetWorkStateChangedEvent.Add([&](NetWorkState s) { raised.push_back(s); });
        EXPECT_FALSE(c->Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", nullptr));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("unable to connect to server: "), std::string::npos) << out;
        if (std::string(k.name) == "no answer") {
            // Slightly below the 300 ms time-out to allow for timer rounding; the loose upper
            // bound shows that the time-out applied and not the system's much longer one.
            EXPECT_GE(waited, 0.28);
            EXPECT_LT(waited, 2.0);
        }
        // The listener was added after the constructor had already failed, yet it is still told:
        // the change waits in the queue until this frame. The host name "localhost" is refused
        // without queuing one.
        Frames(1);
        EXPECT_EQ(raised, k.queuesDisconnected ? std::vector<NetWorkState>{NetWorkState::DISCONNECTED}
                                               : std::vector<NetWorkState>{});
        EXPECT_FALSE(c->IsConnect());
    }
    for (int s : fillers) ::close(s);
    ::close(listener);
}

}  // namespace
}  // namespace gstest
