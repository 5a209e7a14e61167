/*
 * Splits, joins, trims, parses and encodes text held as UTF-8 bytes, with no state shared between
 * calls. Both number parsers first cut the text with NumberBody; ParseInteger then accumulates
 * digits itself, while ParseReal checks the syntax and rebuilds a plain string for from_chars. The
 * white-space trims, the UTF-16 count and the validity check all step through DecodeUtf8, and
 * their forward loops end because it takes at least one byte per call.
 */
#include "vanto/base/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vanto::text {

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == sep) {
            parts.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so "a," gives "a" and "", and an empty text gives one
    // empty part.
    parts.emplace_back(s.substr(start));
    return parts;
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
    // An empty separator would match at `start` without moving it on, and the loop below would
    // never end.
    if (sep.empty()) return {std::string(s)};
    std::vector<std::string> parts;
    size_t start = 0;
    // The search resumes after each match, so matches don't overlap: "aaa" split by "aa" gives ""
    // and "a".
    for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + sep.size())
        parts.emplace_back(s.substr(start, at - start));
    parts.emplace_back(s.substr(start));
    return parts;
}

std::string Join(std::span<const std::string> parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

namespace {

// Number parsing takes only ASCII white space, unlike Trim.
bool IsNumberWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Strips the white space (and trailing NULs) number parsing allows around a number.
std::string_view NumberBody(std::string_view s) {
    // NULs are cut before white space, so a number followed by a space and then a NUL parses,
    // while one followed by a NUL and then a space keeps the NUL and fails.
    size_t b = 0, e = s.size();
    while (e > 0 && s[e - 1] == '\0') --e;
    while (b < e && IsNumberWhite(s[b])) ++b;
    while (e > b && IsNumberWhite(s[e - 1])) --e;
    return s.substr(b, e - b);
}

template <class T>
std::optional<T> ParseInteger(std::string_view s) {
    s = NumberBody(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    using U = std::make_unsigned_t<T>;
    // The negative range reaches one further: for int32_t the limit is 2147483647, or 2147483648
    // after a minus sign.
    const U limit = neg ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U acc = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        U d = U(c - '0');
        // Tests acc * 10 + d <= limit without computing a product that could wrap. With acc
        // 214748364 and d 8, the positive bound is (2147483647 - 8) / 10 = 214748363, so it fails;
        // the negative bound is 214748364, so it passes.
        if (acc > (limit - d) / 10) return std::nullopt;
        acc = acc * 10 + d;
    }
    // Negating in the unsigned type keeps the minimum value representable: 0 - 2147483648 wraps to
    // the bit pattern of -2147483648, where a signed negation would overflow.
    if (neg) return static_cast<T>(U(0) - acc);
    return static_cast<T>(acc);
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view s) {
    return ParseInteger<int32_t>(s);
}
std::optional<int64_t> ParseInt64(std::string_view s) {
    return ParseInteger<int64_t>(s);
}

namespace {

template <class T>
std::optional<T> ParseReal(std::string_view s) {
    s = NumberBody(s);
    bool neg = false;
    std::string_view body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoreCaseAscii(body, "NaN")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsIgnoreCaseAscii(body, "Infinity"))
        return neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();

    // Validate and copy into the plain form from_chars reads: digits, ".", exponent.
    std::string clean;
    size_t i = 0;
    int intDigits = 0, fracDigits = 0;
    // The value reads as 0.ddd times ten to this power: "123" gives 3, and "0.001" gives -2
    // because two zeros follow the point before the first significant digit.
    long long magnitude = 0;  // decimal position of the first significant digit, for out-of-range results
    bool significant = false;
    for (; i < body.size(); ++i) {
        char c = body[i];
        if (c >= '0' && c <= '9') {
            significant = significant || c != '0';
            if (significant) ++magnitude;
            clean += c;
            ++intDigits;
        } else if (c != ',' || intDigits == 0) {  // "," groups digits anywhere after the first one
            break;
        }
    }
    if (i < body.size() && body[i] == '.') {
        clean += '.';
        for (++i; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
            if (!significant) {
                significant = body[i] != '0';
                if (!significant) --magnitude;
            }
            clean += body[i];
            ++fracDigits;
        }
    }
    // Rejects an empty text and a lone ".", while ".5" and "5." each have a digit and go on.
    if (intDigits + fracDigits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        bool eneg = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) eneg = body[j++] == '-';
        // An "e" must be followed by a digit, so "1e" and "1e+" fail as a whole instead of reading
        // as 1.
        if (j >= body.size() || body[j] < '0' || body[j] > '9') return std::nullopt;
        // The exponent stops growing once it reaches 1000000000, so it can't overflow, yet the
        // remaining digits are still consumed to let the end check pass.
        for (; j < body.size() && body[j] >= '0' && body[j] <= '9'; ++j)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[j] - '0');
        if (eneg) exponent = -exponent;
        clean += 'e';
        clean += std::to_string(exponent);
        i = j;
    }
    if (i != body.size()) return std::nullopt;

    T v = 0;
    auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    // from_chars reports overflow and underflow with the same error and leaves `v` alone, so the
    // decimal position decides: "1e999" has 1 + 999 > 0 and becomes infinity, "1e-999" has 1 - 999
    // < 0 and becomes zero.
    if (ec == std::errc::result_out_of_range)
        v = (significant && magnitude + exponent > 0) ? std::numeric_limits<T>::infinity() : T(0);
    else if (ec != std::errc() || ptr != clean.data() + clean.size())
        return std::nullopt;
    // Negating a zero keeps its sign, so "-0" parses to negative zero.
    return neg ? -v : v;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view s) {
    return ParseReal<double>(s);
}
std::optional<float> ParseFloat(std::string_view s) {
    return ParseReal<float>(s);
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

namespace {

size_t WhiteStartEnd(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len;
        // An ill-formed byte decodes to U+FFFD, which is not white space, so trimming stops there
        // and the byte is kept.
        char32_t c = DecodeUtf8(s, i, len);
        if (!IsWhiteSpace(c)) break;
        i += len;
    }
    return i;
}

// Start of the trailing white space: walk back to each character's lead byte and decode it.
size_t WhiteEndStart(std::string_view s, size_t floor) {
    size_t e = s.size();
    // `floor` keeps the walk out of what the caller already took from the front. For an all-white
    // text it equals the size, so the loop doesn't run.
    while (e > floor) {
        size_t b = e - 1;
        while (b > floor && e - b < 4 && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
        // For the bytes E3 80 80 (U+3000), `b` has moved back two bytes to E3, and a decoded
        // length of 3 lands exactly on `e`.
        size_t len;
        char32_t c = DecodeUtf8(s, b, len);
        if (b + len != e) {  // not one well-formed character ending here
            c = DecodeUtf8(s, e - 1, len);
            b = e - 1;
        }
        if (!IsWhiteSpace(c)) break;
        e = b;
    }
    return e;
}

}  // namespace

std::string Trim(std::string_view s) {
    size_t b = WhiteStartEnd(s);
    // Passing `b` as the floor guarantees e >= b, so the length below can't wrap.
    size_t e = WhiteEndStart(s, b);
    return std::string(s.substr(b, e - b));
}
std::string TrimStart(std::string_view s) {
    return std::string(s.substr(WhiteStartEnd(s)));
}
std::string TrimEnd(std::string_view s) {
    return std::string(s.substr(0, WhiteEndStart(s, 0)));
}

std::string Trim(std::string_view s, char c) {
    size_t b = s.find_first_not_of(c);
    if (b == std::string_view::npos) return {};
    // Some character other than `c` exists at this point, so find_last_not_of can't fail.
    return std::string(s.substr(b, s.find_last_not_of(c) - b + 1));
}
std::string TrimStart(std::string_view s, char c) {
    size_t b = s.find_first_not_of(c);
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}
std::string TrimEnd(std::string_view s, char c) {
    size_t e = s.find_last_not_of(c);
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Bytes from 0x80 up are outside the tested range, so multi-byte UTF-8 characters come through
// unchanged.
std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}
std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool StartsWith(std::string_view s, std::string_view p) {
    return s.starts_with(p);
}
bool EndsWith(std::string_view s, std::string_view p) {
    return s.ends_with(p);
}
bool Contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // As in Split, an empty search text would match without advancing.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    // Inserted text is never searched again, so replacing "a" with "aa" ends.
    for (size_t at; (at = s.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out += s.substr(start, at - start);
        out += to;
    }
    out += s.substr(start);
    return out;
}

// Builds the code point six bits at a time. E2 82 AC starts with 2, becomes 0x82 after the second
// byte and 0x20AC after the third.
char32_t DecodeUtf8(std::string_view s, size_t pos, size_t& len) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = at(pos);
    len = 1;
    if (b0 < 0x80) return b0;
    int need;
    // Allowed range of the second byte. Narrowing it refuses overlong forms after E0 and F0,
    // surrogates after ED, and values above U+10FFFF after F4; lead bytes C0 and C1 could only
    // start overlong forms and match no branch.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0xFFFD;
    }
    for (int k = 1; k <= need; ++k) {
        if (pos + k >= s.size()) return 0xFFFD;
        unsigned char b = at(pos + k);
        if (b < lo || b > hi) return 0xFFFD;
        // The narrowed range holds for the second byte alone; later ones take the full
        // continuation range.
        lo = 0x80, hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        // `len` grows only after a byte is accepted, so E2 82 41 returns U+FFFD with length 2 and
        // the next call starts at 41.
        len = k + 1;
    }
    return cp;
}

// The size of the code point picks one to four bytes, with the high bits first: 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

size_t Utf16Length(std::string_view utf8) {
    size_t n = 0;
    // Code points from 0x10000 up need a surrogate pair, so "a" followed by U+1F600 counts 3.
    for (size_t i = 0, len; i < utf8.size(); i += len) n += DecodeUtf8(utf8, i, len) >= 0x10000 ? 2 : 1;
    return n;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0, len; i < s.size(); i += len) {
        char32_t c = DecodeUtf8(s, i, len);
        // A real U+FFFD is three bytes; a replacement for an ill-formed sequence is never that.
        if (c == 0xFFFD && !(len == 3 && s.compare(i, 3, "\xEF\xBF\xBD") == 0)) return false;
    }
    return true;
}

std::string HexLower(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The high half comes first and zeros are kept, so the byte 0x0A gives "0a" and the output is
    // exactly twice the input length.
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string HexLower(std::string_view bytes) {
    // Viewing the chars as uint8_t keeps the table index within 0 to 15 even where char is signed.
    return HexLower(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vanto::text
