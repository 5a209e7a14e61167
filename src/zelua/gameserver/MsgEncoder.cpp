/*
 * Turns JSON messages into schema-driven binary bodies along two paths that share the Writer and
 * the Scalar conversions. encode() checks the whole parsed object first and then writes it.
 * encodeText() walks the raw text with simdjson, checking and writing together, and falls back to
 * parsing plus encode() whenever that single pass gives up. Both write into a scratch buffer owned
 * by the thread and copy out the bytes in use at the end, so an abandoned pass needs no undoing:
 * the next Writer starts again at zero. The two paths must agree on every byte, so a rule changed
 * in one has to change in the other.
 */
#include "zelua/gameserver/MsgEncoder.h"

#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "vanto/base/JsonText.h"
#include "vanto/base/Text.h"
#include "zelua/gameserver/Encoder.h"

namespace zelua::gameserver {

namespace {

using json = nlohmann::ordered_json;
using Field = CompiledField;
using Kind = CompiledField::Kind;
using Option = CompiledField::Option;
namespace od = simdjson::ondemand;

// Output with room for a few bytes more at every step; nested lengths and packed counts are written
// as one byte first and widened in place when they need more.
class Writer {
  public:
    // The vector's size is only room to write in; n tells how many bytes are valid. A reused
    // buffer still holds bytes of earlier messages past n.
    explicit Writer(std::vector<uint8_t>& buf) : buf(buf) {
        if (buf.size() < 256) buf.resize(256);
    }
    // Makes space without advancing n. The pointer holds only until the next call, since a resize
    // can move the buffer, so positions that must outlive further writes are kept as offsets.
    uint8_t* room(size_t k) {
        if (n + k > buf.size()) buf.resize(std::max(buf.size() * 2, n + k));
        return buf.data() + n;
    }
    void byte(uint8_t b) {
        *room(1) = b;
        ++n;
    }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. A 32-bit value needs at most five bytes, hence the room asked for.
    void varint(uint32_t v) {
        uint8_t* p = room(5);
        size_t i = 0;
        for (; v >= 0x80; v >>= 7) p[i++] = static_cast<uint8_t>(v | 0x80);
        p[i++] = static_cast<uint8_t>(v);
        n += i;
    }
    void raw(const void* data, size_t k) {
        if (k) std::memcpy(room(k), data, k);
        n += k;
    }
    // Copies a constant five bytes whatever the key's real length, then advances by that length
    // alone. The surplus bytes lie past n and the next write covers them.
    void key(const Field& f) {
        std::memcpy(room(5), f.key, 5);
        n += f.keyLength;
    }
    template <class T>
    void fixed(T v) {
        // The value's bits go out lowest byte first by shifting, so the result does not depend on
        // the host's byte order: 1.0f gives 00 00 80 3F.
        auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>(v);
        uint8_t* p = room(sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
        n += sizeof(T);
    }
    // Writes `value` as the varint at `pos`, where one byte was held for it.
    void patch(size_t pos, uint32_t value) {
        size_t len = 1;
        for (uint32_t v = value; v >= 0x80; v >>= 7) ++len;
        // For 200 the varint takes two bytes, so everything after the held byte moves up by one
        // and n grows by one. The ranges overlap, which is why this is memmove, and room() comes
        // first because it may move the buffer.
        if (len > 1) {
            room(len - 1);
            std::memmove(buf.data() + pos + len, buf.data() + pos + 1, n - pos - 1);
            n += len - 1;
        }
        uint8_t* p = buf.data() + pos;
        for (; value >= 0x80; value >>= 7) *p++ = static_cast<uint8_t>(value | 0x80);
        *p = static_cast<uint8_t>(value);
    }

    std::vector<uint8_t>& buf;
    size_t n = 0;
};

// A JSON scalar as both readers see it; the conversions below are the one rule for both.
struct Scalar {
    // The default, other, stands for whatever is neither number nor string; every conversion below
    // refuses it.
    enum class T { i64, u64, f64, str, other } t = T::other;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    // Borrowed from the JSON string or from the simdjson parser's own storage, so a Scalar must
    // not outlive its source.
    std::string_view s;
};

// An integral double reads as its integer (its text form has no fraction or exponent in this range).
template <class I>
std::optional<I> integral(double d) {
    // The range test is negated as a whole so that NaN, for which both comparisons are false, is
    // refused too. It also has to precede the cast, which is undefined for a double outside the
    // target's range. 7.0 gives 7, while 2.5 and, for uint32_t, -1.0 give nothing.
    if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
          d <= static_cast<double>(std::numeric_limits<I>::max())) ||
        std::trunc(d) != d)
        return std::nullopt;
    return static_cast<I>(d);
}

std::optional<uint32_t> toUInt32(const Scalar& v) {
    switch (v.t) {
        case Scalar::T::i64:
            if (v.i < 0 || v.i > UINT32_MAX) return std::nullopt;
            return static_cast<uint32_t>(v.i);
        case Scalar::T::u64:
            if (v.u > UINT32_MAX) return std::nullopt;
            return static_cast<uint32_t>(v.u);
        case Scalar::T::f64: return integral<uint32_t>(v.d);
        case Scalar::T::str: {
            // Parsed as 64 bits so that the range can be tested here: "4294967295" is accepted and
            // "4294967296" is not.
            auto p = vanto::text::ParseInt64(v.s);
            if (!p || *p < 0 || *p > UINT32_MAX) return std::nullopt;
            return static_cast<uint32_t>(*p);
        }
        default: return std::nullopt;
    }
}

std::optional<int32_t> toSInt32(const Scalar& v) {
    switch (v.t) {
        case Scalar::T::i64:
            if (v.i < INT32_MIN || v.i > INT32_MAX) return std::nullopt;
            return static_cast<int32_t>(v.i);
        case Scalar::T::u64:
            // An unsigned source cannot be below the minimum, so the upper bound is enough.
            if (v.u > INT32_MAX) return std::nullopt;
            return static_cast<int32_t>(v.u);
        case Scalar::T::f64: return integral<int32_t>(v.d);
        case Scalar::T::str: return vanto::text::ParseInt32(v.s);
        default: return std::nullopt;
    }
}

// Integers are not required to be exactly representable: 16777217 is taken and becomes 16777216.
std::optional<float> toFloat(const Scalar& v) {
    switch (v.t) {
        case Scalar::T::i64: return static_cast<float>(v.i);
        case Scalar::T::u64: return static_cast<float>(v.u);
        case Scalar::T::f64: return static_cast<float>(v.d);
        case Scalar::T::str: return vanto::text::ParseFloat(v.s);
        default: return std::nullopt;
    }
}

std::optional<double> toDouble(const Scalar& v) {
    switch (v.t) {
        case Scalar::T::i64: return static_cast<double>(v.i);
        case Scalar::T::u64: return static_cast<double>(v.u);
        case Scalar::T::f64: return v.d;
        case Scalar::T::str: return vanto::text::ParseDouble(v.s);
        default: return std::nullopt;
    }
}

// Writes a number value; false when it does not fit the field's type.
bool writeNumber(Writer& w, const Scalar& v, Kind kind) {
    // Conversion comes before any write, so a false result leaves the Writer as it was.
    switch (kind) {
        case Kind::uInt32:
            if (auto x = toUInt32(v)) return w.varint(*x), true;
            return false;
        case Kind::sInt32:
            if (auto x = toSInt32(v)) return w.varint(Encoder::zigzag(*x)), true;
            return false;
        case Kind::float32:
            if (auto x = toFloat(v)) return w.fixed(*x), true;
            return false;
        case Kind::float64:
            if (auto x = toDouble(v)) return w.fixed(*x), true;
            return false;
        default: return false;
    }
}

void writeString(Writer& w, std::string_view s) {
    // The length counts bytes, not characters, and an empty string is the single byte 0.
    w.varint(static_cast<uint32_t>(s.size()));
    w.raw(s.data(), s.size());
}

bool isNumberKind(Kind k) {
    return k == Kind::uInt32 || k == Kind::sInt32 || k == Kind::float32 || k == Kind::float64;
}

// ---- from a JSON object ----

[[noreturn]] void badValue(const json& value, const std::string& type) {
    throw std::invalid_argument(
        vanto::text::Fmt("Value {0} is not a valid {1}", vanto::text::JsonValueAsText(value), type));
}

// Booleans, null, arrays and objects keep the type other, so a number field refuses them. The
// parser stores a plain 5 as unsigned, whereas numberOf() reports it as i64; the conversions give
// the same result for both.
Scalar scalarOf(const json& v) {
    Scalar s;
    switch (v.type()) {
        case json::value_t::number_integer: s.t = Scalar::T::i64, s.i = v.get<int64_t>(); break;
        case json::value_t::number_unsigned: s.t = Scalar::T::u64, s.u = v.get<uint64_t>(); break;
        case json::value_t::number_float: s.t = Scalar::T::f64, s.d = v.get<double>(); break;
        case json::value_t::string: s.t = Scalar::T::str, s.s = v.get_ref<const std::string&>(); break;
        default: break;
    }
    return s;
}

const Field& usable(const Field& f) {
    // A schema fault recorded for a field surfaces here, when the field is used, rather than when
    // the schemas are loaded.
    if (!f.error.empty()) throw std::invalid_argument(f.error);
    return f;
}

// Walks the schema's fields, not the message's, so a field with a recorded error throws even if
// the message lacks it. Members unknown to the schema are not looked at.
bool check(const json& msg, const CompiledMessage& m) {
    if (!msg.is_object()) return false;
    for (const Field& field : m.fields) {
        const Field& f = usable(field);
        auto member = msg.find(f.name);
        if (f.option == Option::required) {
            // Presence is all that is asked of a required field; its nested content is not
            // checked, and fastMessage() copies this by passing checked as false for it.
            if (member == msg.end()) return false;
        } else if (f.option == Option::optional) {
            if (member != msg.end() && f.checkSchema && !check(*member, *f.checkSchema)) return false;
        } else if (f.option == Option::repeated) {
            // Without a schema to check against, even a non-array passes here; encodeMsg() then
            // throws for it instead of the caller getting an empty result.
            if (member == msg.end() || !f.checkSchema) continue;
            if (!member->is_array()) return false;
            for (const auto& element : *member)
                if (!check(element, *f.checkSchema)) return false;
        }
    }
    return true;
}

void encodeMsg(Writer& w, const json& msg, const CompiledMessage& m);

// Writes the value only. The caller has written the key, or one key for a whole packed array.
void encodeProp(Writer& w, const json& value, const Field& f) {
    if (isNumberKind(f.kind)) {
        if (!writeNumber(w, scalarOf(value), f.kind)) badValue(value, f.type);
    } else if (f.kind == Kind::string) {
        if (value.is_string())
            writeString(w, value.get_ref<const std::string&>());
        else
            writeString(w, vanto::text::JsonValueAsText(value));
    } else if (f.kind == Kind::message) {
        // Kept as an offset because the nested message may make the buffer move. Inner messages
        // are patched before outer ones, so the length computed here already includes any widening
        // inside. The 1 taken off is the held length byte itself.
        size_t at = w.n;
        w.byte(0);
        encodeMsg(w, value, *f.nested);
        w.patch(at, static_cast<uint32_t>(w.n - at - 1));
    }
    // valueless and unknown types write no value
}

void encodeMsg(Writer& w, const json& msg, const CompiledMessage& m) {
    // Reachable although check() has passed, since a required nested message was tested for
    // presence only.
    if (!msg.is_object()) throw std::invalid_argument("A nested message is not a JSON object");
    // Fields are written in the order of the JSON members, not of the schema; fastMessage() meets
    // them in the same order in the text.
    for (const auto& [name, value] : msg.items()) {
        int i = m.find(name);
        if (i < 0) continue;
        const Field& f = usable(m.fields[static_cast<size_t>(i)]);
        if (f.option == Option::required || f.option == Option::optional) {
            w.key(f);
            encodeProp(w, value, f);
        } else if (f.option == Option::repeated) {
            if (!value.is_array()) badValue(value, "array");
            // An empty array leaves no trace in the output, not even a key.
            if (value.empty()) continue;
            if (f.packed) {
                // One key, the element count (not the byte length), then the values.
                w.key(f);
                w.varint(static_cast<uint32_t>(value.size()));
                for (const auto& element : value) encodeProp(w, element, f);
            } else {
                for (const auto& element : value) {
                    w.key(f);
                    encodeProp(w, element, f);
                }
            }
        }
    }
}

// ---- from JSON text, in one pass ----
// Any message that is not plainly encodable (a check that fails, a value that does not fit, a member
// named twice, text that is not JSON) makes the pass give up; the caller then takes the path over the
// parsed object, which reports exactly what that path reports.

class Seen {
  public:
    explicit Seen(size_t n) {
        // Up to 64 fields live in one word with no allocation; 65 fields take two words in the
        // vector. Whether the vector is empty is what tells the two layouts apart.
        if (n > 64) more.resize((n + 63) / 64);
    }
    // False when the bit was set already.
    bool set(size_t i) {
        // With more than 64 fields, index 70 is bit 6 of word 1.
        uint64_t& word = more.empty() ? first : more[i / 64];
        uint64_t bit = uint64_t{1} << (i % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }
    bool test(size_t i) const {
        uint64_t word = more.empty() ? first : more[i / 64];
        return (word >> (i % 64)) & 1;
    }

  private:
    uint64_t first = 0;
    std::vector<uint64_t> more;
};

// Declared ahead because skip() validates numbers through it.
bool scalarOf(od::value v, Scalar& s);

// Reads a value that is not encoded, so that malformed text is never taken for a message.
bool skip(od::value v) {
    // The on-demand reader validates a value only when it is read, so an ignored member holding
    // something like 01 would go unnoticed if merely stepped over. Recursion here is bounded by
    // the nesting test in encodeText().
    od::json_type type;
    if (v.type().get(type)) return false;
    switch (type) {
        case od::json_type::array: {
            od::array a;
            if (v.get_array().get(a)) return false;
            for (auto e : a) {
                od::value x;
                if (e.get(x) || !skip(x)) return false;
            }
            return true;
        }
        case od::json_type::object: {
            od::object o;
            if (v.get_object().get(o)) return false;
            for (auto e : o) {
                std::string_view k;
                od::value x;
                if (e.unescaped_key().get(k) || e.value().get(x) || !skip(x)) return false;
            }
            return true;
        }
        case od::json_type::number: {
            Scalar s;
            return scalarOf(v, s);
        }
        case od::json_type::string: {
            // Fetching the string makes the reader unescape it, which is what exposes a bad
            // escape.
            std::string_view s;
            return !v.get_string().get(s);
        }
        case od::json_type::boolean: {
            bool b;
            return !v.get_bool().get(b);
        }
        case od::json_type::null: {
            bool isNull = false;
            return !v.is_null().get(isNull) && isNull;
        }
    }
    return false;
}

// A JSON number token (RFC 8259 grammar) read once, as the JSON library reads it: integers that fit
// 64 bits as integers, everything else as the nearest double. The reader's own number parsing is not
// used: this version of it misreads decimals of more than 19 digits.
bool numberOf(std::string_view token, Scalar& s) {
    // The raw token can carry the whitespace that follows the number, which the grammar below
    // would reject.
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    size_t i = 0, n = token.size();
    // Advances i over a run of digits and tells whether there was at least one, so "1." and "1e"
    // fail.
    auto digits = [&] {
        size_t start = i;
        while (i < n && token[i] >= '0' && token[i] <= '9') ++i;
        return i > start;
    };
    if (i < n && token[i] == '-') ++i;
    // A leading zero stands alone: for "012" the scan stops after the 0 and the final length test
    // refuses it.
    if (i < n && token[i] == '0')
        ++i;
    else if (!digits())
        return false;
    bool integer = true;
    if (i < n && token[i] == '.') {
        ++i;
        if (!digits()) return false;
        integer = false;
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
        integer = false;
    }
    if (i != n) return false;
    const char* first = token.data();
    const char* last = first + n;
    // Tries signed, then unsigned, then double. 18446744073709551615 fits only the unsigned form,
    // and one more than that becomes a double, as does a negative number below the int64_t range.
    // A token with a fraction or exponent is a double at once; 1e2 can still fill an integer field
    // through integral().
    if (integer) {
        auto r = std::from_chars(first, last, s.i);
        if (r.ec == std::errc() && r.ptr == last) return s.t = Scalar::T::i64, true;
        if (token[0] != '-') {
            r = std::from_chars(first, last, s.u);
            if (r.ec == std::errc() && r.ptr == last) return s.t = Scalar::T::u64, true;
        }
    }
    auto r = std::from_chars(first, last, s.d);
    s.t = Scalar::T::f64;
    return r.ec == std::errc() && r.ptr == last;  // out of range: left to the parsed path
}

// False for booleans and null as well, so a number field holding one sends the message to the
// parsed path, which raises the error.
bool scalarOf(od::value v, Scalar& s) {
    od::json_type type;
    if (v.type().get(type)) return false;
    if (type == od::json_type::number) {
        return numberOf(v.raw_json_token(), s);
    }
    if (type == od::json_type::string) {
        s.t = Scalar::T::str;
        return !v.get_string().get(s.s);
    }
    return false;
}

bool fastProp(Writer& w, od::value v, const Field& f, bool checked);

// Writes while it reads, so a false return can leave a partial message behind; callers must pass
// the failure up and discard the output. With checked set it applies the rules of check() on the
// way.
bool fastMessage(Writer& w, od::object obj, const CompiledMessage& m, bool checked) {
    Seen seen(m.fields.size());
    for (auto member : obj) {
        std::string_view name;
        od::value v;
        if (member.unescaped_key().get(name) || member.value().get(v)) return false;
        int i = m.find(name);
        if (i < 0) {
            // An unknown member adds no bytes, but its text must still be valid.
            if (!skip(v)) return false;
            continue;
        }
        if (!seen.set(static_cast<size_t>(i))) return false;  // the parsed object keeps only one
        const Field& f = m.fields[static_cast<size_t>(i)];
        // A number or string field whose type also names a schema fails that check.
        if (checked && f.checkSchema && f.kind != Kind::message && f.option != Option::required) return false;
        if (f.option == Option::required || f.option == Option::optional) {
            w.key(f);
            // Only optional nested messages are checked further.
            if (!fastProp(w, v, f, checked && f.option == Option::optional)) return false;
        } else if (f.option == Option::repeated) {
            od::array a;
            if (v.get_array().get(a)) return false;
            if (f.packed) {
                // The array can only be read forward, so its count is unknown until the end. The
                // key and one count byte are written ahead; an empty array then drops both by
                // resetting n to this point, and 200 elements widen the count to two bytes.
                size_t start = w.n;
                w.key(f);
                size_t countAt = w.n;
                w.byte(0);
                uint32_t count = 0;
                for (auto e : a) {
                    od::value x;
                    if (e.get(x) || !fastProp(w, x, f, checked)) return false;
                    ++count;
                }
                if (count == 0)
                    w.n = start;  // an empty array writes nothing
                else
                    w.patch(countAt, count);
            } else {
                for (auto e : a) {
                    od::value x;
                    if (e.get(x)) return false;
                    w.key(f);
                    if (!fastProp(w, x, f, checked)) return false;
                }
            }
        } else if (!skip(v)) {
            return false;
        }
    }
    // Absence is certain only once the whole object has been read. Inside a required nested
    // message checked is false, so missing members are tolerated there just as check() tolerates
    // them.
    if (checked)
        for (uint16_t r : m.required)
            if (!seen.test(r)) return false;
    return true;
}

// The counterpart of encodeProp() for text: the same bytes on success, but false where that one
// would throw.
bool fastProp(Writer& w, od::value v, const Field& f, bool checked) {
    switch (f.kind) {
        case Kind::uInt32:
        case Kind::sInt32:
        case Kind::float32:
        case Kind::float64: {
            Scalar s;
            return scalarOf(v, s) && writeNumber(w, s, f.kind);
        }
        case Kind::string: {
            od::json_type type;
            if (v.type().get(type)) return false;
            switch (type) {
                case od::json_type::string: {
                    std::string_view s;
                    if (v.get_string().get(s)) return false;
                    writeString(w, s);
                    return true;
                }
                case od::json_type::number: {
                    // Integers in decimal, other numbers in the default double form.
                    Scalar s;
                    if (!scalarOf(v, s)) return false;
                    // The longest 64-bit integer takes 20 characters, sign included, so to_chars
                    // cannot run out of room.
                    char text[24];
                    if (s.t == Scalar::T::i64)
                        writeString(w, std::string_view(text, std::to_chars(text, text + 24, s.i).ptr - text));
                    else if (s.t == Scalar::T::u64)
                        writeString(w, std::string_view(text, std::to_chars(text, text + 24, s.u).ptr - text));
                    else
                        writeString(w, vanto::text::ToText(s.d));
                    return true;
                }
                case od::json_type::boolean: {
                    bool b;
                    if (v.get_bool().get(b)) return false;
                    // This spelling, like the empty text for null, must match what
                    // JsonValueAsText() gives encodeProp() for the same value.
                    writeString(w, b ? "True" : "False");
                    return true;
                }
                case od::json_type::null: {
                    bool isNull = false;
                    if (v.is_null().get(isNull) || !isNull) return false;
                    writeString(w, "");
                    return true;
                }
                default: return false;  // arrays and objects as text: left to the parsed path
            }
        }
        case Kind::message: {
            od::object o;
            if (v.get_object().get(o)) return false;
            size_t at = w.n;
            w.byte(0);
            if (!fastMessage(w, o, *f.nested, checked)) return false;
            w.patch(at, static_cast<uint32_t>(w.n - at - 1));
            return true;
        }
        case Kind::valueless:
        // The key already written stays without a value, as in encodeProp(); the JSON value is
        // only validated.
        case Kind::unknown: return skip(v);
    }
    return false;
}

// Scratch kept between calls so that the parser and both buffers are not allocated anew for each
// message. The buffers grow to the largest message met and are not shrunk.
struct TextReader {
    od::parser parser;
    std::vector<char> padded;
    std::vector<uint8_t> out;
};

// One instance per thread, shared by all encoders on it. Only one Writer may be using its output
// at a time.
TextReader& reader() {
    thread_local TextReader r;
    return r;
}

// The on-demand reader does not check nesting against its depth limit (past it, its own bookkeeping
// overruns), so a text nested that deep takes the general reader. Brackets inside strings are skipped;
// a stray bracket only over-counts, which costs speed, never a result.
bool nestsWithin(std::string_view text, size_t limit) {
    // With a limit of 3, two open brackets pass and the third returns false.
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth >= limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

MsgEncoder::MsgEncoder(const json& protos) : schemas(protos) {}

std::string MsgEncoder::notAnObject(std::string_view text) {
    return "Not a JSON object: " + std::string(text);
}

// False both for a route without a schema and for a message that fails; a field with a recorded
// schema error throws instead.
bool MsgEncoder::checkMsg(std::string_view route, const json& msg) const {
    const CompiledMessage* m = schemas.route(route);
    return m && check(msg, *m);
}

bool MsgEncoder::namesField(std::string_view route, std::string_view name) const {
    const CompiledMessage* m = schemas.route(route);
    return m && m->find(name) >= 0;
}

std::optional<MsgEncoder::Bytes> MsgEncoder::encode(std::string_view route, const json& msg) const {
    const CompiledMessage* m = schemas.route(route);
    // The check runs before any byte is written and decides between an empty result and going on;
    // a value that does not fit its type is found later and throws.
    if (!m || !check(msg, *m)) return std::nullopt;
    TextReader& r = reader();
    Writer w(r.out);
    encodeMsg(w, msg, *m);
    return Bytes(r.out.begin(), r.out.begin() + static_cast<ptrdiff_t>(w.n));
}

std::optional<MsgEncoder::Bytes> MsgEncoder::encodeText(std::string_view route, std::string_view text) const {
    const CompiledMessage* m = schemas.route(route);
    TextReader& r = reader();
    // With a malformed field in the schemas, check() may have to throw even for a message that
    // never names it, which the single pass does not reproduce, so such a set goes straight to the
    // parsed path.
    if (m && !schemas.hasMalformedField() && nestsWithin(text, r.parser.max_depth() - 1)) {
        // simdjson may read a fixed number of bytes past the end of its input, so the text is
        // copied to where that much memory exists. What those extra bytes hold does not matter.
        if (r.padded.size() < text.size() + simdjson::SIMDJSON_PADDING)
            r.padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
        std::memcpy(r.padded.data(), text.data(), text.size());
        od::document doc;
        od::object obj;
        // This Writer is gone before the fallback below, where encode() starts its own on the same
        // buffer.
        Writer w(r.out);
        if (!r.parser.iterate(r.padded.data(), text.size(), r.padded.size()).get(doc) &&
            !doc.get_object().get(obj) && fastMessage(w, obj, *m, true) &&
            doc.current_location().error() == simdjson::OUT_OF_BOUNDS)  // nothing after the object
            return Bytes(r.out.begin(), r.out.begin() + static_cast<ptrdiff_t>(w.n));
    }
    // With exceptions off, malformed text yields a discarded value, which is not an object either,
    // so it shares one error with arrays and scalars. This runs for a route without a schema too:
    // bad text throws there, and a proper object gives an empty result.
    json msg = json::parse(text, nullptr, false);
    if (!msg.is_object()) throw std::invalid_argument(notAnObject(text));
    return encode(route, msg);
}

}  // namespace zelua::gameserver
