#pragma once
// Message layout inside data packages: flag byte, request id, route (plain or by its dictionary code)
// and body (JSON text, rotated Base64 JSON text, or schema-encoded).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vanto/base/Result.h"
#include "zelua/gameserver/Protobuf.h"

namespace zelua::gameserver {

enum class MessageType : uint8_t {
    MSG_REQUEST = 0,
    MSG_NOTIFY = 1,
    MSG_RESPONSE = 2,
    MSG_PUSH = 3,
};

struct Message;

class MessageProtocol {
  public:
    using Bytes = std::vector<uint8_t>;
    static constexpr uint8_t MSG_Route_Mask = 1;
    static constexpr uint8_t MSG_Type_Mask = 7;
    static constexpr size_t MSG_Route_Limit = 255;

    // From the handshake reply: route dictionary (route → code), "server" and "client" schema sets.
    MessageProtocol(const nlohmann::ordered_json& dict, const nlohmann::ordered_json& serverProtos,
                    const nlohmann::ordered_json& clientProtos, bool bCryBase64 = false);
    // From the reply's "sys" object; a missing "dict" or "protos" is empty.
    static MessageProtocol fromHandshakeSys(const nlohmann::ordered_json& sys, bool bCryBase64 = false);
    ~MessageProtocol();
    MessageProtocol(MessageProtocol&&) noexcept;

    // A request (id above 0) or a notification (id 0). Throws std::length_error "Route is too long!"
    // and std::invalid_argument for a message its schema refuses; nothing is recorded then.
    Bytes encode(std::string_view route, uint32_t id, const nlohmann::ordered_json& msg);
    Bytes encode(std::string_view route, const nlohmann::ordered_json& msg) { return encode(route, 0, msg); }
    // The same from the message's JSON text; a schema body is encoded straight from the text. With a
    // digest, the member "__crypto__" is added to the message first. Throws std::invalid_argument
    // ("Not a JSON object: ...") for text that is not a JSON object, before any other error.
    Bytes encodeText(std::string_view route, uint32_t id, std::string_view text,
                     const std::string* digest = nullptr);
    // Nothing for a message to drop (unknown or repeated response id, unknown route code, a type the
    // server does not send); fails for a malformed message or body.
    vanto::Result<std::optional<Message>> decode(std::span<const uint8_t> bytes);

  private:
    // The JSON text of a message body: schema-decoded when the route has a server schema.
    vanto::Result<std::string> decodeBody(const std::string& route, std::span<const uint8_t> body);
    // Flag, id and route; throws "Route is too long!".
    Bytes head(std::string_view route, uint32_t id) const;

  public:
    std::unordered_map<std::string, uint16_t> dict;   // route → the code the handshake gave it
    std::unordered_map<uint16_t, std::string> abbrs;  // code → route, for pushes sent by code
    std::unordered_map<uint32_t, std::string> reqMap;  // request id → route, until its response
    Protobuf protobuf;
    bool bCryBase64 = false;
};

}  // namespace zelua::gameserver
