// Game-server client, packet connection and stream buffers for scripts. Payloads cross as JSON text;
// every callback runs on the main thread (the client's pump, the connection's UpdateNetwork).
#include "zelua/gameserver/Bindings.h"

#include <map>

#include "vanto/script/Bind.h"
#include "zelua/gameserver/HjTcpNetwork.h"
#include "zelua/gameserver/NetWorkState.h"
#include "zelua/gameserver/StreamBuffer.h"
#include "zelua/gameserver/StreamBufferPool.h"
#include "zelua/gameserver/TolvexClient.h"

namespace zelua::gameserver {

using vanto::script::Self;
namespace detail = vanto::script::detail;

namespace {

// obj.Event:Add(fn) / :Remove(fn) over a SharedEvent. Script subscriptions are remembered by Lua
// function so that Remove finds the most recent one again; an entry whose handler list has gone (its
// owner was freed and the address reused) is dropped, never matched.
template <class... A>
struct SharedEventOps {
    using Ev = SharedEvent<A...>;
    // What is remembered for one event: the ids of its script handlers, and a token that shows
    // whether the event at this address is still the same one.
    struct Subs {
        // Weak, so that the table does not keep the handler list of a freed owner alive.
        std::weak_ptr<const void> token;
        // Kept in the order of adding, which Remove relies on to find the newest entry.
        std::vector<std::pair<std::pair<const void*, const void*>, int>> ids;  // (function, machine) -> id
    };
    // Finds or creates the entry for the event's address and clears it when the token no longer
    // fits. Add and Remove both go through here, so neither sees ids that belong to an earlier
    // event.
    static Subs& SubsOf(Ev& ev) {
        // There is one table for each event signature, as the function belongs to a template. It
        // has no lock, so calls must stay on one thread. Entries of a std::map do not move, so the
        // returned reference stays valid when other events are added.
        static std::map<const void*, Subs> table;
        auto& s = table[&ev];
        auto now = ev.token();
        // Two tokens have the same owner when neither orders before the other, a test that also
        // works on expired pointers. A new entry holds an empty token, which counts as expired, so
        // it is set up by this same line.
        if (s.token.owner_before(now) || now.owner_before(s.token) || s.token.expired()) s = Subs{now, {}};
        return s;
    }
    // Identifies a handler by the address of the Lua function together with its machine, since an
    // address alone says nothing about which machine it belongs to. Remove therefore needs the
    // same function object that was added; a new closure with the same text is in general a
    // different one.
    static std::pair<const void*, const void*> KeyOf(lua_State* L, int i) {
        return {lua_topointer(L, i), vanto::script::LuaState::From(L)->life().get()};
    }
    static int Add(lua_State* L, void* e) {
        // The event itself is argument 1 because of the colon call, so the function is argument 2.
        if (lua_type(L, 2) != LUA_TFUNCTION) detail::ThrowExpected(L, 2, "function");
        // The pointer arrives without its type, so nothing checks this cast: the ops given to an
        // EventRef must have the same argument types as the event it points to.
        auto& ev = *static_cast<Ev*>(e);
        int id = ev.Add(vanto::script::Conv<std::function<void(A...)>>::Get(L, 2));
        // The same function may be added twice. It then has two entries with different ids, and it
        // takes two calls of Remove to drop both.
        SubsOf(ev).ids.push_back({KeyOf(L, 2), id});
        return 0;
    }
    // Returns true to the script when a subscription was found and removed, else false. Only
    // handlers added through Add above are known here, so one added from C++ cannot be removed by
    // a script.
    static int Remove(lua_State* L, void* e) {
        if (lua_type(L, 2) != LUA_TFUNCTION) detail::ThrowExpected(L, 2, "function");
        auto& ev = *static_cast<Ev*>(e);
        auto key = KeyOf(L, 2);
        auto& ids = SubsOf(ev).ids;
        // Runs from the back, so that of several entries for one function the latest goes first.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (it->first == key) {
                ev.Remove(it->second);
                // A reverse iterator's base lies one place after its element, so the next one's
                // base is the element itself. With three entries and a match on the last,
                // it.base() is the end and next(it).base() is index 2. Erasing invalidates the
                // iterator, hence the return straight afterwards.
                ids.erase(std::next(it).base());
                lua_pushboolean(L, 1);
                return 1;
            }
        lua_pushboolean(L, 0);
        return 1;
    }
    // EventRef stores the address of this object, so it has to be static and outlive every
    // binding.
    static inline const detail::EventOps ops{&Add, &Remove};
};

void BindClient(vanto::script::Registry& reg) {
    reg.Enum<NetWorkState>("NetWorkState")
        .Value("CLOSED", NetWorkState::CLOSED)
        .Value("CONNECTED", NetWorkState::CONNECTED)
        .Value("DISCONNECTED", NetWorkState::DISCONNECTED)
        .Value("ERROR", NetWorkState::ERROR);

    using C = TolvexClient;
    using Text = C::TextCallback;
    // Request is registered twice, with and without a message, and the lambdas choose the matching
    // C++ overload. The user is optional in Connect, so a handshake can start without one.
    // Callbacks are taken by value and moved on, so the client does not depend on the script's
    // call still being active.
    reg.Class<C>("TolvexClient")
        .Constructor<std::string, int32_t, int32_t>({"host", "port", "timeoutMSec"})
        .StaticProperty("EVENT_DISCONNECT", [] { return std::string(C::EVENT_DISCONNECT); })
        .Method("Connect",
                [](Self<C> c, const std::optional<std::string>& user, Text cb) {
                    return c->Connect(user, std::move(cb));
                },
                {"sUser", "handshakeCallback"})
        .Method("Request",
                [](Self<C> c, const std::string& route, Text cb) { c->Request(route, std::move(cb)); },
                {"route", "action"})
        .Method("Request",
                [](Self<C> c, const std::string& route, const std::string& msg, Text cb) {
                    c->Request(route, msg, std::move(cb));
                },
                {"route", "sMsg", "action"})
        .Method("Notify",
                [](Self<C> c, const std::string& route, const std::string& msg) { c->Notify(route, msg); },
                {"route", "sMsg"})
        .Method("On", [](Self<C> c, const std::string& name, Text cb) { c->On(name, std::move(cb)); },
                {"eventName", "action"})
        .Method("IsConnect", &C::IsConnect)
        .Method("disconnect", &C::disconnect)
        .Method("Dispose", &C::Dispose)
        .Property("NetWorkStateChangedEvent", [](Self<C> c) {
            // The reference points into the client object rather than copying the event. The ops
            // must be those for NetWorkState, because they cast the pointer back without a check.
            return detail::EventRef{&c->NetWorkStateChangedEvent, &SharedEventOps<NetWorkState>::ops, 1};
        });
}

void BindConnection(vanto::script::Registry& reg) {
    using namespace Networks;
    reg.Enum<SOCKSTAT>("Networks.SOCKSTAT")
        .Value("CLOSED", SOCKSTAT::CLOSED)
        .Value("CONNECTING", SOCKSTAT::CONNECTING)
        .Value("CONNECTED", SOCKSTAT::CONNECTED);
    // The base has no constructor here, so scripts create an HjTcpNetwork instead. The three
    // handler fields are called from UpdateNetwork, so a script that never calls it hears nothing
    // of connecting, closing or received packets.
    reg.Class<HjNetworkBase>("Networks.HjNetworkBase")
        .Field("OnConnect", &HjNetworkBase::OnConnect)
        .Field("OnClosed", &HjNetworkBase::OnClosed)
        .Field("ReceivePkgHandle", &HjNetworkBase::ReceivePkgHandle)
        .Method("SetHostPort", &HjNetworkBase::SetHostPort, {"ip", "port"})
        .Method("Connect", &HjNetworkBase::Connect)
        .Method("UpdateNetwork", &HjNetworkBase::UpdateNetwork)
        .Method("IsConnect", &HjNetworkBase::IsConnect)
        .Property("status", &HjNetworkBase::status)
        .Method("StartAllThread", [](Self<HjNetworkBase> n) { n->StartAllThread(); })
        .Method("StopAllThread", [](Self<HjNetworkBase> n) { n->StopAllThread(); })
        .Method("Close", &HjNetworkBase::Close)
        .Method("Dispose", [](Self<HjNetworkBase> n) { n->Dispose(); });
    // Naming HjNetworkBase as the base adds SendMessage to what is registered above. The byte
    // array is taken by value and moved into the connection, so no second copy is made on the way.
    reg.Class<HjTcpNetwork, HjNetworkBase>("Networks.HjTcpNetwork")
        .Constructor<int32_t, int32_t>({"maxBytesOnceSent", "maxReceiveBuffer"})
        .Method("SendMessage",
                [](Self<HjTcpNetwork> n, CustomDataStruct::ByteArray b) { n->SendMessage(std::move(b)); },
                {"bytes"});
}

// Streams, readers and writers have no constructors here; scripts get them from the properties of
// a StreamBuffer. Those properties return shared pointers that point at the member but share
// ownership of the whole buffer, so a reader held alone still keeps its buffer. The member must
// never be given an owner of its own, or it would be freed twice.
void BindStreams(vanto::script::Registry& reg) {
    using namespace CustomDataStruct;
    using S = StreamBuffer;
    using MS = S::MemoryStream;
    using BR = S::BinaryReader;
    using BW = S::BinaryWriter;

    // Position can be set, while Length has no setter and is read-only for scripts.
    reg.Class<MS>("CustomDataStruct.StreamBuffer.MemoryStream")
        .Property("Position", &MS::Position, &MS::SetPosition)
        .Property("Length", &MS::Length)
        .Property("CanWrite", &MS::CanWrite);
    // Each width has its own method because a Lua number does not say how it was stored. Reads
    // must follow the writes in type and order: an integer put in with Write comes back through
    // ReadInt32, and 2.5 through ReadDouble.
    reg.Class<BR>("CustomDataStruct.StreamBuffer.BinaryReader")
        .Method("ReadByte", &BR::ReadByte)
        .Method("ReadBoolean", &BR::ReadBoolean)
        .Method("ReadInt16", &BR::ReadInt16)
        .Method("ReadUInt16", &BR::ReadUInt16)
        .Method("ReadInt32", &BR::ReadInt32)
        .Method("ReadUInt32", &BR::ReadUInt32)
        .Method("ReadInt64", &BR::ReadInt64)
        .Method("ReadUInt64", &BR::ReadUInt64)
        .Method("ReadSingle", &BR::ReadSingle)
        .Method("ReadDouble", &BR::ReadDouble)
        .Method("ReadBytes", &BR::ReadBytes, {"count"})
        .Method("ReadString", &BR::ReadString);
    // Lua has one integer type: `Write` takes booleans, integers (as 32-bit), other numbers (as 64-bit
    // floats), text and byte arrays; the typed writers pick the width.
    reg.Class<BW>("CustomDataStruct.StreamBuffer.BinaryWriter")
        .Method("Write", [](Self<BW> w, bool v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, int32_t v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, double v) { w->Write(v); }, {"value"})
        .Method("Write", [](Self<BW> w, const std::string& v) { w->Write(std::string_view(v)); }, {"value"})
        .Method("Write", [](Self<BW> w, const ByteArray& v) { w->Write(std::span<const uint8_t>(v)); },
                {"value"})
        .Method("WriteByte", [](Self<BW> w, uint8_t v) { w->Write(v); }, {"value"})
        .Method("WriteBoolean", [](Self<BW> w, bool v) { w->Write(v); }, {"value"})
        .Method("WriteInt16", [](Self<BW> w, int16_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt16", [](Self<BW> w, uint16_t v) { w->Write(v); }, {"value"})
        .Method("WriteInt32", [](Self<BW> w, int32_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt32", [](Self<BW> w, uint32_t v) { w->Write(v); }, {"value"})
        .Method("WriteInt64", [](Self<BW> w, int64_t v) { w->Write(v); }, {"value"})
        .Method("WriteUInt64", [](Self<BW> w, uint64_t v) { w->Write(v); }, {"value"})
        .Method("WriteSingle", [](Self<BW> w, float v) { w->Write(v); }, {"value"})
        .Method("WriteDouble", [](Self<BW> w, double v) { w->Write(v); }, {"value"})
        .Method("WriteString", [](Self<BW> w, const std::string& v) { w->Write(std::string_view(v)); },
                {"value"})
        .Method("WriteBytes", [](Self<BW> w, const ByteArray& v) { w->Write(std::span<const uint8_t>(v)); },
                {"bytes"});

    // The stream, reader and writer keep their buffer alive while a script holds them.
    reg.Class<S>("CustomDataStruct.StreamBuffer")
        .Constructor<int32_t, bool, bool>({"bufferSize", "canWrite", "canRead"})
        .Method("SetOperate", &S::SetOperate, {"canWrite", "canRead"})
        .Property("size", &S::size)
        .Property("memStream", [](std::shared_ptr<S> s) { return std::shared_ptr<MS>(s, &s->memStream()); })
        .Property("binaryReader",
                  [](std::shared_ptr<S> s) { return std::shared_ptr<BR>(s, &s->binaryReader()); })
        .Property("binaryWriter",
                  [](std::shared_ptr<S> s) { return std::shared_ptr<BW>(s, &s->binaryWriter()); })
        .Field("canWrite", &S::canWrite)
        .Field("canRead", &S::canRead)
        .Method("CopyFrom",
                [](Self<S> s, const ByteArray& src, int32_t srcOffset, int32_t dstOffset, int32_t length) {
                    // Both copies take the source offset before the destination offset, whichever
                    // side the stream is on.
                    s->CopyFrom(src, srcOffset, dstOffset, length);
                },
                {"src", "srcOffset", "dstOffset", "length"})
        .Method("CopyTo",
                [](Self<const S> s, ByteArray& dst, int32_t srcOffset, int32_t dstOffset, int32_t length) {
                    // The target is a non-const reference because CopyTo writes into it, while the
                    // stream itself is only read.
                    s->CopyTo(dst, srcOffset, dstOffset, length);
                },
                {"dst", "srcOffset", "dstOffset", "length"})
        .Method("Position", [](Self<S> s) { return s->Position(); })
        .Method("SetPosition", [](Self<S> s, int32_t p) { s->SetPosition(p); }, {"offset"})
        .Method("ResetStream", &S::ResetStream)
        .Method("ClearBuffer", &S::ClearBuffer)
        .Method("GetBuffer", [](Self<const S> s) { return s->GetBuffer(); })
        .Method("ToArray", [](Self<const S> s) { return s->ToArray(); })
        .Method("ToArray",
                [](Self<const S> s, int32_t start, int32_t length) { return s->ToArray(start, length); },
                {"start", "length"})
        .Method("Dispose", &S::Dispose);

    using P = StreamBufferPool;
    // The GetBuffer entries differ in their arguments: a size, a whole stream, or a stream with
    // start and length. The lambdas are needed to name one C++ overload each. RecycleBuffer moves
    // its array into the pool's call instead of copying it.
    reg.Class<P>("CustomDataStruct.StreamBufferPool")
        .StaticProperty("BUFFER_POOL_SIZE", [] { return P::BUFFER_POOL_SIZE; })
        .StaticFunction("GetStream", &P::GetStream, {"expectedSize", "canWrite", "canRead"})
        .StaticFunction("GetBuffer", [](int32_t size) { return P::GetBuffer(size); }, {"expectedSize"})
        .StaticFunction("GetBuffer", [](const S& s) { return P::GetBuffer(s); }, {"streamBuffer"})
        .StaticFunction(
            "GetBuffer",
            [](const S& s, int32_t start, int32_t length) { return P::GetBuffer(s, start, length); },
            {"streamBuffer", "start", "length"})
        .StaticFunction("DeepCopy", [](const ByteArray& b) { return P::DeepCopy(b); }, {"bytes"})
        .StaticFunction("RecycleStream", &P::RecycleStream, {"stream"})
        .StaticFunction("RecycleBuffer", [](ByteArray b) { P::RecycleBuffer(std::move(b)); }, {"buffer"})
        .StaticProperty("streamCount", &P::streamCount)
        .StaticProperty("bufferCount", &P::bufferCount);
}

}  // namespace

// The single entry point for this group of bindings. The three helpers register separate classes
// and do not refer to each other's; within BindConnection the base class comes before the class
// derived from it.
void RegisterBindings(vanto::script::Registry& reg) {
    BindClient(reg);
    BindConnection(reg);
    BindStreams(reg);
}

}  // namespace zelua::gameserver
