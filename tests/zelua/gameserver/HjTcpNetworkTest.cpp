/*
 * Drives HjTcpNetwork over a real local TCP connection to the test server and checks how packets
 * are cut, sent, refused and how connections end. The handlers set on the connection append to two
 * vectors in the fixture, and the tests pump UpdateNetwork until those hold what they wait for. A
 * payload that begins with "!" tells the server what to do, such as writing raw hex bytes or
 * closing; other payloads come back unchanged. Since the vectors are shared by all connections of
 * a test, they must be cleared before the next connection is opened.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "ServerFixture.h"
#include "zelua/gameserver/HjTcpNetwork.h"
#include "zelua/gameserver/StreamBufferPool.h"

using namespace zelua::gameserver;

namespace gstest {
namespace {

using CustomDataStruct::ByteArray;
using Networks::HjNetworkBase;
using Networks::HjTcpNetwork;

// One handler call as plain data. The defaulted comparison lets a test check a whole sequence of
// calls, with order, code and text, in one step.
struct Event {
    std::string slot;
    int32_t result;
    std::string msg;
    bool operator==(const Event&) const = default;
};

class PacketTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        StartServer(BaseConfig());
    }
    // Returns a connection that is already up, with its connect event checked and removed, so a
    // test sees only the events it causes. The wait ends at the first event of either kind; the
    // check after it tells success from failure. The handlers capture the fixture, so the
    // connection must not outlive it.
    std::unique_ptr<HjTcpNetwork> Open(int32_t receiveBuffer = 1024) {
        auto net = std::make_unique<HjTcpNetwork>(1024, receiveBuffer);
        net->OnConnect = [this](HjNetworkBase*, int32_t r, const std::string& m) {
            events_.push_back({"connect", r, m});
        };
        net->OnClosed = [this](HjNetworkBase*, int32_t r, const std::string& m) {
            events_.push_back({"closed", r, m});
        };
        net->ReceivePkgHandle = [this](const ByteArray& b) { packets_.emplace_back(b.begin(), b.end()); };
        net->SetHostPort("127.0.0.1", server_->packetPort());
        net->Connect();
        EXPECT_TRUE(Pump(*net, [&] { return !events_.empty(); }));
        EXPECT_EQ(events_.at(0), (Event{"connect", 0, "Connect successfully"}));
        EXPECT_TRUE(net->IsConnect());
        events_.clear();
        return net;
    }
    // A packet is a four-byte little-endian length followed by the payload, and the length does
    // not count itself. "again" becomes 05 00 00 00 and five characters; 300 bytes would start
    // with 2C 01 00 00.
    static ByteArray Framed(const std::string& payload) {
        ByteArray out(4 + payload.size());
        uint32_t n = static_cast<uint32_t>(payload.size());
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(n >> (8 * i));
        std::copy(payload.begin(), payload.end(), out.begin() + 4);
        return out;
    }
    // The condition is tested after each update, so whatever that update delivered already counts.
    bool Pump(HjNetworkBase& net, const std::function<bool()>& done, double seconds = 5) {
        return WaitUntil(
            [&] {
                net.UpdateNetwork();
                return done();
            },
            seconds);
    }

    std::vector<Event> events_;
    std::vector<std::string> packets_;
};

TEST_F(PacketTest, PacketsAreCutWhateverTheReads) {
    auto net = Open();
    net->SendMessage(Framed("!raw 03000000414243 0100000044"));  // two packets in one read
    ASSERT_TRUE(Pump(*net, [&] { return packets_.size() == 2; }));
    net->SendMessage(Framed("!split 5 03000000414243"));  // one packet over two reads
    // packets_ is not cleared between the steps, so the awaited totals run 2, 3, 5. Waiting after
    // each send keeps the three server writes apart.
    ASSERT_TRUE(Pump(*net, [&] { return packets_.size() == 3; }));
    net->SendMessage(Framed("!raw 00000000 0100000045"));  // an empty packet, then one more
    ASSERT_TRUE(Pump(*net, [&] { return packets_.size() == 5; }));
    EXPECT_EQ(packets_, (std::vector<std::string>{"ABC", "D", "ABC", "", "E"}));
    EXPECT_TRUE(events_.empty());
}

TEST_F(PacketTest, SendsLeaveInOrderUnchanged) {
    auto net = Open();
    std::vector<std::string> sent;
    // The payloads grow from 9 to 960 characters. Each fits a 1024-byte buffer with its prefix,
    // but together they are far larger than one buffer.
    for (int i = 0; i < 20; ++i) sent.push_back("message " + std::to_string(i) + std::string(i * 50, 'x'));
    for (auto& s : sent) net->SendMessage(Framed(s));
    ASSERT_TRUE(Pump(*net, [&] { return packets_.size() == sent.size(); }));
    EXPECT_EQ(packets_, sent);
}

TEST_F(PacketTest, LengthsTheBufferCannotHoldEndTheConnection) {
    // In little-endian order the prefixes are 20, -1 and 2147483647; adding 4 to the last one
    // overflows an int32_t. The number in the error text is not the capacity: a 64-byte buffer
    // that has received just the prefix reports 4.
    struct Case {
        const char* raw;
        int32_t buffer;
        std::string text;
    };
    // Twenty announced bytes for a 16-byte buffer; a negative length; a length that overflows with its
    // prefix.
    for (const Case& k : {Case{"!raw 14000000 00112233445566778899AABBCCDDEEFF00112233", 16,
                               "Receive from sever no enough buff size:16"},
                          Case{"!raw FFFFFFFF", 64, "Receive from sever no enough buff size:4"},
                          Case{"!raw FFFFFF7F", 64, "Receive from sever no enough buff size:4"}}) {
        SCOPED_TRACE(k.raw);
        auto net = Open(k.buffer);
        // The first command is itself longer than 16 bytes, but the small buffer is on the
        // receiving side and does not limit sending.
        net->SendMessage(Framed(k.raw));
        ASSERT_TRUE(Pump(*net, [&] { return !events_.empty(); }));
        EXPECT_EQ(events_.at(0), (Event{"closed", -4, k.text}));
        EXPECT_TRUE(packets_.empty());
        // The closed event may arrive while IsConnect still returns true, so the state is waited
        // for instead of checked once.
        EXPECT_TRUE(WaitUntil([&] { return !net->IsConnect(); }));
        // A leftover event would end the wait in the next Open at once and be taken for its
        // connect event.
        events_.clear();
    }
}

TEST_F(PacketTest, ServerCloseCloseAndReconnectFromAHandler) {
    // A connection that was never opened has nothing to close, so Close raises no event.
    HjTcpNetwork never(64, 64);
    never.OnClosed = [this](HjNetworkBase*, int32_t r, const std::string& m) {
        events_.push_back({"closed", r, m});
    };
    never.Close();
    never.UpdateNetwork();
    EXPECT_TRUE(events_.empty());

    auto net = Open();
    // A handler that reconnects: it runs outside the event lock and joins the finished threads.
    net->OnClosed = [&](HjNetworkBase* sender, int32_t r, const std::string& m) {
        events_.push_back({"closed", r, m});
        // One close by the server leads to two closed events, -3 and then -5. Reconnecting on -3
        // alone gives exactly one new connection.
        if (r == -3) sender->Connect();
    };
    net->SendMessage(Framed("!close"));
    ASSERT_TRUE(Pump(*net, [&] { return events_.size() == 3; }));
    EXPECT_EQ(events_, (std::vector<Event>{{"closed", -3, "receive from server 0 bytes,closed it"},
                                           {"closed", -5, "Disconnected!"},
                                           {"connect", 0, "Connect successfully"}}));
    events_.clear();
    // The echo shows that the same object carries traffic again after the reconnect.
    net->SendMessage(Framed("again"));
    ASSERT_TRUE(Pump(*net, [&] { return packets_.size() == 1; }));
    net->Close();
    // Close only leads to the event; the handler has run once UpdateNetwork returns.
    net->UpdateNetwork();
    EXPECT_EQ(events_, (std::vector<Event>{{"closed", -5, "Disconnected!"}}));
    EXPECT_FALSE(net->IsConnect());
    net->Close();  // no socket any more: nothing
    net->UpdateNetwork();
    EXPECT_EQ(events_.size(), 1u);
}

}  // namespace
}  // namespace gstest
