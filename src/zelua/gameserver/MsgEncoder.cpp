#include "zelua/gameserver/MsgEncoder.h"

#include <stdexcept>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"
#include "zelua/gameserver/Encoder.h"
#include "zelua/gameserver/SchemaField.h"
#include "zelua/gameserver/Util.h"

namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void badValue(const json& value, const std::string& type) {
    throw std::invalid_argument(
        vanto::text::Fmt("Value {0} is not a valid {1}", vanto::text::JsonValueAsText(value), type));
}

void writeKey(Encoder::Bytes& out, const SchemaField& f) {
    Encoder::encodeUInt32((f.tag << 3) | static_cast<uint32_t>(Util::typeMap(f.type)), out);
}

}  // namespace

MsgEncoder::MsgEncoder(json protos) : protos(std::move(protos)) {}

bool MsgEncoder::hasProto(std::string_view route) const {
    if (!protos.is_object()) return false;
    auto it = protos.find(std::string(route));
    return it != protos.end() && it->is_object();
}

std::optional<MsgEncoder::Bytes> MsgEncoder::encode(std::string_view route, const json& msg) const {
    if (!hasProto(route)) return std::nullopt;
    const json& schema = protos.at(std::string(route));
    if (!checkMsg(msg, schema)) return std::nullopt;
    // The buffer grows with the output: no size guess can overflow (packed doubles take 8 bytes
    // for a 1-byte "0" in the JSON text).
    Bytes out;
    out.reserve(64);
    encodeMsg(out, schema, msg);
    return out;
}

bool MsgEncoder::checkMsg(const json& msg, const json& schema) const {
    if (!msg.is_object()) return false;
    for (const auto& [name, value] : schema.items()) {
        auto f = SchemaField::find(schema, name);
        if (!f) continue;
        auto member = msg.find(name);
        if (f->option == "required") {
            if (member == msg.end()) return false;
        } else if (f->option == "optional") {
            if (member == msg.end()) continue;
            if (const json* nested = SchemaField::nested(protos, schema, f->type)) {
                if (!checkMsg(*member, *nested)) return false;
            }
        } else if (f->option == "repeated") {
            if (member == msg.end()) continue;
            if (const json* nested = SchemaField::nested(protos, schema, f->type)) {
                if (!member->is_array()) return false;
                for (const auto& element : *member)
                    if (!checkMsg(element, *nested)) return false;
            }
        }
    }
    return true;
}

void MsgEncoder::encodeMsg(Bytes& out, const json& schema, const json& msg) const {
    if (!msg.is_object()) throw std::invalid_argument("A nested message is not a JSON object");
    for (const auto& [name, value] : msg.items()) {
        auto f = SchemaField::find(schema, name);
        if (!f) continue;
        if (f->option == "required" || f->option == "optional") {
            writeKey(out, *f);
            encodeProp(out, value, f->type, schema);
        } else if (f->option == "repeated") {
            if (!value.is_array()) badValue(value, "array");
            if (!value.empty()) encodeArray(out, name, value, schema);
        }
    }
}

void MsgEncoder::encodeArray(Bytes& out, const std::string& name, const json& array,
                             const json& schema) const {
    auto f = SchemaField::find(schema, name);
    if (Util::isSimpleType(f->type)) {
        // Packed: one key, the element count (not the byte length), then the values.
        writeKey(out, *f);
        Encoder::encodeUInt32(static_cast<uint32_t>(array.size()), out);
        for (const auto& element : array) encodeProp(out, element, f->type, schema);
    } else {
        for (const auto& element : array) {
            writeKey(out, *f);
            encodeProp(out, element, f->type, schema);
        }
    }
}

void MsgEncoder::encodeProp(Bytes& out, const json& value, const std::string& type,
                            const json& schema) const {
    using namespace vanto::text;
    if (type == "uInt32") {
        auto v = ParseInt64(JsonValueAsText(value));
        if (!v || *v < 0 || *v > UINT32_MAX) badValue(value, type);
        Encoder::encodeUInt32(static_cast<uint32_t>(*v), out);
    } else if (type == "int32" || type == "sInt32") {
        auto v = ParseInt32(JsonValueAsText(value));
        if (!v) badValue(value, type);
        Encoder::encodeSInt32(*v, out);
    } else if (type == "float") {
        auto v = ParseFloat(JsonValueAsText(value));
        if (!v) badValue(value, type);
        Encoder::encodeFloat(*v, out);
    } else if (type == "double") {
        auto v = ParseDouble(JsonValueAsText(value));
        if (!v) badValue(value, type);
        Encoder::encodeDouble(*v, out);
    } else if (type == "string") {
        std::string text = JsonValueAsText(value);
        Encoder::encodeUInt32(static_cast<uint32_t>(Encoder::byteLength(text)), out);
        out.insert(out.end(), text.begin(), text.end());
    } else if (Util::isValueless(type)) {
        // no value encoding
    } else if (const json* nested = SchemaField::nested(protos, schema, type)) {
        Bytes inner;
        encodeMsg(inner, *nested, value);
        Encoder::encodeUInt32(static_cast<uint32_t>(inner.size()), out);
        out.insert(out.end(), inner.begin(), inner.end());
    }
}
