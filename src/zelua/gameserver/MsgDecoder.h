#pragma once
// Decodes message bodies by the server schema set, compiled once, straight into JSON text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vanto/base/Result.h"
#include "zelua/gameserver/SchemaSet.h"

namespace zelua::gameserver {

class MsgDecoder {
  public:
    explicit MsgDecoder(const nlohmann::ordered_json& protos);

    // The JSON text of the decoded object. Fails for a malformed body and a route without a schema.
    vanto::Result<std::string> decodeText(std::string_view route, std::span<const uint8_t> bytes);
    // The same as a JSON object.
    vanto::Result<nlohmann::ordered_json> decode(std::string_view route, std::span<const uint8_t> bytes);
    bool hasProto(std::string_view route) const { return schemas.route(route) != nullptr; }

  private:
    struct Member {
        bool seen = false;
        uint32_t count = 0;  // elements of a repeated member
        size_t close = 0;    // where a repeated member's "]" stands in the text
    };

    void decodeMsg(const CompiledMessage& m, size_t end, int depth);
    void decodeValue(const CompiledField& f, size_t end, int depth);

    SchemaSet schemas;
    std::span<const uint8_t> buffer;
    size_t offset = 0;
    std::string out;
    std::vector<Member> members;  // one frame per message being decoded
};

}  // namespace zelua::gameserver
