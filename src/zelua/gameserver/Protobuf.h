#pragma once
// The schema-driven body codec: an encoder over the client schemas and a decoder over the server schemas.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vanto/base/Result.h"

namespace zelua::gameserver {

class MsgEncoder;
class MsgDecoder;

class Protobuf {
  public:
    using Bytes = std::vector<uint8_t>;

    Protobuf(const nlohmann::ordered_json& encodeProtos, const nlohmann::ordered_json& decodeProtos);
    ~Protobuf();
    Protobuf(Protobuf&&) noexcept;
    Protobuf& operator=(Protobuf&&) noexcept;

    // Nothing when the route has no client schema or the message fails its check; throws
    // std::invalid_argument for a value that does not fit its field's type.
    std::optional<Bytes> encode(std::string_view route, const nlohmann::ordered_json& msg) const;
    // The same from the message's JSON text, without building the object; throws
    // std::invalid_argument for text that is not a JSON object.
    std::optional<Bytes> encodeText(std::string_view route, std::string_view text) const;
    // Fails for a malformed body and a route without a server schema.
    vanto::Result<nlohmann::ordered_json> decode(std::string_view route, std::span<const uint8_t> bytes);
    // The same as JSON text, written as the body is read.
    vanto::Result<std::string> decodeText(std::string_view route, std::span<const uint8_t> bytes);
    // The route's client schema has a field of that name.
    bool encodeProtoNames(std::string_view route, std::string_view field) const;

    bool hasEncodeProto(std::string_view route) const;
    bool hasDecodeProto(std::string_view route) const;

  private:
    std::unique_ptr<MsgEncoder> encoder;
    std::unique_ptr<MsgDecoder> decoder;
};

}  // namespace zelua::gameserver
