/*
 * Turns outgoing messages into the bytes of a data package and received bytes back into messages.
 * Encoding writes the flag byte, id and route through head(), then a body by the route's client
 * schema or, without one, as text. A response carries its id but no route, so encoding a request
 * notes the route in reqMap and decode takes it from there. The object that decodes a response
 * must therefore be the one that encoded its request.
 */
#include "zelua/gameserver/MessageProtocol.h"

#include <stdexcept>

#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/Message.h"
#include "zelua/gameserver/MsgEncoder.h"
#include "zelua/gameserver/SHA256WithRSAHelper.h"

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

namespace {

// The result is a reference, so the fallback is a static object that outlives the call. A missing
// member, one of another type and a non-object parent all give the empty object, which lets
// fromHandshakeSys chain lookups without checks.
const json& memberOrEmpty(const json& obj, const char* name) {
    static const json empty = json::object();
    if (!obj.is_object()) return empty;
    auto it = obj.find(name);
    return it != obj.end() && it->is_object() ? *it : empty;
}

}  // namespace

// Protobuf takes the encoding schemas first, so the client set goes before the server set here,
// the reverse of this constructor's parameters.
MessageProtocol::MessageProtocol(const json& dict, const json& serverProtos, const json& clientProtos,
                                 bool bCryBase64)
    : protobuf(clientProtos, serverProtos), bCryBase64(bCryBase64) {
    if (dict.is_object()) {
        for (const auto& [route, code] : dict.items()) {
            uint16_t c = code.get<uint16_t>();
            this->dict[route] = c;
            // If two routes share a code, both keep it in dict for sending, but the later one wins
            // here for received pushes.
            abbrs[c] = route;
        }
    }
}

MessageProtocol MessageProtocol::fromHandshakeSys(const json& sys, bool bCryBase64) {
    const json& protos = memberOrEmpty(sys, "protos");
    return MessageProtocol(memberOrEmpty(sys, "dict"), memberOrEmpty(protos, "server"),
                           memberOrEmpty(protos, "client"), bCryBase64);
}

MessageProtocol::~MessageProtocol() = default;
MessageProtocol::MessageProtocol(MessageProtocol&&) noexcept = default;

// A notification by code 0x0102 starts with 3 (type 1 shifted left, plus the code bit), then 1 and
// 2. With the plain route "a.b" it starts with 2, then the length 3 and the three characters.
MessageProtocol::Bytes MessageProtocol::head(std::string_view route, uint32_t id) const {
    // The length of a plain route has one byte. The limit holds for routes with a code as well.
    if (route.size() > MSG_Route_Limit) throw std::length_error("Route is too long!");
    MessageType type = id > 0 ? MessageType::MSG_REQUEST : MessageType::MSG_NOTIFY;
    auto code = dict.find(std::string(route));
    uint8_t compressed = code != dict.end() ? 1 : 0;

    Bytes out;
    out.reserve(16 + route.size());
    out.push_back(static_cast<uint8_t>((static_cast<uint8_t>(type) << 1) | compressed));
    if (id > 0) Encoder::encodeUInt32(id, out);
    if (compressed) {
        // High byte first, as decode reads it.
        out.push_back(static_cast<uint8_t>(code->second >> 8));
        out.push_back(static_cast<uint8_t>(code->second));
    } else {
        out.push_back(static_cast<uint8_t>(route.size()));
        out.insert(out.end(), route.begin(), route.end());
    }
    return out;
}

namespace {

[[noreturn]] void refused(std::string_view route) {
    throw std::invalid_argument("Message does not pass the schema of route " + std::string(route));
}

json parseObject(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so one test covers both cases.
    json msg = json::parse(text, nullptr, false);
    if (!msg.is_object()) throw std::invalid_argument(MsgEncoder::notAnObject(text));
    return msg;
}

}  // namespace

MessageProtocol::Bytes MessageProtocol::encode(std::string_view route, uint32_t id, const json& msg) {
    Bytes out = head(route, id);
    if (protobuf.hasEncodeProto(route)) {
        auto body = protobuf.encode(route, msg);
        // The schema is known to exist here, so an empty result can only mean that the message
        // failed its check.
        if (!body) refused(route);
        out.insert(out.end(), body->begin(), body->end());
    } else {
        // The replace handler writes U+FFFD for ill-formed UTF-8, where a default dump would
        // throw.
        std::string text = msg.dump(-1, ' ', false, json::error_handler_t::replace);
        if (bCryBase64) text = SHA256WithRSAHelper::GetChangeBase64Str(text);
        out.insert(out.end(), text.begin(), text.end());
    }
    // Recorded last, so an encode that throws leaves no entry behind. A reused id overwrites the
    // earlier route.
    if (id > 0) reqMap[id] = std::string(route);
    return out;
}

MessageProtocol::Bytes MessageProtocol::encodeText(std::string_view route, uint32_t id, std::string_view text,
                                                   const std::string* digest) {
    // The digest is a member of the message: straight from the text only when the schema drops it.
    if (!protobuf.hasEncodeProto(route) || (digest && protobuf.encodeProtoNames(route, "__crypto__"))) {
        json msg = parseObject(text);
        // Replaces a "__crypto__" member that the text already has.
        if (digest) msg["__crypto__"] = *digest;
        return encode(route, id, msg);
    }
    if (route.size() > MSG_Route_Limit) parseObject(text);  // a text error is reported first
    Bytes out = head(route, id);
    auto body = protobuf.encodeText(route, text);
    if (!body) refused(route);
    out.insert(out.end(), body->begin(), body->end());
    if (id > 0) reqMap[id] = std::string(route);
    return out;
}

vanto::Result<std::optional<Message>> MessageProtocol::decode(std::span<const uint8_t> bytes) {
    using Decoded = std::optional<Message>;
    if (bytes.empty()) return vanto::Fail("message is empty");
    Message m;
    // A first byte of 7 gives type 3, a push, with bit 0 saying that the route is a code. Types 4
    // to 7 fit the mask too and end in the last branch.
    m.type = static_cast<MessageType>((bytes[0] >> 1) & MSG_Type_Mask);
    size_t offset = 1;
    if (m.type == MessageType::MSG_RESPONSE) {
        try {
            m.id = Decoder::decodeUInt32(bytes, offset);
        } catch (const DecodeError& e) {
            return vanto::Fail(e.what());
        }
        auto it = reqMap.find(m.id);
        if (m.id == 0 || it == reqMap.end()) return Decoded{};
        // The entry is used up before the body is decoded, so a second response with this id is
        // dropped even if the first body was malformed.
        m.route = std::move(it->second);
        reqMap.erase(it);
    } else if (m.type == MessageType::MSG_PUSH) {
        if (bytes[0] & MSG_Route_Mask) {
            if (bytes.size() < 3) return vanto::Fail("route code is truncated");
            auto it = abbrs.find(static_cast<uint16_t>((bytes[1] << 8) | bytes[2]));
            if (it == abbrs.end()) return Decoded{};
            m.route = it->second;
            offset = 3;
        } else {
            if (bytes.size() < 2) return vanto::Fail("route length is missing");
            size_t n = bytes[1];
            // The size is at least 2 here, so the subtraction cannot wrap. A route length of 3 in
            // a 5-byte message is accepted and leaves an empty body.
            if (bytes.size() - 2 < n) return vanto::Fail("route exceeds the message");
            m.route.assign(reinterpret_cast<const char*>(bytes.data()) + 2, n);
            offset = 2 + n;
        }
    } else {
        return Decoded{};
    }

    auto body = decodeBody(m.route, bytes.subspan(offset));
    if (!body) return vanto::Fail(body.reason());
    m.data = std::move(*body);
    return Decoded(std::move(m));
}

// A body without a schema is parsed and written again, so the caller gets normalised JSON text and
// never a bare array or number.
vanto::Result<std::string> MessageProtocol::decodeBody(const std::string& route, std::span<const uint8_t> body) {
    if (protobuf.hasDecodeProto(route)) return protobuf.decodeText(route, body);
    json data = json::parse(body.begin(), body.end(), nullptr, false);
    if (!data.is_object()) return vanto::Fail("message body is not a JSON object");
    return data.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace zelua::gameserver
