#pragma once
// Encodes JSON message objects by the client schema set. Included only where JSON is handled.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class MsgEncoder {
  public:
    using Bytes = std::vector<uint8_t>;
    using json = nlohmann::ordered_json;

    explicit MsgEncoder(json protos);

    // The route's body bytes; nothing when the route has no schema or the message fails the check.
    // Throws std::invalid_argument for a value that does not fit its field's type.
    std::optional<Bytes> encode(std::string_view route, const json& msg) const;
    bool checkMsg(const json& msg, const json& schema) const;
    bool hasProto(std::string_view route) const;

    const json protos;

  private:
    void encodeMsg(Bytes& out, const json& schema, const json& msg) const;
    void encodeArray(Bytes& out, const std::string& name, const json& array, const json& schema) const;
    void encodeProp(Bytes& out, const json& value, const std::string& type, const json& schema) const;
};
