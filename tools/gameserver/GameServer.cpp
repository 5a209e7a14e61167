/*
 * Runs a test server on two loopback TCP ports: one speaks a framed message protocol whose answers
 * come from a JSON configuration, the other echoes length-prefixed packets or obeys test commands.
 * The constructor turns the configuration into lookup tables, and start() then binds the ports,
 * accepts on the first event loop and deals connections out to the loops in turn. From there a
 * session reads into its buffer, consume() cuts out whole units and handles them, and replies pass
 * through the session's write queue. The tables are filled before the threads exist and are not
 * changed by them, while counters and byte totals shared between loops are atomic. stop() halts
 * the loops and joins their threads.
 */
#include "gameserver/GameServer.h"

#include <openssl/evp.h>
#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/PackageProtocol.h"
#include "zelua/gameserver/Protobuf.h"

namespace gameserver_tool {

using namespace zelua::gameserver;
using json = nlohmann::ordered_json;
using Bytes = std::vector<uint8_t>;
using asio::ip::tcp;

namespace {

// Returns a reference, to a shared empty object when the key is missing or holds something other
// than an object, so lookups can be chained without checks. With no "protos" in the configuration,
// member(member(config, "protos"), "server") is simply {}. The result otherwise points into `obj`
// and must not outlive it.
const json& member(const json& obj, const char* name) {
    static const json empty = json::object();
    if (!obj.is_object()) return empty;
    auto it = obj.find(name);
    return it != obj.end() && it->is_object() ? *it : empty;
}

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

// Compact output. The replace handler substitutes invalid UTF-8, which dump() would otherwise
// answer with an exception; client text can reach this through logs and echoes.
std::string dumpText(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The client's rotated Base64 body back to its JSON text.
std::string unrotateBase64(const std::string& text) {
    // substr(1) throws on an empty string, so that case leaves first.
    if (text.empty()) return text;
    // The first character goes back to the end: "=SGk" becomes "SGk=", which decodes to "Hi".
    std::string b64 = text.substr(1) + text[0];
    // Decoding yields three bytes for four characters, so the input's size is more than enough
    // room.
    std::string out(b64.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) throw std::runtime_error("bad Base64 body");
    // EVP_DecodeBlock counts padding as decoded zero bytes. "SGk=" gives n = 3 with one '=', so
    // the text is cut to 2 bytes.
    size_t pad = 0;
    if (b64.size() >= 1 && b64[b64.size() - 1] == '=') ++pad;
    if (b64.size() >= 2 && b64[b64.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

// Pairs up hex digits and skips other characters, so spaces may separate bytes. A last digit
// without a partner is dropped: "0a F" gives the single byte 0x0a.
Bytes hexBytes(const std::string& hex) {
    Bytes out;
    // The first digit of the current pair, or -1 while none is waiting.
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

// What the configuration says a route does, read once instead of at every message.
struct PushRule {
    std::string route;  // empty: the message's own route
    // Unset means the push carries the body of the message that triggered it.
    std::optional<json> body;
    int count = 1;
};
struct RouteRule {
    std::optional<std::string> reply;  // unset: "echo" for a request, "none" for a notify
    // Sent only when `reply` is "answer"; an echo uses the request's own body.
    json body = json::object();
    // Puts a response with a different id (the request's id + 1000) ahead of the real one.
    bool strayFirst = false;
    // Copies of the response to send; zero or less sends none.
    int repeat = 1;
    std::vector<PushRule> pushes;
};

// Receive space offered to the socket at a time; an idle session holds no more than this.
constexpr size_t kReadChunk = 2048;

}  // namespace

// Member order matters on destruction. The acceptors and retry timers come after `loops` and so go
// first, while their io_context still exists; the totals come before `loops`, because sessions
// released along with a loop's pending handlers still update them.
struct GameServer::Impl {
    json config;
    std::function<void(const std::string&)> log;
    ServerOptions options;
    // Route to code, used to shorten pushes; `abbrs` is the reverse, used to expand incoming
    // codes.
    std::unordered_map<std::string, uint16_t> dict;
    std::unordered_map<uint16_t, std::string> abbrs;
    std::unordered_map<std::string, RouteRule> routes;
    std::optional<Bytes> fixedHandshake;  // the reply when it does not echo the client
    bool answerHeartbeats = true;

    // Loops log from their own threads; the lock makes the callback run for one line at a time.
    std::mutex logLock;
    struct {
        std::atomic<int> handshakes{0}, acks{0}, heartbeats{0}, requests{0}, notifies{0}, packets{0}, dropped{0};
    } counts;
    // Sum of every session's `counted`, held against maxBufferedBytes.
    std::atomic<size_t> buffered{0};
    std::atomic<size_t> open{0};
    std::atomic<uint16_t> mPort{0}, pPort{0};

    // One event loop per thread; a session lives on one loop for its whole life, so its state needs no
    // lock, and each loop has its own codec (decoding keeps scratch state).
    struct Loop {
        // The hint of 1 tells asio that a single thread runs this context.
        asio::io_context io{1};
        // Keeps run() from returning while the loop has no connection to serve.
        std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
        std::unique_ptr<Protobuf> codec;
        std::thread thread;
    };
    std::vector<std::unique_ptr<Loop>> loops;
    size_t nextLoop = 0;  // touched by the accepting loop only
    std::optional<tcp::acceptor> messageAcceptor, packetAcceptor;
    std::optional<asio::steady_timer> messageRetry, packetRetry;
    // Set at the end of a successful start(); until then stop() does nothing.
    bool running = false;

    void say(const std::string& line) {
        if (!log) return;
        std::lock_guard g(logLock);
        log(line);
    }

    // ---- what both ports share: a socket, the bytes received and not yet used, a write queue ----
    struct Session : std::enable_shared_from_this<Session> {
        // Runs on the accepting loop, not the session's own. The peer may already be gone, so the
        // endpoint is read with an error code and the port is then 0.
        Session(Impl& server, Loop& loop, tcp::socket s) : server(server), loop(loop), socket(std::move(s)) {
            std::error_code ec;
            peer = socket.remote_endpoint(ec).port();
            ++server.open;
        }
        // A session that ends with a partial or refused unit in its buffer skips compact(), so
        // what it still has counted is given back here.
        virtual ~Session() {
            server.buffered -= counted;
            --server.open;
        }

        Impl& server;
        Loop& loop;
        tcp::socket socket;
        // Bytes before `used` are handled, the rest wait for a complete unit. The buffer must not
        // be resized or moved while a read is pending, since the socket writes straight into it.
        Bytes in;
        size_t used = 0;     // bytes of `in` already handled
        size_t counted = 0;  // bytes of `in` counted in the server's total
        struct Out {
            Bytes bytes;
            int pauseMs = 0;  // wait this long before sending (split writes for tests)
        };
        // A running write points into these entries, so they stay in place until its completion
        // handler removes them.
        std::deque<Out> outgoing;
        // Bytes in `outgoing`, including those being sent; this is what maxQueuedBytes limits.
        size_t queued = 0;
        size_t inFlight = 0;  // entries of `outgoing` the current write sends
        // Set once by close() and checked by handlers that may still run afterwards.
        bool closed = false;
        unsigned short peer = 0;

        virtual std::string tag() const = 0;
        // Takes whole units from `in` starting at `used`; false when the session must end.
        virtual bool consume() = 0;
        virtual void cancelTimers() {}

        void start() { read(); }

        // Ends the session for a reason the server found. The check on `closed` keeps a session
        // from being counted twice, and a plain disconnect by the client does not come through
        // here.
        void drop(const std::string& why) {
            if (closed) return;
            ++server.counts.dropped;
            server.say(tag() + "dropped: " + why);
            close();
        }
        void close() {
            if (closed) return;
            // Set before the socket closes, so the read that closing aborts ends quietly instead
            // of logging a second end. The object itself lives on until the last handler holding
            // `self` has finished.
            closed = true;
            cancelTimers();
            std::error_code ec;
            socket.shutdown(tcp::socket::shutdown_both, ec);
            socket.close(ec);
        }

        // Keeps one read pending at a time: the buffer grows by one chunk, is cut back to what
        // arrived, and the next read starts after the data has been consumed.
        void read() {
            if (closed) return;
            size_t have = in.size();
            in.resize(have + kReadChunk);
            // The handler's copy keeps the session alive; nothing else owns it once it has
            // started.
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(in.data() + have, kReadChunk),
                                   [this, self, have](std::error_code ec, size_t n) {
                                       in.resize(have + n);
                                       if (ec) {
                                           if (!closed) server.say(tag() + "closed (" + ec.message() + ")");
                                           close();
                                           return;
                                       }
                                       counted += n;
                                       // fetch_add returns the total before this read, so n is
                                       // added again to compare the new total. Doing it in one
                                       // atomic step keeps the sum right when several loops
                                       // receive at once.
                                       if (server.buffered.fetch_add(n) + n > server.options.maxBufferedBytes)
                                           return drop("the server holds too many received bytes");
                                       if (!consume()) return;
                                       // Must come before read(), which hands out a pointer into
                                       // `in`.
                                       compact();
                                       read();
                                   });
        }
        // Drops what was handled; a buffer grown for one large package is given back once it is used.
        void compact() {
            if (used == 0) return;
            // One erase for the whole batch of units, not one per unit, so the remaining bytes
            // move only once.
            in.erase(in.begin(), in.begin() + static_cast<long>(used));
            server.buffered -= used;
            counted -= used;
            used = 0;
            // erase() keeps the capacity, so an empty buffer above 16 * 2048 = 32768 bytes is
            // swapped for a fresh one.
            if (in.empty() && in.capacity() > 16 * kReadChunk) Bytes().swap(in);
        }

        // Queues bytes and starts sending if nothing is under way; otherwise the running write's
        // handler picks them up. Empty input is ignored, which lets respond() pass on an empty
        // result. Going over the queue limit ends the session.
        void write(Bytes bytes, int pauseMs = 0) {
            if (closed || bytes.empty()) return;
            queued += bytes.size();
            if (queued > server.options.maxQueuedBytes)
                return drop("the client does not read (" + std::to_string(queued) + " bytes waiting)");
            outgoing.push_back({std::move(bytes), pauseMs});
            if (inFlight == 0) writeNext();
        }
        void writeNext() {
            if (closed || outgoing.empty()) return;
            auto self = shared_from_this();
            if (outgoing.front().pauseMs > 0) {
                auto timer = std::make_shared<asio::steady_timer>(loop.io);
                timer->expires_after(std::chrono::milliseconds(outgoing.front().pauseMs));
                // Cleared so that writeNext() sends this entry after the wait instead of pausing
                // again.
                outgoing.front().pauseMs = 0;
                inFlight = 1;  // holds later writes back until the pause is over
                // The handler owns the timer, which would otherwise be destroyed and cancelled on
                // return. The error code can be ignored because writeNext() checks `closed`
                // itself.
                timer->async_wait([this, self, timer](std::error_code) {
                    inFlight = 0;
                    writeNext();
                });
                return;
            }
            // Everything queued up to the next pause leaves in one gathered write.
            std::vector<asio::const_buffer> buffers;
            // With entries A, B and C where C has a pause of 100, A and B go out together and C
            // waits for the next round. The first entry cannot stop the loop, as its own pause was
            // already served.
            for (const Out& o : outgoing) {
                if (!buffers.empty() && o.pauseMs > 0) break;
                buffers.emplace_back(asio::buffer(o.bytes));
            }
            inFlight = buffers.size();
            asio::async_write(socket, buffers, [this, self](std::error_code ec, size_t) {
                // Only the entries this write covered are removed; others may have been queued
                // behind them in the meantime.
                for (size_t i = 0; i < inFlight; ++i) {
                    queued -= outgoing.front().bytes.size();
                    outgoing.pop_front();
                }
                inFlight = 0;
                // A failed write discards the rest of the queue and does not start another;
                // closing is left to the read side.
                if (ec) {
                    outgoing.clear();
                    queued = 0;
                    return;
                }
                writeNext();
            });
        }
    };

    // ---- message protocol ----
    struct MessageSession : Session {
        // The timer is only created here and is armed in begin(), on the session's own loop.
        MessageSession(Impl& server, Loop& loop, tcp::socket s)
            : Session(server, loop, std::move(s)), handshakeTimer(loop.io) {}

        asio::steady_timer handshakeTimer;
        bool handshaken = false;
        // Taken from the handshake: incoming JSON bodies are then rotated Base64. Replies are sent
        // as plain text either way.
        bool bUseCryptBase = false;

        std::string tag() const override { return "[message " + std::to_string(peer) + "] "; }
        void cancelTimers() override { handshakeTimer.cancel(); }

        // Must run on the session's own loop, and after make_shared has finished, because
        // shared_from_this() needs an owner. A limit of zero or less turns the handshake deadline
        // off.
        void begin() {
            if (server.options.handshakeSeconds > 0) {
                // The option may be fractional, 0.5 meaning 500 ms, and a floating-point duration
                // converts to the clock's integer ticks only by an explicit cast.
                handshakeTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(server.options.handshakeSeconds)));
                auto self = shared_from_this();
                handshakeTimer.async_wait([this, self](std::error_code ec) {
                    // cancel() cannot recall a handler that is already due and arrives without an
                    // error, so `handshaken` is checked as well.
                    if (!ec && !handshaken) drop("no handshake within the time allowed");
                });
            }
            start();
        }

        // Handles as many complete packages as the buffer holds and leaves a partial one for the
        // next read. Handling a package can close the session, hence the test of `closed` on each
        // round.
        bool consume() override {
            constexpr size_t head = PackageProtocol::HEADER_LENGTH;
            while (!closed && in.size() - used >= head) {
                std::span<const uint8_t, head> h(in.data() + used, head);
                size_t length = PackageProtocol::bodyLength(h);
                // Judged from the header alone, before the body is waited for, so an oversized
                // package is refused without buffering it.
                if (length > server.options.maxPackageBytes) {
                    drop("a package of " + std::to_string(length) + " bytes is over the limit");
                    return false;
                }
                if (in.size() - used < head + length) break;
                std::span<const uint8_t> whole(in.data() + used, head + length);
                // Advanced before handling, so a package that throws is skipped and not parsed
                // again. The span stays valid because `in` is left untouched until compact().
                used += head + length;
                try {
                    auto pkg = PackageProtocol::decode(whole);
                    if (!pkg) throw std::runtime_error(pkg.reason());
                    handle(*pkg);
                } catch (const std::exception& e) {
                    server.say(tag() + "bad package: " + e.what());
                }
            }
            return !closed;
        }

        void handle(const Package& pkg) {
            if (server.options.logPackets)
                server.say(tag() + "recv " + typeName(pkg.type) + " " + std::to_string(pkg.body.size()) +
                           " bytes");
            switch (pkg.type) {
                case PackageType::PKG_HANDSHAKE:
                    return handshake(pkg.body);
                case PackageType::PKG_HANDSHAKE_ACK:
                    ++server.counts.acks;
                    return;
                case PackageType::PKG_HEARTBEAT:
                    ++server.counts.heartbeats;
                    if (server.answerHeartbeats) {
                        if (server.options.logPackets) server.say(tag() + "send PKG_HEARTBEAT");
                        write(PackageProtocol::encode(PackageType::PKG_HEARTBEAT));
                    }
                    return;
                case PackageType::PKG_DATA:
                    return data(pkg.body);
                // Other types, a kick from the client among them, are ignored.
                default:
                    return;
            }
        }

        void handshake(const Bytes& body) {
            ++server.counts.handshakes;
            handshaken = true;
            handshakeTimer.cancel();
            // Parsing without exceptions yields a discarded value for bad text. member() treats
            // that as an empty object, so the handshake is still answered, with defaults.
            json req = json::parse(body.begin(), body.end(), nullptr, false);
            if (server.options.logPackets) server.say(tag() + "handshake " + dumpText(req));
            const json& user = member(req, "user");
            // Compared as JSON values, so only a real true counts; a string "true" or the number 1
            // leaves it off, and no type error is thrown.
            bUseCryptBase = user.value("bUseCryptBase", json(false)) == true;
            if (server.fixedHandshake) {
                if (server.options.logPackets) server.say(tag() + "send PKG_HANDSHAKE");
                // Already framed by the constructor, so it is sent as it stands.
                return write(*server.fixedHandshake);
            }
            json reply = server.handshakeReply();
            // This path echoes the client: what it sent as "sys" comes back under user.clientSys.
            reply["user"]["clientSys"] = member(req, "sys");
            std::string text = dumpText(reply);
            if (server.options.logPackets) server.say(tag() + "send PKG_HANDSHAKE " + text);
            write(PackageProtocol::encode(PackageType::PKG_HANDSHAKE,
                                          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
        }

        // Layout: a flag byte, an id for requests, the route as a code or as length and text, then
        // the body. Faults in it are thrown and end up in consume(), which logs them.
        void data(const Bytes& body) {
            if (body.empty()) throw std::runtime_error("empty message");
            // Bit 0 of the flag byte marks a route code, bits 1 to 3 hold the type. For example
            // 0x03 is type 1 with a code. Type 0 is a request; other types are treated as a
            // notify.
            int type = (body[0] >> 1) & 7;
            bool compressed = body[0] & 1;
            size_t offset = 1;
            uint32_t id = 0;
            // Only a request carries an id; for a notify it stays 0.
            if (type == 0) id = Decoder::decodeUInt32(body, offset);
            std::string route;
            if (compressed) {
                if (body.size() < offset + 2) throw std::runtime_error("route code is truncated");
                // High byte first: 01 02 is code 258.
                uint16_t code = static_cast<uint16_t>((body[offset] << 8) | body[offset + 1]);
                auto it = server.abbrs.find(code);
                if (it == server.abbrs.end()) throw std::runtime_error("unknown route code");
                route = it->second;
                offset += 2;
            } else {
                if (body.size() < offset + 1) throw std::runtime_error("route length is missing");
                size_t n = body[offset];
                if (body.size() < offset + 1 + n) throw std::runtime_error("route exceeds the message");
                route.assign(reinterpret_cast<const char*>(body.data()) + offset + 1, n);
                offset += 1 + n;
            }
            auto rest = std::span<const uint8_t>(body).subspan(offset);
            json msg;
            // A route with a client schema carries protobuf, and the Base64 setting does not apply
            // to it; the remaining routes carry JSON text.
            if (loop.codec->hasDecodeProto(route)) {
                auto decoded = loop.codec->decode(route, rest);
                if (!decoded) throw std::runtime_error(decoded.reason());
                msg = std::move(*decoded);
            } else {
                std::string text(rest.begin(), rest.end());
                if (bUseCryptBase) text = unrotateBase64(text);
                msg = json::parse(text, nullptr, false);
                if (msg.is_discarded()) throw std::runtime_error("body is not JSON");
            }
            bool request = type == 0;
            // Counted only now, so messages that failed to decode are left out. The conditional
            // yields the counter itself, not a copy.
            ++(request ? server.counts.requests : server.counts.notifies);
            if (server.options.logPackets)
                server.say(tag() + "recv " + (request ? "request id=" + std::to_string(id) : std::string("notify")) +
                           " route=" + route + " body=" + dumpText(msg));
            respond(request, id, route, msg);
        }

        // Uses the route's server schema if there is one, JSON text otherwise. A body that does
        // not fit the schema throws, and since respond() has not written yet, none of that
        // message's replies are sent.
        Bytes encodeBody(const std::string& route, const json& body) {
            if (loop.codec->hasEncodeProto(route)) {
                auto b = loop.codec->encode(route, body);
                if (!b) throw std::runtime_error("reply does not pass the schema of " + route);
                return *b;
            }
            std::string text = dumpText(body);
            return Bytes(text.begin(), text.end());
        }

        // A response carries no route on the wire, only the id the client matches it by; `route`
        // just selects the schema and appears in the log. The flag byte is 2 << 1 = 4.
        Bytes response(uint32_t id, const std::string& route, const json& body) {
            Bytes m{static_cast<uint8_t>(2 << 1)};
            Encoder::encodeUInt32(id, m);
            Bytes b = encodeBody(route, body);
            m.insert(m.end(), b.begin(), b.end());
            if (server.options.logPackets)
                server.say(tag() + "send response id=" + std::to_string(id) + " route=" + route +
                           " body=" + dumpText(body));
            return PackageProtocol::encode(PackageType::PKG_DATA, m);
        }

        Bytes push(const std::string& route, const json& body) {
            auto code = server.dict.find(route);
            // Type 3 gives flag byte 6 with the route as text, or 7 when the dictionary has a code
            // for it.
            Bytes m{static_cast<uint8_t>((3 << 1) | (code != server.dict.end() ? 1 : 0))};
            if (code != server.dict.end()) {
                // High byte first, as data() reads it: code 258 is sent as 01 02.
                m.push_back(static_cast<uint8_t>(code->second >> 8));
                m.push_back(static_cast<uint8_t>(code->second));
            } else {
                m.push_back(static_cast<uint8_t>(route.size()));
                m.insert(m.end(), route.begin(), route.end());
            }
            Bytes b = encodeBody(route, body);
            m.insert(m.end(), b.begin(), b.end());
            if (server.options.logPackets) server.say(tag() + "send push route=" + route + " body=" + dumpText(body));
            return PackageProtocol::encode(PackageType::PKG_DATA, m);
        }

        // The replies of one message leave in one write, so a burst of pushes arrives together.
        void respond(bool request, uint32_t id, const std::string& route, const json& msg) {
            // Static, so the reference below stays valid for routes the configuration does not
            // mention.
            static const RouteRule kDefault;
            auto found = server.routes.find(route);
            const RouteRule& rule = found != server.routes.end() ? found->second : kDefault;
            std::string reply = rule.reply.value_or(request ? "echo" : "none");
            Bytes out;
            auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
            // "close" and "kick" replace the whole answer: neither responses nor the rule's pushes
            // follow.
            if (reply == "close") {
                server.say(tag() + "closing");
                close();
                return;
            }
            if (reply == "kick") {
                server.say(tag() + "send PKG_KICK");
                // The connection stays open after a kick; ending it is up to the client.
                write(PackageProtocol::encode(PackageType::PKG_KICK));
                return;
            }
            if (request && reply != "none") {
                // Any value other than "answer" that gets this far behaves like "echo". With id 7,
                // strayFirst and repeat 2, the ids sent are 1007, 7, 7.
                const json& body = reply == "answer" ? rule.body : msg;
                if (rule.strayFirst) append(response(id + 1000, route, body));
                for (int i = 0; i < rule.repeat; ++i) append(response(id, route, body));
            }
            // Pushes do not depend on `reply` being an answer: a notify, or a request set to
            // "none", triggers them too.
            for (const PushRule& p : rule.pushes) {
                const json& body = p.body ? *p.body : msg;
                for (int i = 0; i < p.count; ++i) append(push(p.route.empty() ? route : p.route, body));
            }
            write(std::move(out));
        }
    };

    // ---- packet protocol ----
    struct PacketSession : Session {
        using Session::Session;

        std::string tag() const override { return "[packet] "; }

        // Each packet is a four-byte length, low byte first, followed by that many bytes. The size
        // limit is checked on the length alone, before the body arrives.
        bool consume() override {
            while (!closed && in.size() - used >= 4) {
                const uint8_t* h = in.data() + used;
                // The top byte is widened to unsigned first, because shifting it as an int could
                // reach the sign bit.
                uint32_t len = h[0] | (h[1] << 8) | (h[2] << 16) | (uint32_t{h[3]} << 24);
                if (len > server.options.maxPackageBytes) {
                    drop("a packet of " + std::to_string(len) + " bytes is over the limit");
                    return false;
                }
                if (in.size() - used < 4 + size_t{len}) break;
                std::string packet(reinterpret_cast<const char*>(h) + 4, len);
                used += 4 + size_t{len};
                command(packet);
            }
            return !closed;
        }

        // With test commands on, packets starting with "!" are commands; any other packet is echoed
        // back framed.
        void command(const std::string& packet) {
            // Commands count as packets too.
            ++server.counts.packets;
            if (server.options.logPackets)
                server.say("[packet] recv " + std::to_string(packet.size()) + " bytes: " + packet);
            if (server.options.testCommands && !packet.empty() && packet[0] == '!') {
                if (packet == "!close") {
                    server.say("[packet] closing");
                    return close();
                }
                // Sends the bytes without a length in front, so a test can produce broken or
                // partial frames.
                if (packet.rfind("!raw ", 0) == 0) return write(hexBytes(packet.substr(5)));
                if (packet.rfind("!split ", 0) == 0) {
                    // "!split N HEX": the first N bytes, a pause, then the rest.
                    size_t space = packet.find(' ', 7);
                    size_t first = 0;
                    try {
                        // Without a second space the length wraps to a huge value and substr()
                        // takes the rest. A count that is not a number ends the command without a
                        // reply.
                        first = std::stoul(packet.substr(7, space - 7));
                    } catch (const std::exception&) {
                        return;
                    }
                    Bytes bytes = hexBytes(space == std::string::npos ? "" : packet.substr(space + 1));
                    // Keeps the split point inside the data; a half that ends up empty is ignored
                    // by write().
                    first = std::min(first, bytes.size());
                    write(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(first)));
                    // The 100 ms start once the first part has been written, since the queue
                    // handles one entry after another.
                    write(Bytes(bytes.begin() + static_cast<long>(first), bytes.end()), 100);
                    return;
                }
            }
            Bytes out(4 + packet.size());
            uint32_t len = static_cast<uint32_t>(packet.size());
            // Low byte first, matching consume(): a length of 258 becomes 02 01 00 00.
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(len >> (8 * i));
            std::copy(packet.begin(), packet.end(), out.begin() + 4);
            write(std::move(out));
        }
    };

    // Built from the configuration alone. It hands the client the route codes and schemas this
    // server itself works with, so both sides agree on them; absent sections become empty objects.
    json handshakeReply() const {
        json sys = json::object();
        sys["heartbeat"] = config.value("heartbeat", 0);
        sys["dict"] = member(config, "dict");
        sys["protos"] = {{"server", member(member(config, "protos"), "server")},
                         {"client", member(member(config, "protos"), "client")}};
        return {{"code", 200}, {"sys", sys}, {"user", member(config, "user")}};
    }

    // Accepts on the first loop and hands each connection to the next loop in turn. An accept that
    // fails (out of descriptors, say) is tried again shortly, so the server never stops accepting.
    void accept(tcp::acceptor& acceptor, asio::steady_timer& retry, bool messages, bool quietRetry = false) {
        // Chosen before the accept because the new socket is tied to its io_context from the
        // start.
        Loop& target = *loops[nextLoop++ % loops.size()];
        acceptor.async_accept(target.io, [this, &acceptor, &retry, &target, messages, quietRetry](
                                             std::error_code ec, tcp::socket s) {
            // stop() closes the acceptor; returning here without another accept ends the chain.
            if (!acceptor.is_open() || ec == asio::error::operation_aborted) return;
            if (ec) {
                // Only the first failure of a run is logged. A retry passes quietRetry as true,
                // and the next successful accept sets it back to false.
                if (!quietRetry) say(std::string(messages ? "[message]" : "[packet]") + " accept failed (" +
                                     ec.message() + "), trying again");
                retry.expires_after(std::chrono::milliseconds(50));
                retry.async_wait([this, &acceptor, &retry, messages](std::error_code e) {
                    if (!e) accept(acceptor, retry, messages, true);
                });
                return;
            }
            std::error_code ignored;
            // Turns off Nagle's algorithm, so small writes are not held back to be merged with
            // later ones.
            s.set_option(tcp::no_delay(true), ignored);
            if (messages) {
                auto session = std::make_shared<MessageSession>(*this, target, std::move(s));
                // This handler runs on the first loop. Posting moves the session to its own loop
                // before it does any work, which is what lets its state go without a lock.
                asio::post(target.io, [session] { session->begin(); });
            } else {
                auto session = std::make_shared<PacketSession>(*this, target, std::move(s));
                asio::post(target.io, [session] { session->start(); });
            }
            accept(acceptor, retry, messages);
        });
    }
};

GameServer::GameServer(const std::string& configJson, std::function<void(const std::string&)> log,
                       ServerOptions options)
    : impl(std::make_unique<Impl>()) {
    // Parsing without exceptions gives a discarded value for invalid text, so the object check
    // below covers that case too.
    impl->config = json::parse(configJson, nullptr, false);
    if (!impl->config.is_object()) throw GameServerError("the configuration is not a JSON object");
    impl->log = std::move(log);
    impl->options = options;
    impl->answerHeartbeats = impl->config.value("answerHeartbeats", true);
    try {
        for (const auto& [route, code] : member(impl->config, "dict").items()) {
            impl->dict[route] = code.get<uint16_t>();
            // If two routes share a code, the later one wins here, while both keep it for pushes.
            impl->abbrs[code.get<uint16_t>()] = route;
        }
        for (const auto& [route, r] : member(impl->config, "routes").items()) {
            if (!r.is_object()) continue;
            RouteRule rule;
            // Left unset when absent, because the default depends on whether the message is a
            // request.
            if (r.contains("reply")) rule.reply = r["reply"].get<std::string>();
            rule.body = r.value("body", json::object());
            rule.strayFirst = r.value("strayFirst", false);
            rule.repeat = r.value("repeat", 1);
            auto pushes = r.find("push");
            if (pushes != r.end() && pushes->is_array())
                for (const auto& p : *pushes)
                    rule.pushes.push_back({p.value("route", std::string()),
                                           p.contains("body") ? std::optional<json>(p["body"]) : std::nullopt,
                                           p.value("count", 1)});
            impl->routes[route] = std::move(rule);
        }
    } catch (const json::exception& e) {
        throw GameServerError(std::string("bad dict or routes: ") + e.what());
    }
    // A configured handshakeReply object wins. Otherwise the standard reply is used, unless
    // echoHandshake asks for one per client; `reply` then stays null and fixedHandshake unset.
    auto fixed = impl->config.find("handshakeReply");
    json reply;
    if (fixed != impl->config.end() && fixed->is_object())
        reply = *fixed;
    else if (!impl->config.value("echoHandshake", false))
        reply = impl->handshakeReply();
    if (!reply.is_null()) {
        std::string text = dumpText(reply);
        impl->fixedHandshake = PackageProtocol::encode(
            PackageType::PKG_HANDSHAKE, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
}

// The threads use `impl`, so they must be joined before it is destroyed.
GameServer::~GameServer() {
    stop();
}

void GameServer::start(uint16_t messagePort, uint16_t packetPort) {
    // Zero threads means one per hardware thread; hardware_concurrency() may itself return 0,
    // hence the minimum of 1.
    unsigned n = impl->options.threads ? impl->options.threads : std::max(1u, std::thread::hardware_concurrency());
    const json& protos = member(impl->config, "protos");
    for (unsigned i = 0; i < n; ++i) {
        auto loop = std::make_unique<Impl::Loop>();
        // Encodes with the "server" schemas, decodes with the "client" ones.
        loop->codec = std::make_unique<Protobuf>(member(protos, "server"), member(protos, "client"));
        impl->loops.push_back(std::move(loop));
    }
    asio::io_context& first = impl->loops.front()->io;
    impl->messageAcceptor.emplace(first);
    impl->packetAcceptor.emplace(first);
    impl->messageRetry.emplace(first);
    impl->packetRetry.emplace(first);
    // Binds to loopback only. Port 0 lets the system pick a free one, so the port actually bound
    // is returned for messagePort() and packetPort().
    auto open = [&](tcp::acceptor& a, uint16_t port) {
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
        try {
            a.open(ep.protocol());
            // Lets a restarted server bind a port whose old connections are still winding down.
            a.set_option(tcp::acceptor::reuse_address(true));
            a.bind(ep);
            a.listen(asio::socket_base::max_listen_connections);
        } catch (const std::system_error& e) {
            throw GameServerError(e.what());
        }
        return a.local_endpoint().port();
    };
    // Both ports are bound before a thread exists, so if one fails, the exception leaves `running`
    // false and nothing to join.
    impl->mPort = open(*impl->messageAcceptor, messagePort);
    impl->pPort = open(*impl->packetAcceptor, packetPort);
    // The first accepts are set up while no loop is running yet, so nextLoop and the acceptors are
    // not touched from two threads.
    impl->accept(*impl->messageAcceptor, *impl->messageRetry, true);
    impl->accept(*impl->packetAcceptor, *impl->packetRetry, false);
    for (auto& loop : impl->loops) {
        // Needed before run(): a loop without a connection has nothing to do and would return at
        // once.
        loop->work.emplace(asio::make_work_guard(loop->io));
        loop->thread = std::thread([l = loop.get()] { l->io.run(); });
    }
    impl->running = true;
}

// Must not be called from a loop thread, for instance inside the log callback, because a thread
// cannot join itself. A second call, such as the destructor's, returns at once.
void GameServer::stop() {
    if (!impl->running) return;
    impl->running = false;
    // Posted because the acceptors and retry timers belong to the first loop's thread.
    asio::post(impl->loops.front()->io, [this] {
        std::error_code ec;
        impl->messageAcceptor->close(ec);
        impl->packetAcceptor->close(ec);
        impl->messageRetry->cancel();
        impl->packetRetry->cancel();
    });
    for (auto& loop : impl->loops) {
        loop->work.reset();
        // Makes run() return without waiting for open connections. Their pending handlers, and the
        // sessions those keep alive, go when the loops are destroyed.
        loop->io.stop();
    }
    // Joined in a second pass, so the loops wind down side by side.
    for (auto& loop : impl->loops) loop->thread.join();
}

uint16_t GameServer::messagePort() const {
    return impl->mPort;
}
uint16_t GameServer::packetPort() const {
    return impl->pPort;
}

// The values are read one after another, so while traffic flows they need not belong to the same
// instant.
Counters GameServer::counters() const {
    auto& c = impl->counts;
    return {c.handshakes.load(), c.acks.load(),    c.heartbeats.load(), c.requests.load(),
            c.notifies.load(),   c.packets.load(), c.dropped.load()};
}

// Counts session objects: a closed one is included until its last handler has run.
size_t GameServer::sessions() const {
    return impl->open;
}

// Includes bytes already handled but not yet removed by compact().
size_t GameServer::bufferedBytes() const {
    return impl->buffered;
}

}  // namespace gameserver_tool
