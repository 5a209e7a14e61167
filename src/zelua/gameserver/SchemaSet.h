#pragma once
// A schema set compiled once, when the handshake reply arrives: every message schema becomes a table of
// fields (key bytes, value kind, nested schema) with an index by name for encoding and by tag for
// decoding, so no message pays for reading the schemas' JSON again.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "zelua/gameserver/CompiledMessage.h"

namespace zelua::gameserver {

class SchemaSet {
  public:
    explicit SchemaSet(const nlohmann::ordered_json& protos);
    SchemaSet(const SchemaSet&) = delete;
    SchemaSet& operator=(const SchemaSet&) = delete;

    // The route's schema, or null.
    const CompiledMessage* route(std::string_view name) const;
    // Some field of some schema is malformed.
    bool hasMalformedField() const { return malformed; }

  private:
    struct Compilation;
    void compileMessage(Compilation& work, const nlohmann::ordered_json& schema, CompiledMessage& msg);
    CompiledField compileField(Compilation& work, const nlohmann::ordered_json& schema, const std::string& name,
                               const nlohmann::ordered_json& member);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::deque<CompiledMessage> messages;  // stable addresses for the nested pointers
    std::unordered_map<std::string, const CompiledMessage*, Hash, std::equal_to<>> routes;
    bool malformed = false;
};

}  // namespace zelua::gameserver
