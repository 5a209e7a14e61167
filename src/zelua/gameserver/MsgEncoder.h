#pragma once
// Encodes messages by the client schema set, compiled once. Included only where JSON is handled.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zelua/gameserver/SchemaSet.h"

namespace zelua::gameserver {

class MsgEncoder {
  public:
    using Bytes = std::vector<uint8_t>;
    using json = nlohmann::ordered_json;

    explicit MsgEncoder(const json& protos);

    // The route's body bytes; nothing when the route has no schema or the message fails the check.
    // Throws std::invalid_argument for a value that does not fit its field's type.
    std::optional<Bytes> encode(std::string_view route, const json& msg) const;
    // The same from the JSON text of the message, read in one pass without building the object: the
    // same bytes, results and errors as encode() of the parsed text. Throws std::invalid_argument
    // ("Not a JSON object: " and the text) for text that is not a JSON object.
    std::optional<Bytes> encodeText(std::string_view route, std::string_view text) const;
    // Whether the route's schema lets the message be encoded.
    bool checkMsg(std::string_view route, const json& msg) const;
    bool hasProto(std::string_view route) const { return schemas.route(route) != nullptr; }
    // The route's schema has a field of that name (the digest member is encoded only then).
    bool namesField(std::string_view route, std::string_view name) const;

    static std::string notAnObject(std::string_view text);

  private:
    SchemaSet schemas;
};

}  // namespace zelua::gameserver
