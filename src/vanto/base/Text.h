#pragma once
// Text conventions of the managed runtime the framework's texts are written for: number text forms,
// composite formats, parsing, splitting and white space. Everything here is culture-invariant except the
// percent pattern, which has no space before "%".
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vanto/base/FormatArg.h"

namespace vanto::text {

// Composite format: "{index[,alignment][:formatString]}" with "{{" and "}}" as escapes.
// Throws FormatError on a malformed format or an index out of range.
std::string Format(std::string_view fmt, std::span<const FormatArg> args);
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
template <class... A>
std::string Fmt(std::string_view fmt, const A&... a) {
    return Format(fmt, {FormatArg(a)...});
}

// Default text forms. Doubles: shortest round-trip digits, exponent form ("1E+15", "1E-05") only for
// very large or very small magnitudes; "NaN", "Infinity", "-Infinity", "-0".
std::string ToText(double v);
std::string ToText(float v);
std::string ToText(bool v);
std::string ToText(int64_t v);
std::string ToText(uint64_t v);
template <IntegerArg T>
std::string ToText(T v) {
    if constexpr (std::is_signed_v<T>)
        return ToText(static_cast<int64_t>(v));
    else
        return ToText(static_cast<uint64_t>(v));
}

// A number under a format string: standard ("P1", "F2", "N0", "E3", "G", "D5", "X8") or custom
// ("0.0", "#,##0.00", "0%"). Half-way cases round away from zero. Throws FormatError as FormatArg does.
std::string FormatNumber(double v, std::string_view formatString);
std::string FormatNumber(float v, std::string_view formatString);
template <IntegerArg T>
std::string FormatNumber(T v, std::string_view formatString) {
    return FormatArg(v).ToString(formatString);
}

// Splitting keeps empty parts; an empty separator yields the whole text as one part.
std::vector<std::string> Split(std::string_view s, char sep);
std::vector<std::string> Split(std::string_view s, std::string_view sep);
std::string Join(std::span<const std::string> parts, std::string_view sep);

// Integer parsing: surrounding ASCII white space, one optional sign, ASCII digits; fails on anything
// else, on overflow and on an empty text. Trailing NUL characters are ignored, as the runtime does.
std::optional<int32_t> ParseInt32(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
// Invariant-culture floating-point parsing: white space, sign, digits with optional "," group separators
// before the decimal point, ".", exponent; "NaN" and "Infinity" in any case. Overflow gives infinity.
std::optional<double> ParseDouble(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);

// White space is the runtime's: ASCII controls 9-13, space, and the Unicode space characters (UTF-8).
bool IsWhiteSpace(char32_t c);
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);
std::string Trim(std::string_view s, char c);
std::string TrimStart(std::string_view s, char c);
std::string TrimEnd(std::string_view s, char c);

std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool StartsWith(std::string_view s, std::string_view p);
bool EndsWith(std::string_view s, std::string_view p);
bool Contains(std::string_view s, std::string_view p);
// Replaces every occurrence, left to right; an empty `from` leaves the text unchanged.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Length in UTF-16 code units: supplementary characters count 2, each ill-formed UTF-8 sequence
// (maximal subpart) counts 1, as its replacement character would.
size_t Utf16Length(std::string_view utf8);
bool IsValidUtf8(std::string_view s);
// Decodes one character at `pos` (< s.size()): returns the code point, or U+FFFD for an ill-formed sequence,
// and sets `len` to the bytes taken (at least 1).
char32_t DecodeUtf8(std::string_view s, size_t pos, size_t& len);
void AppendUtf8(std::string& out, char32_t c);

std::string HexLower(std::span<const uint8_t> bytes);
std::string HexLower(std::string_view bytes);

}  // namespace vanto::text
