#include "gameserver/GameServer.h"

#include <openssl/evp.h>
#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/PackageAssembler.h"
#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/Protobuf.h"

namespace gameserver_tool {

using namespace zelua::gameserver;
using json = nlohmann::ordered_json;
using Bytes = std::vector<uint8_t>;
using asio::ip::tcp;

namespace {

// Returns a reference either into obj or to a shared empty object, so lookups can be nested
// without checks: a missing key, or a value that is not an object, reads as {}. The result must
// not outlive obj.
const json& member(const json& obj, const char* name) {
    static const json empty = json::object();
    if (!obj.is_object()) return empty;
    auto it = obj.find(name);
    return it != obj.end() && it->is_object() ? *it : empty;
}

// The switch has no default, so a type value outside the enum reaches the last return instead of
// being left without a name.
const char* typeName(PackageType t) {
    switch (t) {
        case PackageType::PKG_HANDSHAKE:
            return "PKG_HANDSHAKE";
        case PackageType::PKG_HANDSHAKE_ACK:
            return "PKG_HANDSHAKE_ACK";
        case PackageType::PKG_HEARTBEAT:
            return "PKG_HEARTBEAT";
        case PackageType::PKG_DATA:
            return "PKG_DATA";
        case PackageType::PKG_KICK:
            return "PKG_KICK";
    }
    return "PKG_UNKNOWN";
}

// Compact one-line JSON. The replace handler turns invalid UTF-8 into the replacement character;
// the default handler would throw, and client text ends up here through the log and the echoed
// replies.
std::string dumpText(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The client's rotated Base64 body back to its JSON text.
std::string unrotateBase64(const std::string& text) {
    if (text.empty()) return text;
    // The first character goes back to the end: "=aGk" becomes "aGk=", which decodes to "hi".
    std::string b64 = text.substr(1) + text[0];
    std::string out(b64.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) throw std::runtime_error("bad Base64 body");
    // EVP_DecodeBlock counts padding as decoded zero bytes, so its result is a multiple of three.
    // For "aGk=" it returns 3, and the one '=' takes that down to the 2 real bytes.
    size_t pad = 0;
    if (b64.size() >= 1 && b64[b64.size() - 1] == '=') ++pad;
    if (b64.size() >= 2 && b64[b64.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

// Reads hex digits in pairs and skips every other character, so "01 0a" and "010a" both give the
// bytes 1 and 10. A digit left without a partner at the end is dropped.
Bytes hexBytes(const std::string& hex) {
    Bytes out;
    // Holds the first digit of a pair while the second is awaited; -1 means none is pending.
    int high = -1;
    for (char c : hex) {
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (v < 0) continue;
        if (high < 0)
            high = v;
        else
            out.push_back(static_cast<uint8_t>(high * 16 + v)), high = -1;
    }
    return out;
}

}  // namespace

// Everything the server thread works on. The io_context is declared before the work guard and the
// acceptors, which refer to it, so it is destroyed after them.
struct GameServer::Impl {
    json config;
    std::function<void(const std::string&)> log;
    // Route to code, used to shorten outgoing pushes; abbrs is the reverse, used to expand codes
    // in incoming messages.
    std::unordered_map<std::string, uint16_t> dict;
    std::unordered_map<uint16_t, std::string> abbrs;

    asio::io_context io;
    // Keeps io.run() from returning while no operation is pending; stop() releases it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor messageAcceptor{io};
    tcp::acceptor packetAcceptor{io};
    std::thread thread;
    // Atomic because the getters may be called from other threads than the one that ran start().
    std::atomic<uint16_t> mPort{0}, pPort{0};
    mutable std::mutex counterLock;
    Counters counts;

    void say(const std::string& line) {
        if (log) log(line);
    }
    template <class F>
    void count(F f) {
        // f runs with the lock held, so it should only touch the counters and must not call
        // count() or counters() again.
        std::lock_guard g(counterLock);
        f(counts);
    }

    // ---- message protocol ----
    struct MessageSession : std::enable_shared_from_this<MessageSession> {
        // The assembler callback only queues finished packages; read() handles them after
        // processBytes has returned, so no handler runs inside the assembler. If the peer is
        // already gone, remote_endpoint reports through ec and the port in the log tag is 0.
        MessageSession(Impl& server, tcp::socket s)
            : server(server),
              socket(std::move(s)),
              codec(member(member(server.config, "protos"), "server"),
                    member(member(server.config, "protos"), "client")),
              assembler([this](Bytes&& p) { packages.push_back(std::move(p)); }) {
            std::error_code ec;
            peer = socket.remote_endpoint(ec).port();
        }

        Impl& server;
        tcp::socket socket;
        Protobuf codec;  // encodes with the "server" schemas, decodes with the "client" ones
        PackageAssembler assembler;
        std::deque<Bytes> packages;
        std::array<uint8_t, 65536> buffer{};
        // Buffers waiting to be sent; the front one belongs to the write in progress and must stay
        // in place until that write completes.
        std::deque<Bytes> outgoing;
        // Set by the handshake; tells data() that JSON bodies arrive as rotated Base64.
        bool bUseCryptBase = false;
        unsigned short peer = 0;

        std::string tag() const { return "[message " + std::to_string(peer) + "] "; }

        void start() { read(); }

        void read() {
            // The captured self is what keeps the session alive. When a read fails, no new one is
            // started, and the session goes away with its last handler.
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(buffer), [this, self](std::error_code ec, size_t n) {
                if (ec) {
                    server.say(tag() + "closed (" + ec.message() + ")");
                    return;
                }
                assembler.processBytes(std::span<const uint8_t>(buffer.data(), n));
                // One read can complete several packages or none. Each is handled in its own try
                // block, so a malformed one is logged and the next ones, and the connection, carry
                // on.
                while (!packages.empty()) {
                    Bytes p = std::move(packages.front());
                    packages.pop_front();
                    try {
                        handle(PackageProtocol::decode(p));
                    } catch (const std::exception& e) {
                        server.say(tag() + "bad package: " + e.what());
                    }
                }
                read();
            });
        }

        void write(Bytes bytes) {
            outgoing.push_back(std::move(bytes));
            // A size of 1 means nothing was being sent, so the chain has to be started here.
            // Otherwise the running write picks the buffer up when it finishes; two overlapping
            // async_write calls on one socket could mix their bytes.
            if (outgoing.size() == 1) writeNext();
        }
        void writeNext() {
            auto self = shared_from_this();
            // The buffer is not copied by asio. Adding to the back of a deque leaves references to
            // its front element valid, so write() may queue more meanwhile.
            asio::async_write(socket, asio::buffer(outgoing.front()),
                              [this, self](std::error_code ec, size_t) {
                                  outgoing.pop_front();
                                  if (ec) {
                                      // After a failed write the rest of the queue is dropped,
                                      // since the peer would miss part of the stream.
                                      outgoing.clear();
                                      return;
                                  }
                                  if (!outgoing.empty()) writeNext();
                              });
        }

        // Runs on the server thread, called by read(). Exceptions from here mean a bad package and
        // are caught there. Kick and unknown types are logged and otherwise ignored.
        void handle(const Package& pkg) {
            server.say(tag() + "recv " + typeName(pkg.type) + " " + std::to_string(pkg.body.size()) +
                       " bytes");
            switch (pkg.type) {
                case PackageType::PKG_HANDSHAKE:
                    return handshake(pkg.body);
                case PackageType::PKG_HANDSHAKE_ACK:
                    server.count([](Counters& c) { ++c.acks; });
                    return;
                case PackageType::PKG_HEARTBEAT:
                    server.count([](Counters& c) { ++c.heartbeats; });
                    // Turning answerHeartbeats off leaves the client's heartbeats counted but
                    // unanswered, which lets a test provoke a heartbeat timeout.
                    if (server.config.value("answerHeartbeats", true)) {
                        server.say(tag() + "send PKG_HEARTBEAT");
                        write(PackageProtocol::encode(PackageType::PKG_HEARTBEAT));
                    }
                    return;
                case PackageType::PKG_DATA:
                    return data(pkg.body);
                default:
                    return;
            }
        }

        void handshake(const Bytes& body) {
            server.count([](Counters& c) { ++c.handshakes; });
            // Parsing without exceptions yields a discarded value for invalid JSON. member()
            // treats that as an empty object, so such a handshake still gets a reply.
            json req = json::parse(body.begin(), body.end(), nullptr, false);
            server.say(tag() + "handshake " + dumpText(req));
            const json& user = member(req, "user");
            // Fetched as JSON and compared with true, so a value of another type, such as the text
            // "true", counts as off instead of throwing.
            bUseCryptBase = user.value("bUseCryptBase", json(false)) == true;
            json reply;
            // A configured handshakeReply object replaces the whole reply, including code, dict
            // and protos, so a test can send a refusal or an odd answer.
            auto fixed = server.config.find("handshakeReply");
            if (fixed != server.config.end() && fixed->is_object()) {
                reply = *fixed;
            } else {
                json sys = json::object();
                sys["heartbeat"] = server.config.value("heartbeat", 0);
                sys["dict"] = member(server.config, "dict");
                sys["protos"] = {{"server", member(member(server.config, "protos"), "server")},
                                 {"client", member(member(server.config, "protos"), "client")}};
                json replyUser = member(server.config, "user");
                // Copies what the client sent as "sys" into the reply's user part, where the
                // client side can inspect it.
                if (server.config.value("echoHandshake", false)) replyUser["clientSys"] = member(req, "sys");
                reply = {{"code", 200}, {"sys", sys}, {"user", replyUser}};
            }
            std::string text = dumpText(reply);
            server.say(tag() + "send PKG_HANDSHAKE " + text);
            write(PackageProtocol::encode(
                PackageType::PKG_HANDSHAKE,
                std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
        }

        // Takes the message apart in wire order: flag byte, id (requests only), route, body.
        // offset marks the start of the next part throughout. Anything truncated or unknown
        // throws, which read() logs, and nothing is sent back.
        void data(const Bytes& body) {
            if (body.empty()) throw std::runtime_error("empty message");
            // Bit 0 of the flag byte says the route is a code, bits 1 to 3 hold the type. For
            // example 1 is a request with a route code, and 2 is type 1, a notify with its route
            // as text.
            int type = (body[0] >> 1) & 7;
            bool compressed = body[0] & 1;
            size_t offset = 1;
            uint32_t id = 0;
            // Only type 0 carries an id; the route is then read from wherever this leaves offset.
            if (type == 0) id = Decoder::decodeUInt32(body, offset);
            std::string route;
            if (compressed) {
                if (body.size() < offset + 2) throw std::runtime_error("route code is truncated");
                // Two bytes, high one first: 01 02 is code 258. It is looked up in the table built
                // from the configured dict.
                uint16_t code = static_cast<uint16_t>((body[offset] << 8) | body[offset + 1]);
                auto it = server.abbrs.find(code);
                if (it == server.abbrs.end()) throw std::runtime_error("unknown route code");
                route = it->second;
                offset += 2;
            } else {
                if (body.size() < offset + 1) throw std::runtime_error("route length is missing");
                // One length byte, then the text: 04 followed by "chat" moves offset on by 5.
                size_t n = body[offset];
                if (body.size() < offset + 1 + n) throw std::runtime_error("route exceeds the message");
                route.assign(reinterpret_cast<const char*>(body.data()) + offset + 1, n);
                offset += 1 + n;
            }
            auto rest = std::span<const uint8_t>(body).subspan(offset);
            json msg;
            // A route with a client schema has a protobuf body; all others carry JSON. The Base64
            // rotation applies only to the JSON case.
            if (codec.hasDecodeProto(route)) {
                msg = *codec.decode(route, rest);
            } else {
                std::string text(rest.begin(), rest.end());
                if (bUseCryptBase) text = unrotateBase64(text);
                msg = json::parse(text, nullptr, false);
                if (msg.is_discarded()) throw std::runtime_error("body is not JSON");
            }
            // Every type other than 0 is treated as a notify.
            bool request = type == 0;
            // Counted only once the body has been parsed, so messages that threw above do not show
            // up in the counters, unlike handshakes, which are counted before parsing.
            server.count([&](Counters& c) { ++(request ? c.requests : c.notifies); });
            server.say(tag() + "recv " +
                       (request ? "request id=" + std::to_string(id) : std::string("notify")) +
                       " route=" + route + " body=" + dumpText(msg));
            respond(request, id, route, msg);
        }

        // Uses the server schema of the route when there is one, plain JSON text otherwise. A body
        // that does not fit the schema throws out of respond() before its write, so none of that
        // message's replies are sent.
        Bytes encodeBody(const std::string& route, const json& body) {
            if (codec.hasEncodeProto(route)) {
                auto b = codec.encode(route, body);
                if (!b) throw std::runtime_error("reply does not pass the schema of " + route);
                return *b;
            }
            std::string text = dumpText(body);
            return Bytes(text.begin(), text.end());
        }

        Bytes response(uint32_t id, const std::string& route, const json& body) {
            // Type 2 with bit 0 clear, so the flag byte is 4. No route is written: the client has
            // to find it from the id, which is why the body is encoded with the request's route.
            Bytes m{static_cast<uint8_t>(2 << 1)};
            Encoder::encodeUInt32(id, m);
            Bytes b = encodeBody(route, body);
            m.insert(m.end(), b.begin(), b.end());
            server.say(tag() + "send response id=" + std::to_string(id) + " route=" + route +
                       " body=" + dumpText(body));
            return PackageProtocol::encode(PackageType::PKG_DATA, m);
        }

        Bytes push(const std::string& route, const json& body) {
            auto code = server.dict.find(route);
            // Type 3, giving 6 with the route as text or 7 with a code. A route with code 258
            // starts 07 01 02, the same byte order data() reads.
            Bytes m{static_cast<uint8_t>((3 << 1) | (code != server.dict.end() ? 1 : 0))};
            if (code != server.dict.end()) {
                m.push_back(static_cast<uint8_t>(code->second >> 8));
                m.push_back(static_cast<uint8_t>(code->second));
            } else {
                m.push_back(static_cast<uint8_t>(route.size()));
                m.insert(m.end(), route.begin(), route.end());
            }
            Bytes b = encodeBody(route, body);
            m.insert(m.end(), b.begin(), b.end());
            server.say(tag() + "send push route=" + route + " body=" + dumpText(body));
            return PackageProtocol::encode(PackageType::PKG_DATA, m);
        }

        // The replies of one message leave in one write, so a burst of pushes arrives together.
        void respond(bool request, uint32_t id, const std::string& route, const json& msg) {
            // A route without a rule reads as {}, and the defaults then apply: requests are
            // echoed, notifies get no answer.
            const json& rule = member(member(server.config, "routes"), route.c_str());
            std::string reply = rule.value("reply", request ? "echo" : "none");
            Bytes out;
            auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
            // Close and kick work for notifies too and return before any responses or pushes are
            // built. After a close, the read that follows fails and ends the session; after a
            // kick, this side leaves the connection open.
            if (reply == "close") {
                server.say(tag() + "closing");
                std::error_code ec;
                socket.shutdown(tcp::socket::shutdown_both, ec);
                socket.close(ec);
                return;
            }
            if (reply == "kick") {
                server.say(tag() + "send PKG_KICK");
                append(PackageProtocol::encode(PackageType::PKG_KICK));
                write(std::move(out));
                return;
            }
            if (request && reply != "none") {
                // "answer" sends the rule's body, or {} if it has none; any other text that
                // reaches this line echoes the received message.
                json body = reply == "answer" ? rule.value("body", json::object()) : msg;
                // Sends a response nobody asked for ahead of the real one: request 5 first sees id
                // 1005. The client is expected to cope with an id it does not know.
                if (rule.value("strayFirst", false)) append(response(id + 1000, route, body));
                // 0 leaves the request unanswered, 2 sends the same id twice.
                int repeat = rule.value("repeat", 1);
                for (int i = 0; i < repeat; ++i) append(response(id, route, body));
            }
            // Pushes do not depend on the reply mode, so a notify or a request with reply "none"
            // can trigger them. Each entry falls back to the incoming body and route.
            auto pushes = rule.find("push");
            if (pushes != rule.end() && pushes->is_array()) {
                for (const auto& p : *pushes) {
                    json body = p.contains("body") ? p["body"] : msg;
                    int n = p.value("count", 1);
                    for (int i = 0; i < n; ++i) append(push(p.value("route", route), body));
                }
            }
            if (!out.empty()) write(std::move(out));
        }
    };

    // ---- packet protocol ----
    struct PacketSession : std::enable_shared_from_this<PacketSession> {
        PacketSession(Impl& server, tcp::socket s) : server(server), socket(std::move(s)) {}
        Impl& server;
        tcp::socket socket;
        std::array<uint8_t, 65536> buffer{};
        // Bytes received but not yet consumed; may end in the middle of a packet, or even of its
        // length.
        Bytes held;

        void start() { read(); }

        void read() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(buffer), [this, self](std::error_code ec, size_t n) {
                if (ec) {
                    server.say("[packet] closed (" + ec.message() + ")");
                    return;
                }
                held.insert(held.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
                while (held.size() >= 4) {
                    // 05 00 00 00 is length 5. The top byte is widened to unsigned first, because
                    // shifting a value of 128 or more by 24 does not fit an int.
                    uint32_t len = held[0] | (held[1] << 8) | (held[2] << 16) | (uint32_t{held[3]} << 24);
                    // Caps a packet at 16777216 bytes, so a stray length cannot make held grow
                    // without bound while waiting for the rest.
                    if (len > (1u << 24)) {
                        server.say("[packet] bad length, closing");
                        socket.close();
                        return;
                    }
                    // The packet is incomplete; its bytes stay in held until the next read adds
                    // more.
                    if (held.size() < 4 + len) break;
                    std::string packet(held.begin() + 4, held.begin() + 4 + len);
                    held.erase(held.begin(), held.begin() + 4 + len);
                    // false means the command closed the socket. Returning without another read()
                    // releases the session and discards whatever is left in held.
                    if (!command(packet)) return;
                }
                read();
            });
        }

        // Packets starting with "!" are commands for tests; any other packet is echoed back framed.
        bool command(const std::string& packet) {
            server.count([](Counters& c) { ++c.packets; });
            server.say("[packet] recv " + std::to_string(packet.size()) + " bytes: " + packet);
            std::error_code ec;
            if (packet == "!close") {
                server.say("[packet] closing");
                socket.shutdown(tcp::socket::shutdown_both, ec);
                socket.close(ec);
                return false;
            }
            if (packet.rfind("!raw ", 0) == 0) {
                // The bytes go out exactly as given, with no length added, so a test can send
                // broken or partial frames.
                asio::write(socket, asio::buffer(hexBytes(packet.substr(5))), ec);
                return true;
            }
            if (packet.rfind("!split ", 0) == 0) {
                // "!split N HEX": the first N bytes, a pause, then the rest.
                size_t space = packet.find(' ', 7);
                // 7 is the length of "!split ". In "!split 3 0a0b0c0d" the space is at 8, so N is
                // 3 and the hex starts at 9; three bytes go out, then one.
                size_t first = std::stoul(packet.substr(7, space - 7));
                Bytes bytes = hexBytes(packet.substr(space + 1));
                // An N beyond the data sends everything in the first write and leaves the second
                // one empty.
                first = std::min(first, bytes.size());
                asio::write(socket, asio::buffer(bytes.data(), first), ec);
                // The pause makes the two parts likely to arrive as separate reads. It holds up
                // the one server thread, so all other connections wait as well.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                asio::write(socket, asio::buffer(bytes.data() + first, bytes.size() - first), ec);
                return true;
            }
            // The echo uses the framing that read() expects: "ping" returns as 04 00 00 00 and the
            // four letters.
            Bytes out(4 + packet.size());
            uint32_t len = static_cast<uint32_t>(packet.size());
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(len >> (8 * i));
            std::copy(packet.begin(), packet.end(), out.begin() + 4);
            asio::write(socket, asio::buffer(out), ec);
            return true;
        }
    };

    // Each accept starts the next, so one is pending at a time. An error, such as a closed
    // acceptor, ends the chain. The new session is kept alive only by the read that start()
    // issues.
    void acceptMessages() {
        messageAcceptor.async_accept([this](std::error_code ec, tcp::socket s) {
            if (ec) return;
            std::make_shared<MessageSession>(*this, std::move(s))->start();
            acceptMessages();
        });
    }
    void acceptPackets() {
        packetAcceptor.async_accept([this](std::error_code ec, tcp::socket s) {
            if (ec) return;
            std::make_shared<PacketSession>(*this, std::move(s))->start();
            acceptPackets();
        });
    }
};

GameServer::GameServer(const std::string& configJson, std::function<void(const std::string&)> log)
    : impl(std::make_unique<Impl>()) {
    // Invalid JSON gives a discarded value, which is not an object either, so both kinds of bad
    // configuration end in the same exception.
    impl->config = json::parse(configJson, nullptr, false);
    if (!impl->config.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
    impl->log = std::move(log);
    // Fills both directions from the one dict. If two routes share a code, the later one wins when
    // a code is turned back into a route.
    for (const auto& [route, code] : member(impl->config, "dict").items()) {
        impl->dict[route] = code.get<uint16_t>();
        impl->abbrs[code.get<uint16_t>()] = route;
    }
}

GameServer::~GameServer() {
    stop();
}

// Both ports are listening and the first accepts are queued before the thread starts, so a client
// may connect as soon as this returns, and nothing here races with a handler.
void GameServer::start(uint16_t messagePort, uint16_t packetPort) {
    auto open = [&](tcp::acceptor& a, uint16_t port) {
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
        a.open(ep.protocol());
        // Lets a restarted server take a fixed port again while old connections on it are still in
        // TIME_WAIT.
        a.set_option(tcp::acceptor::reuse_address(true));
        a.bind(ep);
        a.listen();
        // Asked back from the socket because port 0 makes the system choose one.
        return a.local_endpoint().port();
    };
    impl->mPort = open(impl->messageAcceptor, messagePort);
    impl->pPort = open(impl->packetAcceptor, packetPort);
    impl->acceptMessages();
    impl->acceptPackets();
    impl->work.emplace(asio::make_work_guard(impl->io));
    impl->thread = std::thread([this] { impl->io.run(); });
}

void GameServer::stop() {
    // Never started or already stopped: nothing to do. This lets the destructor call stop() after
    // an explicit one.
    if (!impl->thread.joinable()) return;
    asio::post(impl->io, [this] {
        std::error_code ec;
        impl->messageAcceptor.close(ec);
        impl->packetAcceptor.close(ec);
    });
    impl->work.reset();
    // Makes run() return without waiting for open sessions; their unfinished handlers are
    // destroyed with the io_context. The join comes last, so no handler is running once stop()
    // returns. Do not call stop() from the log callback, which runs on the thread being joined.
    impl->io.stop();
    impl->thread.join();
}

uint16_t GameServer::messagePort() const {
    // 0 until start() has bound the port.
    return impl->mPort;
}
uint16_t GameServer::packetPort() const {
    return impl->pPort;
}

Counters GameServer::counters() const {
    // Copies the whole struct under the lock, so the numbers belong to one moment.
    std::lock_guard g(impl->counterLock);
    return impl->counts;
}

}  // namespace gameserver_tool
