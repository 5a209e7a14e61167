#include "zelua/gameserver/MsgDecoder.h"

#include <charconv>

#include "vanto/base/Text.h"
#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/SchemaField.h"
#include "zelua/gameserver/Util.h"

namespace {

using json = nlohmann::ordered_json;

// Self-referencing schemas would otherwise let a body of nested lengths exhaust the stack.
constexpr int kMaxDepth = 100;

// A float reads back as its own shortest text (1.1, not 1.100000023841858).
json floatValue(float f) {
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, f);
    return vanto::text::ParseDouble(std::string_view(text, r.ptr - text)).value_or(static_cast<double>(f));
}

// Ill-formed UTF-8 reads as replacement characters, so the text can always be written out again.
std::string utf8Text(std::span<const uint8_t> bytes) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (vanto::text::IsValidUtf8(raw)) return std::string(raw);
    std::string out;
    for (size_t pos = 0, len = 0; pos < raw.size(); pos += len)
        vanto::text::AppendUtf8(out, vanto::text::DecodeUtf8(raw, pos, len));
    return out;
}

}  // namespace

MsgDecoder::MsgDecoder(json protos) : protos(std::move(protos)) {}

bool MsgDecoder::hasProto(std::string_view route) const {
    if (!protos.is_object()) return false;
    auto it = protos.find(std::string(route));
    return it != protos.end() && it->is_object();
}

std::optional<json> MsgDecoder::decode(std::string_view route, std::span<const uint8_t> bytes) {
    if (!hasProto(route)) return std::nullopt;
    buffer = bytes;
    offset = 0;
    return decodeMsg(protos.at(std::string(route)), bytes.size(), 0);
}

json MsgDecoder::decodeMsg(const json& schema, size_t end, int depth) {
    if (depth > kMaxDepth) throw DecodeError("message nesting is too deep");
    json msg = json::object();
    auto tags = schema.find("__tags");
    while (offset < end) {
        uint32_t tag = Decoder::decodeUInt32(buffer, offset, end) >> 3;
        if (tags == schema.end() || !tags->is_object()) continue;
        auto name = tags->find(std::to_string(tag));
        if (name == tags->end() || !name->is_string()) continue;
        auto f = SchemaField::find(schema, name->get<std::string>());
        if (!f) continue;
        const std::string& key = name->get_ref<const std::string&>();
        if (f->option == "required" || f->option == "optional") {
            if (msg.contains(key)) throw DecodeError("field \"" + key + "\" occurs twice");
            msg[key] = decodeProp(f->type, schema, end, depth);
        } else if (f->option == "repeated") {
            json& array = msg[key];
            if (array.is_null()) array = json::array();
            if (Util::isSimpleType(f->type)) {
                uint32_t count = Decoder::decodeUInt32(buffer, offset, end);
                if (Util::isValueless(f->type)) continue;
                for (uint32_t i = 0; i < count; ++i) array.push_back(decodeProp(f->type, schema, end, depth));
            } else {
                array.push_back(decodeProp(f->type, schema, end, depth));
            }
        }
    }
    return msg;
}

json MsgDecoder::decodeProp(const std::string& type, const json& schema, size_t end, int depth) {
    if (type == "uInt32") return Decoder::decodeUInt32(buffer, offset, end);
    if (type == "int32" || type == "sInt32") return Decoder::decodeSInt32(buffer, offset, end);
    if (type == "float") return floatValue(Decoder::decodeFloat(buffer, offset, end));
    if (type == "double") return Decoder::decodeDouble(buffer, offset, end);
    if (type == "string") {
        uint32_t n = Decoder::decodeUInt32(buffer, offset, end);
        if (n > end - offset) throw DecodeError("string length exceeds the body");
        std::string text = utf8Text(buffer.subspan(offset, n));
        offset += n;
        return text;
    }
    if (Util::isValueless(type)) return nullptr;
    const json* nested = SchemaField::nested(protos, schema, type);
    if (!nested) return json::object();
    uint32_t n = Decoder::decodeUInt32(buffer, offset, end);
    if (n > end - offset) throw DecodeError("nested message length exceeds the body");
    return decodeMsg(*nested, offset + n, depth + 1);
}
