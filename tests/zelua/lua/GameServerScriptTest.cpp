// Scripts talk to the reference game server: the client with JSON text and callbacks on the main
// thread, the packet connection with byte arrays, and the stream buffers.
#include <thread>

#include "ScriptFixture.h"
#include "zelua/gameserver/ServerFixture.h"

namespace {

using GameServerScriptTest = zelua_test::ScriptFixture<gstest::ServerTest>;

// Script callbacks call `mark()`, which records whether they ran on the test's (main) thread.
std::thread::id gMainThread;
int gMarks = 0, gOffThread = 0;
int Mark(lua_State*) {
    ++gMarks;
    if (std::this_thread::get_id() != gMainThread) ++gOffThread;
    return 0;
}

class NetScriptTest : public GameServerScriptTest {
  protected:
    void SetUp() override {
        GameServerScriptTest::SetUp();
        gMainThread = std::this_thread::get_id();
        gMarks = gOffThread = 0;
        lua_register(lua->L(), "mark", &Mark);
        StartServer(gstest::BaseConfig());
    }
    bool Until(const std::string& condition) {
        return FramesUntil([&] { return Eval("return " + condition) == "true"; });
    }
};

TEST_F(NetScriptTest, ClientRoundTripWithJsonTextAndMainThreadCallbacks) {
    Run("client = TolvexClient.New('127.0.0.1', " + std::to_string(server_->messagePort()) +
        ", 2000); states = {}; pushes = {}\n"
        "client.NetWorkStateChangedEvent:Add(function(s) mark(); states[#states + 1] = s end)\n"
        "client:On('chat.push', function(t) mark(); pushes[#pushes + 1] = t end)\n"
        "ok = client:Connect('{\"bEncrypt\":false,\"bUseCryptBase\":false,\"name\":\"p1\"}',"
        "  function(user) mark(); handshake = user end)");
    EXPECT_EQ(Eval("return ok"), "true");
    ASSERT_TRUE(Until("handshake ~= nil"));
    EXPECT_EQ(Eval("return require('cjson').decode(handshake).motd"), "hello");
    EXPECT_EQ(Eval("return client:IsConnect()"), "true");
    EXPECT_EQ(Eval("return table.concat(states, ',')"), "1");  // CONNECTED
    EXPECT_EQ(Eval("return NetWorkState.CONNECTED"), "1");

    Run("client:Request('gate.echo', '{\"a\":1,\"s\":\"文字\"}', function(t) mark(); echoed = t end)\n"
        "client:Request('gate.echo', function(t) mark(); empty = t end)\n"
        "client:Request('chat.send', '{\"text\":\"hi\"}', function(t) mark(); answer = t end)");
    ASSERT_TRUE(Until("echoed ~= nil and empty ~= nil and answer ~= nil and #pushes == 1"));
    EXPECT_EQ(Eval("local t = require('cjson').decode(echoed) return tostring(t.a == 1) .. t.s"), "true文字");
    EXPECT_EQ(Eval("return empty"), "{}");
    EXPECT_EQ(Eval("return answer"), R"({"ok":true})");
    EXPECT_EQ(Eval("return pushes[1]"), R"({"text":"hi"})");
    // Message text that is not a JSON object is the script's error.
    EXPECT_EQ(Eval("return (pcall(client.Request, client, 'gate.echo', '[1]', function() end))"), "false");

    // A removed state handler is not called again; the "disconnect" handler gets no text.
    Run("client:On('disconnect', function(t) mark(); gone = tostring(t) end)");
    EXPECT_EQ(Eval("return client.NetWorkStateChangedEvent:Remove(function() end)"), "false");
    Run("client:Request('gate.close', function() end)");
    ASSERT_TRUE(Until("gone ~= nil"));
    EXPECT_EQ(Eval("return gone"), "nil");
    EXPECT_EQ(Eval("return table.concat(states, ',')"), "1,2");  // then DISCONNECTED
    EXPECT_EQ(Eval("return client:IsConnect()"), "false");
    Run("client:Dispose(); client:Dispose()");
    EXPECT_GE(gMarks, 8);
    EXPECT_EQ(gOffThread, 0);
}

TEST_F(NetScriptTest, PacketConnectionSendsAndReceivesByteArrays) {
    Run("net = Networks.HjTcpNetwork.New(1024, 1024); events = {}; packets = {}\n"
        "net.OnConnect = function(sender, r, m) mark(); events[#events + 1] = 'connect ' .. r .. ' ' .. m "
        "end\n"
        "net.OnClosed = function(sender, r, m) mark(); events[#events + 1] = 'closed ' .. r .. ' ' .. m end\n"
        "net.ReceivePkgHandle = function(b) mark(); packets[#packets + 1] = b:ToLuaString() end\n"
        "net:SetHostPort('127.0.0.1', " +
        std::to_string(server_->packetPort()) +
        ")\n"
        "net:Connect()");
    auto pump = [&](const std::string& condition) {
        return WaitUntil([&] { return Eval("net:UpdateNetwork() return " + condition) == "true"; });
    };
    ASSERT_TRUE(pump("#events == 1"));
    EXPECT_EQ(Eval("return events[1]"), "connect 0 Connect successfully");
    EXPECT_EQ(Eval("return net:IsConnect() and net.status == Networks.SOCKSTAT.CONNECTED"), "true");

    // Framed through a stream buffer: a 4-byte little-endian length, then the payload.
    Run("function framed(payload)\n"
        "  local s = CustomDataStruct.StreamBufferPool.GetStream(4 + #payload, true, true)\n"
        "  s.binaryWriter:WriteInt32(#payload); s.binaryWriter:WriteBytes(payload)\n"
        "  local bytes = s:ToArray(0, s:Position())\n"
        "  CustomDataStruct.StreamBufferPool.RecycleStream(s)\n"
        "  return bytes\n"
        "end\n"
        "net:SendMessage(framed('hello')); net:SendMessage(framed('!raw 03000000414243 0100000044'))\n"
        "net:SendMessage('\\5\\0\\0\\0world')");  // a Lua string is taken as bytes too
    ASSERT_TRUE(pump("#packets == 4"));
    EXPECT_EQ(Eval("return table.concat(packets, ',')"), "hello,ABC,D,world");

    Run("net:Close()");
    ASSERT_TRUE(pump("#events == 2"));
    EXPECT_EQ(Eval("return events[2]"), "closed -5 Disconnected!");
    Run("net:Dispose()");
    EXPECT_EQ(gOffThread, 0);
}

TEST_F(GameServerScriptTest, StreamBufferReadsBackWhatItsWriterWrote) {
    Run("s = CustomDataStruct.StreamBuffer.New(64, true, true); w = s.binaryWriter\n"
        "w:WriteInt16(-2); w:WriteUInt32(4000000000); w:WriteInt64(-5); w:WriteSingle(1.5)\n"
        "w:WriteDouble(-0.25); w:WriteString('文字'); w:Write(true); w:Write(7); w:Write(2.5)\n"
        "written = s:Position(); s:SetPosition(0); r = s.binaryReader");
    EXPECT_EQ(Eval("return table.concat({r:ReadInt16(), r:ReadUInt32(), r:ReadInt64(), r:ReadSingle(),"
                   " r:ReadDouble(), r:ReadString(), tostring(r:ReadBoolean()), r:ReadInt32(), "
                   "r:ReadDouble()}, ',')"),
              "-2,4000000000,-5,1.5,-0.25,文字,true,7,2.5");
    EXPECT_EQ(Eval("return written"), "46");  // 2 + 4 + 8 + 4 + 8 + (1 + 6) + 1 + 4 + 8
    // Reading past the end, and writing more than the buffer holds, are script errors.
    EXPECT_EQ(Eval("s:SetPosition(60) return (pcall(r.ReadInt64, r))"), "false");
    EXPECT_EQ(Eval("s:SetPosition(60) return (pcall(w.WriteInt64, w, 1))"), "false");
    // Block copies work on the script's byte array in place.
    EXPECT_EQ(Eval("local b = System.ByteArray.New(4); local same = s:CopyTo(b, 0, 1, 2)"
                   " return tostring(same == b) .. ':' .. b[1] .. ',' .. b[2] .. ',' .. b[3]"),
              "true:0,254,255");
    // The pool hands the recycled stream back for that exact size, cleared; another size is new.
    Run("CustomDataStruct.StreamBufferPool.RecycleStream(s)");
    EXPECT_EQ(Eval("local t = CustomDataStruct.StreamBufferPool.GetStream(64, true, true)"
                   " local u = CustomDataStruct.StreamBufferPool.GetStream(65, true, true)"
                   " return tostring(t == s) .. ':' .. t:GetBuffer()[1] .. ':' .. t:Position() .. ':' .. "
                   "tostring(u == s)"),
              "true:0:0:false");
}

}  // namespace
