// The schema codec against libprotobuf on an equivalent message (JSON text to wire bytes and back, and
// the generated binary paths), and request round trips through the client against a raw TCP echo of
// the same package bytes, uncapped and at a real 60 frames per second. Prints the ratios at the end;
// --benchmark_repetitions=5 makes each time the median of five.
#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

#include "gameserver/GameServer.h"
#include "move.pb.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"
#include "zelua/gameserver/MessageProtocol.h"
#include "zelua/gameserver/MsgDecoder.h"
#include "zelua/gameserver/MsgEncoder.h"
#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/TolvexClient.h"
#include "RatioReporter.h"

using namespace zelua::gameserver;

using json = nlohmann::ordered_json;

namespace {

// Times a schema-driven codec and a request client next to their baselines, then prints quotients
// of the times. Sample supplies one message to all the codec benchmarks, and the generated class
// is filled from the same JSON. The round trips start their server inside the benchmark and keep
// one request outstanding; the paced ones leave the sending to a Pacer component and count frames,
// which RunPaced stores in pacedFrames because the reporter keeps only times. main reads both maps
// after the run, and its lookups depend on the exact registered names, suffixes included.
json Schema() {
    return json::parse(R"({
      "x": {"option": "required", "type": "float", "tag": 1},
      "d": {"option": "optional", "type": "double", "tag": 2},
      "name": {"option": "optional", "type": "string", "tag": 3},
      "ids": {"option": "repeated", "type": "uInt32", "tag": 4},
      "path": {"option": "repeated", "type": "Point", "tag": 5},
      "shared": {"option": "optional", "type": "Shared", "tag": 7},
      "__messages": {
        "Point": {"x": {"option": "required", "type": "sInt32", "tag": 1},
                  "y": {"option": "required", "type": "sInt32", "tag": 2},
                  "__messages": {}, "__tags": {"1": "x", "2": "y"}},
        "Shared": {"v": {"option": "repeated", "type": "float", "tag": 1}, "__messages": {}, "__tags": {"1": "v"}}},
      "__tags": {"1": "x", "2": "d", "3": "name", "4": "ids", "5": "path", "7": "shared"}})");
}

json Protos() {
    // The JSON library turns a braced list of pairs that start with a string into an object, so
    // this is one object with the route as its key and the schema as its value.
    return {{"area.move", Schema()}};
}

// Nested, repeated, strings and floats.
json Sample() {
    // The fractions in this message are sums of powers of two, so storing them as float or double
    // loses nothing.
    json m = {{"x", 12.5}, {"d", -3.25}, {"name", "player-名字-0042"}};
    m["ids"] = json::array();
    // The values run from 0 to 2603. As varints the first takes one byte and the rest two, since
    // 137 is already above 127.
    for (int i = 0; i < 20; ++i) m["ids"].push_back(i * 137);
    m["path"] = json::array();
    // x runs from -10 to 17, so the signed type gets negative values too; zigzag coding turns -10
    // into 19, which still fits one byte.
    for (int i = 0; i < 10; ++i) m["path"].push_back({{"x", i * 3 - 10}, {"y", 500 - i * 7}});
    m["shared"] = {{"v", {0.5, 1.25, 2.0, 4.5, 8.75, 16.0, 32.5, 64.25}}};
    return m;
}

// The same message from its JSON text, for the generated classes.
gsbench::Move SampleProto() {
    gsbench::Move m;
    auto status = google::protobuf::util::JsonStringToMessage(Sample().dump(), &m);
    if (!status.ok()) std::abort();
    return m;
}

void BM_Schema_Encode(benchmark::State& state) {
    // Building the encoder from the schema happens once, outside the timing. The loop starts from
    // a parsed JSON value, so no text parsing is counted here, unlike in BM_Schema_EncodeFromText.
    MsgEncoder enc(Protos());
    json msg = Sample();
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = enc.encode("area.move", msg);
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Schema_Encode);

void BM_Protobuf_Encode(benchmark::State& state) {
    gsbench::Move m = SampleProto();
    std::string out;
    for (auto _ : state) {
        // Clearing keeps the string's capacity, so after the first pass the output normally needs
        // no new allocation.
        out.clear();
        m.SerializeToString(&out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Protobuf_Encode);

// JSON text to wire bytes, as a client holding JSON text would use libprotobuf.
void BM_Protobuf_JsonToBinary(benchmark::State& state) {
    std::string text = Sample().dump();
    std::string out;
    for (auto _ : state) {
        // A new message for each pass, so its construction and destruction are counted, as they
        // would be for a single request.
        gsbench::Move m;
        google::protobuf::util::JsonStringToMessage(text, &m);
        out.clear();
        m.SerializeToString(&out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Protobuf_JsonToBinary);

// JSON text to wire bytes, as the client encodes a script's message.
void BM_Schema_EncodeFromText(benchmark::State& state) {
    MsgEncoder enc(Protos());
    std::string text = Sample().dump();
    for (auto _ : state) {
        auto out = enc.encodeText("area.move", text);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Schema_EncodeFromText);

// Wire bytes to JSON text, as the client hands a reply to a script.
void BM_Schema_DecodeToText(benchmark::State& state) {
    MsgEncoder enc(Protos());
    MsgDecoder dec(Protos());
    // The encoder serves only to make the input, once and before the loop; the bytes are taken out
    // of the returned temporary by value, so they outlive it.
    auto bytes = *enc.encode("area.move", Sample());
    for (auto _ : state) {
        auto text = dec.decodeText("area.move", bytes);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Schema_DecodeToText);

void BM_Protobuf_Decode(benchmark::State& state) {
    std::string bytes = SampleProto().SerializeAsString();
    for (auto _ : state) {
        // Parsing goes into a fresh object each time, so the allocations for its strings and
        // repeated fields are part of the result.
        gsbench::Move m;
        m.ParseFromString(bytes);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Protobuf_Decode);

void BM_Protobuf_BinaryToJson(benchmark::State& state) {
    std::string bytes = SampleProto().SerializeAsString();
    for (auto _ : state) {
        gsbench::Move m;
        m.ParseFromString(bytes);
        std::string text;
        google::protobuf::util::MessageToJsonString(m, &text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Protobuf_BinaryToJson);

// ---- round trips ----

int ConnectLoopback(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, hence htons and htonl.
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    // Turns off the delay that gathers small writes, which could otherwise hold back a short
    // package and dominate a loopback round trip. The echo side sets the same option on its own
    // socket.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Echoes every byte back on one thread per connection.
struct EchoServer {
    int listener = -1;
    uint16_t port = 0;
    std::thread thread;
    // Binds to port 0, which the zeroed address leaves in place, so the system picks a free port
    // and getsockname reports it. The socket is already listening when the constructor returns, so
    // a client may connect before the thread reaches accept; the connection waits in the backlog.
    EchoServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            // One connection is accepted per server object. The thread then stays in the loop
            // below until the peer closes or an error ends recv.
            int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) return;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char buf[65536];
            for (;;) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                // send may take only part of the data, so the rest is sent from the offset
                // reached.
                for (ssize_t off = 0; off < n;) {
                    ssize_t w = ::send(fd, buf + off, static_cast<size_t>(n - off), MSG_NOSIGNAL);
                    if (w <= 0) break;
                    off += w;
                }
            }
            ::close(fd);
        });
    }
    // The shutdown wakes a thread still waiting in accept. A thread that already has its
    // connection leaves only when the peer closes, so users of this type must close their socket
    // before the server goes out of scope, or join waits forever.
    ~EchoServer() {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }
};

// Frames per round trip under the keys "raw" and "client". A repeated benchmark overwrites its
// entry, so the last repetition is the one printed.
std::map<std::string, double> pacedFrames;

const char* kRequestBody = R"({"player":42,"text":"hello from the benchmark","pos":[1.5,2.5]})";

// The bytes of the request the client sends, so the baseline moves the same package.
std::vector<uint8_t> RequestPackage() {
    MessageProtocol mp(json::object(), json::object(), json::object());
    // The message gets its own encoding first and is then wrapped as a data package; the echo
    // benchmarks send the finished bytes without looking into them.
    auto body = mp.encode("gate.echo", 1, json::parse(kRequestBody));
    return PackageProtocol::encode(PackageType::PKG_DATA, body);
}

void BM_RoundTrip_RawEcho(benchmark::State& state) {
    EchoServer echo;
    int fd = ConnectLoopback(echo.port);
    auto pkg = RequestPackage();
    std::vector<uint8_t> back(pkg.size());
    for (auto _ : state) {
        ::send(fd, pkg.data(), pkg.size(), MSG_NOSIGNAL);
        // The stream has no message borders. The echo returns exactly what was sent, so the trip
        // is over once that many bytes are back: after 60 of 90 bytes the next call asks for 30.
        for (size_t got = 0; got < back.size();) {
            ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0) std::abort();
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the work is shared with the echo thread and the waiting counts. It also adds
// "/real_time" to the name that main looks up.
BENCHMARK(BM_RoundTrip_RawEcho)->UseRealTime();

// Request, reply decoded and delivered to the callback by the pump on the main thread.
void BM_RoundTrip_TolvexClient(benchmark::State& state) {
    gameserver_tool::GameServer server(R"({"heartbeat":0})");
    // The server must be started before its port is read for the client below.
    server.start();
    vanto::EngineOptions options;
    options.clock = std::make_unique<vanto::VirtualClock>(0.02);
    vanto::Engine engine(std::move(options));
    engine.Step(1);
    TolvexClient client("127.0.0.1", server.messagePort(), 2000);
    bool connected = false;
    client.Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", [&](const auto&) { connected = true; });
    while (!connected) engine.Step(1);
    const std::string body = kRequestBody;
    for (auto _ : state) {
        // The callback writes to this local through a reference. That holds because the pass does
        // not end before the callback has run; stepping the engine is what delivers the reply.
        bool done = false;
        client.Request("gate.echo", body, [&](const std::optional<std::string>&) { done = true; });
        while (!done) engine.Step(1);
    }
    state.SetItemsProcessed(state.iterations());
    // The client is disposed while the engine still exists, and three more steps follow before
    // both are destroyed.
    client.Dispose();
    engine.Step(3);
}
BENCHMARK(BM_RoundTrip_TolvexClient)->UseRealTime();

// ---- round trips at a real 60 frames per second ----
// A behaviour sends one request in its Update whenever none is outstanding and counts the frames until
// the reply reaches it: the frame of the request is F, a reply handled in F+1 counts one frame.

constexpr int kPacedRoundTrips = 40;

// Keeps at most one request outstanding. sentFrame is -1 while none is, and otherwise the frame in
// which it was sent; trips and frames add up over the whole run.
struct Pacer : vanto::Behaviour {
    std::function<void(Pacer&)> send;  // sends one request; the reply calls done()
    std::function<void()> poll;        // the baseline's own polling, once per frame
    int sentFrame = -1, trips = 0, frames = 0;
    void done() {
        // Call only with a request outstanding, since sentFrame is part of the sum. Sent in frame
        // 10 and answered in frame 11 adds 1.
        frames += vanto::Time::frameCount() - sentFrame;
        sentFrame = -1;
        ++trips;
    }

  protected:
    void Update() override {
        // Polling comes first, so a reply picked up here frees the slot and the next request
        // leaves in the same frame. At one frame per trip, 40 trips then take about 40 frames.
        if (poll) poll();
        if (sentFrame < 0 && trips < kPacedRoundTrips) {
            // Set before sending: should the reply arrive inside send, done() finds the right
            // frame and its reset to -1 is not overwritten afterwards.
            sentFrame = vanto::Time::frameCount();
            send(*this);
        }
    }
};

struct PacedEngine {
    // The options take ownership of the clock and are moved into the engine. This plain pointer is
    // kept only to wait on it, must not be deleted, and is of use only while the engine lives.
    vanto::RealClock* clock = new vanto::RealClock;
    std::unique_ptr<vanto::Engine> engine;
    PacedEngine() {
        vanto::EngineOptions options;
        options.clock.reset(clock);
        engine = std::make_unique<vanto::Engine>(std::move(options));
    }
    void frame() {
        engine->RunFrame();
        clock->WaitNextFrame(1.0 / 60);
    }
};

void RunPaced(benchmark::State& state, const char* name, PacedEngine& paced, Pacer& pacer) {
    // The state loop runs once, as both callers register one iteration, and that one pass makes
    // all the trips. The cap of 400 frames, about 6.7 s at 60 fps, ends the run if a reply never
    // comes.
    for (auto _ : state)
        for (int f = 0; f < kPacedRoundTrips * 10 && pacer.trips < kPacedRoundTrips; ++f) paced.frame();
    // With no finished trip the divisor is 1, which gives 0 instead of a division by zero. 60
    // frames over 40 trips give 1.5.
    state.counters["frames_per_round_trip"] = static_cast<double>(pacer.frames) / std::max(1, pacer.trips);
    state.counters["round_trips"] = pacer.trips;
    pacedFrames[name] = state.counters["frames_per_round_trip"];
}

// The raw echo polled with a non-blocking read in every frame's Update.
void BM_RoundTrip60_RawEcho(benchmark::State& state) {
    EchoServer echo;
    int fd = ConnectLoopback(echo.port);
    auto pkg = RequestPackage();
    std::vector<uint8_t> back(pkg.size());
    size_t got = 0;
    // Declared after the socket, the buffers and the byte count, so the engine and its Pacer are
    // destroyed before the locals that the two lambdas refer to.
    PacedEngine paced;
    paced.frame();
    auto* pacer = vanto::GameObject::Create("Pacer")->AddComponent<Pacer>();
    pacer->send = [&](Pacer&) { ::send(fd, pkg.data(), pkg.size(), MSG_NOSIGNAL); };
    pacer->poll = [&] {
        // Must not block, or the frame would stall. With nothing there the call returns -1 and the
        // frame goes on; a partial package stays counted in got until a later frame completes it.
        ssize_t n = ::recv(fd, back.data() + got, back.size() - got, MSG_DONTWAIT);
        if (n > 0) got += static_cast<size_t>(n);
        if (got == back.size()) {
            // Reset before the trip is closed, because the next request can leave in this same
            // Update and its reply must fill the buffer from the start.
            got = 0;
            pacer->done();
        }
    };
    RunPaced(state, "raw", paced, *pacer);
    ::close(fd);
}
// The time shown covers all 40 trips, about 667 ms at one frame each; the figure per trip is in
// the counter.
BENCHMARK(BM_RoundTrip60_RawEcho)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RoundTrip60_TolvexClient(benchmark::State& state) {
    gameserver_tool::GameServer server(R"({"heartbeat":0})");
    server.start();
    PacedEngine paced;
    paced.frame();
    TolvexClient client("127.0.0.1", server.messagePort(), 2000);
    bool connected = false;
    client.Connect(R"({"bEncrypt":false,"bUseCryptBase":false})", [&](const auto&) { connected = true; });
    // Waits at most 600 frames, about 10 s, for the connection, so that connecting is not counted
    // in the first trip.
    for (int f = 0; f < 600 && !connected; ++f) paced.frame();
    auto* pacer = vanto::GameObject::Create("Pacer")->AddComponent<Pacer>();
    const std::string body = kRequestBody;
    pacer->send = [&](Pacer& p) {
        // The reply goes to the Pacer by reference; it belongs to the engine, which keeps running
        // frames while replies are due.
        client.Request("gate.echo", body, [&p](const std::optional<std::string>&) { p.done(); });
    };
    RunPaced(state, "client", paced, *pacer);
    client.Dispose();
    for (int f = 0; f < 3; ++f) paced.frame();
}
BENCHMARK(BM_RoundTrip60_TolvexClient)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        auto x = reporter.times.find(a), y = reporter.times.find(b);
        // A filtered run lacks some names, and a pair that is not complete prints nothing.
        if (x == reporter.times.end() || y == reporter.times.end()) return;
        std::printf("%-28s / %-28s = %6.2f\n", a, b, x->second / y->second);
    };
    std::printf("\nTime ratios (above 1: the first is slower)\n");
    ratio("BM_Schema_EncodeFromText", "BM_Protobuf_JsonToBinary");
    ratio("BM_Schema_DecodeToText", "BM_Protobuf_BinaryToJson");
    // These two pairs set the text paths of the schema codec against the binary paths of the
    // generated class, which do no JSON work at all; the two pairs above have JSON text on both
    // sides.
    ratio("BM_Schema_EncodeFromText", "BM_Protobuf_Encode");
    ratio("BM_Schema_DecodeToText", "BM_Protobuf_Decode");
    ratio("BM_RoundTrip_TolvexClient/real_time", "BM_RoundTrip_RawEcho/real_time");
    auto client = pacedFrames.find("client");
    auto raw = pacedFrames.find("raw");
    if (client != pacedFrames.end() && raw != pacedFrames.end())
        std::printf("Frames per round trip at 60 fps: client %.2f, raw echo %.2f, ratio %.2f\n", client->second,
                    raw->second, client->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
