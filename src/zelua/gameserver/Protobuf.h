#pragma once
// The schema-driven body codec: an encoder over the client schemas and a decoder over the server schemas.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
    // Nothing when the route has no server schema; throws DecodeError for a malformed body.
    std::optional<nlohmann::ordered_json> decode(std::string_view route, std::span<const uint8_t> bytes);

    bool hasEncodeProto(std::string_view route) const;
    bool hasDecodeProto(std::string_view route) const;

  private:
    std::unique_ptr<MsgEncoder> encoder;
    std::unique_ptr<MsgDecoder> decoder;
};
