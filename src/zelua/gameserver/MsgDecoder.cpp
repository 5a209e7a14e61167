/*
 * Decodes a message body in one forward pass, appending JSON text as the bytes are read.
 * decodeText resets the shared cursor and output, then decodeMsg and decodeValue call each other
 * for nested messages. The members vector works as a stack with one frame of field slots per open
 * message. A DecodeError thrown at any depth ends the pass and becomes a failed result in
 * decodeText. Since this state belongs to the object, one decode must end before the next begins.
 */
#include "zelua/gameserver/MsgDecoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "vanto/base/Text.h"
#include "zelua/gameserver/Decoder.h"
#include "zelua/gameserver/JsonWriter.h"

namespace zelua::gameserver {

namespace {

using Field = CompiledField;
using Kind = CompiledField::Kind;
using Option = CompiledField::Option;

// Self-referencing schemas would otherwise let a body of nested lengths exhaust the stack.
constexpr int kMaxDepth = 100;

}  // namespace

MsgDecoder::MsgDecoder(const nlohmann::ordered_json& protos) : schemas(protos) {}

vanto::Result<nlohmann::ordered_json> MsgDecoder::decode(std::string_view route, std::span<const uint8_t> bytes) {
    auto text = decodeText(route, bytes);
    if (!text) return vanto::Fail(text.reason());
    return nlohmann::ordered_json::parse(*text);
}

vanto::Result<std::string> MsgDecoder::decodeText(std::string_view route, std::span<const uint8_t> bytes) {
    const CompiledMessage* m = schemas.route(route);
    if (!m) return vanto::Fail("no schema for the route \"" + std::string(route) + "\"");
    // Only a view is kept, so the caller's bytes must stay in place until the call returns.
    buffer = bytes;
    offset = 0;
    out.clear();
    // A decode that threw skipped the resize that drops its frames, so leftovers are cleared here.
    members.clear();
    try {
        decodeMsg(*m, bytes.size(), 0);
    } catch (const DecodeError& e) {
        return vanto::Fail(e.what());
    }
    return out;
}

// The end is a position in the whole buffer, not a length, and the offset moves towards it across
// all nesting levels.
void MsgDecoder::decodeMsg(const CompiledMessage& m, size_t end, int depth) {
    if (depth > kMaxDepth) throw DecodeError("message nesting is too deep");
    // Slots are reached by index because a nested message resizes the vector and may move its
    // storage.
    const size_t base = members.size();
    members.resize(base + m.fields.size());
    out += '{';
    bool first = true;
    auto name = [&](const Field& f) {
        if (!first) out += ',';
        first = false;
        out += f.jsonKey;
    };
    while (offset < end) {
        // The wire type in the key's low bits is not used: the field's type says how to read.
        uint32_t tag = Decoder::decodeUInt32(buffer, offset, end) >> 3;
        int i = m.fieldForTag(tag);
        if (i < 0) continue;
        const Field& f = m.fields[static_cast<size_t>(i)];
        // A schema error stored with a field surfaces only when a body uses that field.
        if (!f.error.empty()) throw DecodeError(f.error);
        const size_t slot = base + static_cast<size_t>(i);
        if (f.option == Option::required || f.option == Option::optional) {
            if (members[slot].seen) throw DecodeError("field \"" + f.name + "\" occurs twice");
            members[slot].seen = true;
            name(f);
            decodeValue(f, end, depth);
        } else if (f.option == Option::repeated) {
            // The array is written empty at its first occurrence, so a packed field with a count
            // of 0 still reads as [].
            if (!members[slot].seen) {
                members[slot].seen = true;
                name(f);
                out += "[]";
                members[slot].close = out.size() - 1;
            }
            // The new elements are written at the end, then moved in front of the array's "]" when
            // other members have been written since.
            const size_t at = out.size();
            auto element = [&] {
                if (members[slot].count++ > 0) out += ',';
                decodeValue(f, end, depth);
            };
            if (f.packed) {
                uint32_t count = Decoder::decodeUInt32(buffer, offset, end);
                // A valueless element reads no bytes, so the end of the body would never stop a
                // huge count.
                if (f.kind != Kind::valueless)
                    for (uint32_t k = 0; k < count; ++k) element();
            } else {
                element();
            }
            const size_t added = out.size() - at;
            const size_t close = members[slot].close;
            if (added == 0) continue;
            // The array is still the last thing written: for {"a":[1] and a new 2, the "]" at 7 is
            // erased after ,2 is appended, and a new one lands at 9.
            if (close + 1 == at) {
                out.erase(close, 1);
                out += ']';
                members[slot].close = out.size() - 1;
            } else {
                // With {"a":[1],"b":5 and a new 2, the text ,2 is appended at 14 and rotated to 7,
                // giving {"a":[1,2],"b":5.
                std::rotate(out.begin() + static_cast<ptrdiff_t>(close), out.begin() + static_cast<ptrdiff_t>(at),
                            out.end());
                // This array's own "]" and those after it move by the added length, from 7 to 9 in
                // that example. Arrays of enclosing messages stand before this text and keep their
                // positions.
                for (size_t s = base; s < base + m.fields.size(); ++s)
                    if (members[s].seen && members[s].close >= close) members[s].close += added;
            }
        }
    }
    out += '}';
    members.resize(base);
}

void MsgDecoder::decodeValue(const Field& f, size_t end, int depth) {
    switch (f.kind) {
        case Kind::uInt32: json_writer::appendInteger(out, Decoder::decodeUInt32(buffer, offset, end)); return;
        case Kind::sInt32: json_writer::appendInteger(out, Decoder::decodeSInt32(buffer, offset, end)); return;
        // A float reads back as its own shortest text (1.1, not 1.100000023841858).
        case Kind::float32: json_writer::appendReal(out, Decoder::decodeFloat(buffer, offset, end)); return;
        case Kind::float64: json_writer::appendReal(out, Decoder::decodeDouble(buffer, offset, end)); return;
        case Kind::string: {
            uint32_t n = Decoder::decodeUInt32(buffer, offset, end);
            // Compared with the bytes left, since adding n to the offset could wrap where size_t
            // has 32 bits.
            if (n > end - offset) throw DecodeError("string length exceeds the body");
            std::string_view raw(reinterpret_cast<const char*>(buffer.data() + offset), n);
            offset += n;
            if (vanto::text::IsValidUtf8(raw)) {
                json_writer::appendString(out, raw);
            } else {
                // Ill-formed UTF-8 reads as replacement characters, so the text is always valid.
                std::string fixed;
                for (size_t pos = 0, len = 0; pos < raw.size(); pos += len)
                    vanto::text::AppendUtf8(fixed, vanto::text::DecodeUtf8(raw, pos, len));
                json_writer::appendString(out, fixed);
            }
            return;
        }
        case Kind::valueless: out += "null"; return;
        case Kind::unknown: out += "{}"; return;  // no bytes are read for a type without schema
        case Kind::message: {
            uint32_t n = Decoder::decodeUInt32(buffer, offset, end);
            if (n > end - offset) throw DecodeError("nested message length exceeds the body");
            // The check above keeps the nested end within the parent's: at offset 10 with an end
            // of 14, a length of 4 passes and 5 fails.
            decodeMsg(*f.nested, offset + n, depth + 1);
            return;
        }
    }
}

}  // namespace zelua::gameserver
