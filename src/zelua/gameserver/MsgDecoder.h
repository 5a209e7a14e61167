#pragma once
// Decodes message bodies into JSON objects by the server schema set. Included only where JSON is handled.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

class MsgDecoder {
  public:
    using json = nlohmann::ordered_json;

    explicit MsgDecoder(json protos);

    // The decoded object; nothing when the route has no schema. Throws DecodeError for a malformed body.
    std::optional<json> decode(std::string_view route, std::span<const uint8_t> bytes);
    bool hasProto(std::string_view route) const;

    const json protos;

  private:
    json decodeMsg(const json& schema, size_t end, int depth);
    json decodeProp(const std::string& type, const json& schema, size_t end, int depth);

    std::span<const uint8_t> buffer;
    size_t offset = 0;
};
