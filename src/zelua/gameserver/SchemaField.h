#pragma once
// One field of a message schema as the encoder and decoder read it. Included only where JSON is handled.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct SchemaField {
    std::string option;  // "required", "optional" or "repeated"
    std::string type;
    uint32_t tag = 0;

    // The schema's field of that name; nothing for the "__messages" and "__tags" members and for
    // members that are not field descriptions. A field with a malformed "type" or "tag" throws.
    static std::optional<SchemaField> find(const nlohmann::ordered_json& schema, const std::string& name) {
        if (!schema.is_object() || name == "__messages" || name == "__tags") return std::nullopt;
        auto it = schema.find(name);
        if (it == schema.end() || !it->is_object()) return std::nullopt;
        auto option = it->find("option");
        if (option == it->end() || !option->is_string()) return std::nullopt;
        SchemaField f;
        f.option = option->get<std::string>();
        f.type = it->at("type").get<std::string>();
        f.tag = it->at("tag").get<uint32_t>();
        return f;
    }

    // The nested schema of a type: the enclosing schema's "__messages" first, then the shared
    // "message <type>" of the schema set.
    static const nlohmann::ordered_json* nested(const nlohmann::ordered_json& protos,
                                                const nlohmann::ordered_json& schema,
                                                const std::string& type) {
        if (schema.is_object()) {
            auto messages = schema.find("__messages");
            if (messages != schema.end() && messages->is_object()) {
                auto it = messages->find(type);
                if (it != messages->end() && it->is_object()) return &*it;
            }
        }
        if (protos.is_object()) {
            auto it = protos.find("message " + type);
            if (it != protos.end() && it->is_object()) return &*it;
        }
        return nullptr;
    }
};
