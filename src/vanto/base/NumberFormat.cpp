// Number text forms and composite formatting. Every number is first turned into decimal digits (exact
// for integers and for the fixed-point formats, shortest round-trip for the default form), and all
// rounding is done on those digits, half-way cases away from zero.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "vanto/base/Text.h"

namespace vanto::text {

namespace {

// value = 0.d × 10^scale; `d` holds no leading or trailing zeros and is empty for zero.
struct Digits {
    // For 12.5, d is "125" and scale is 2; for 0.05, d is "5" and scale is -1.
    std::string d;
    int scale = 0;
    bool neg = false;
};

// Restores the form the other helpers rely on. Each leading zero dropped lowers scale by one, so
// "0050" with scale 3 becomes "5" with scale 1; trailing zeros carry no value and leave scale
// alone. The sign survives even when no digits are left.
void TrimZeros(Digits& n) {
    size_t lead = n.d.find_first_not_of('0');
    if (lead == std::string::npos) {
        n.d.clear();
        n.scale = 0;
        return;
    }
    n.d.erase(0, lead);
    n.scale -= static_cast<int>(lead);
    n.d.erase(n.d.find_last_not_of('0') + 1);
}

Digits IntegerDigits(uint64_t magnitude, bool neg) {
    Digits n;
    n.neg = neg;
    n.d = std::to_string(magnitude);
    // Before trimming, the point sits after the last digit: 1200 gets scale 4 and then keeps only
    // "12".
    n.scale = static_cast<int>(n.d.size());
    TrimZeros(n);
    return n;
}

Digits FromArgInteger(const FormatArg& a) {
    if (a.kind() == FormatArg::Kind::UInt) return IntegerDigits(a.AsUInt(), false);
    int64_t v = a.AsInt();
    // Negating in unsigned arithmetic avoids overflow for the smallest int64_t, whose magnitude
    // has no signed form.
    return IntegerDigits(v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v), v < 0);
}

// The exact decimal expansion of a finite double.
Digits ExactDigits(double v) {
    Digits n;
    n.neg = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return n;
    int ex;
    double f = std::frexp(v, &ex);
    // frexp gives f in [0.5, 1), so f times 2^53 is a whole number holding the full significand,
    // and v equals mant times 2^e.
    auto mant = static_cast<uint64_t>(std::ldexp(f, 53));
    int e = ex - 53;
    // Taking out factors of two leaves the fewest decimals: 0.75 becomes 3 times 2^-2 and needs
    // exactly 2. The loop ends because zero has already returned.
    while ((mant & 1) == 0) {
        mant >>= 1;
        ++e;
    }
    int frac = e < 0 ? -e : 0;  // m·2^-k needs exactly k decimals
    // A double has at most 309 integer digits, so 330 covers them, with the decimals counted on
    // top.
    std::string buf(330 + frac + 8, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, frac);
    std::string_view text(buf.data(), r.ptr - buf.data());
    size_t dot = text.find('.');
    // With no decimals to_chars writes no point, so the whole text is the integer part.
    if (dot == std::string_view::npos) dot = text.size();
    n.scale = static_cast<int>(dot);
    for (char c : text)
        if (c != '.') n.d += c;
    TrimZeros(n);
    return n;
}

// The shortest digits that read back as the same value.
template <class F>
Digits ShortestDigits(F v) {
    Digits n;
    n.neg = std::signbit(v);
    if (v == 0) return n;
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back the same: 1500 gives
    // 1.5e+03.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view text(buf, r.ptr - buf);
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') n.d += c;
    int exp10 = 0;
    // from_chars rejects a leading plus, so that is skipped; a minus is left for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // The point moves from after the first digit to before it, which adds one: 1.5e+03 has scale
    // 4.
    n.scale = exp10 + 1;
    TrimZeros(n);
    return n;
}

// Keeps the first `pos` digits, rounding half away from zero.
void RoundAt(Digits& n, int pos) {
    if (pos >= static_cast<int>(n.d.size())) return;
    // A negative pos means the value is below a tenth of the last kept place, so it rounds to
    // zero. At pos 0 the first digit can still round up: 0.05 to one decimal becomes 0.1.
    if (pos < 0) {
        n.d.clear();
        n.scale = 0;
        return;
    }
    bool up = n.d[pos] >= '5';
    n.d.resize(pos);
    if (up) {
        // The carry turns nines into zeros as it moves left. If it passes the first digit, a 1
        // goes in front and scale grows: 9.96 to one decimal turns "99" into "100" with scale 2,
        // which is 10.
        int i = pos - 1;
        while (i >= 0 && n.d[i] == '9') n.d[i--] = '0';
        if (i >= 0) {
            ++n.d[i];
        } else {
            n.d.insert(n.d.begin(), '1');
            ++n.scale;
        }
    }
    TrimZeros(n);
}

// Positions outside the stored digits read as zero, so callers can pad on either side without
// tests of their own.
char DigitAt(const Digits& n, int idx) {
    return idx >= 0 && idx < static_cast<int>(n.d.size()) ? n.d[idx] : '0';
}

void AppendGrouped(std::string& out, std::string_view intDigits, bool group) {
    for (size_t j = 0; j < intDigits.size(); ++j) {
        out += intDigits[j];
        // A comma follows a digit when a multiple of three digits is still to come, so 1234567
        // gives 1,234,567.
        size_t rest = intDigits.size() - 1 - j;
        if (group && rest > 0 && rest % 3 == 0) out += ',';
    }
}

// Empty for values below one; the caller decides whether to show a 0.
std::string IntegerPart(const Digits& n) {
    std::string s;
    for (int i = 0; i < n.scale; ++i) s += DigitAt(n, i);
    return s;
}

void AppendFixed(std::string& out, const Digits& n, int decimals, bool group) {
    std::string ip = IntegerPart(n);
    AppendGrouped(out, ip.empty() ? "0" : ip, group);
    if (decimals > 0) {
        out += '.';
        // n.scale is the index of the first decimal. For 0.05 it is -1, so two decimals read as 0
        // and then 5.
        for (int k = 0; k < decimals; ++k) out += DigitAt(n, n.scale + k);
    }
}

void AppendExponent(std::string& out, int exp10, char e, int minDigits) {
    out += e;
    out += exp10 < 0 ? '-' : '+';
    std::string digits = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// The general form: plain digits unless the exponent is beyond `maxDigits` or below -5.
std::string General(const Digits& n, int maxDigits, char e) {
    std::string out = n.neg ? "-" : "";
    if (n.d.empty()) return out + "0";
    // scale is one more than the exponent. With maxDigits 15, 1E+14 is still written as plain
    // digits and 1E+15 is not; at the low end 0.0001 stays plain and 0.00001 becomes 1E-05.
    if (n.scale > maxDigits || n.scale < -3) {
        out += n.d[0];
        if (n.d.size() > 1) {
            out += '.';
            out.append(n.d, 1);
        }
        AppendExponent(out, n.scale - 1, e, 2);
        return out;
    }
    if (n.scale <= 0) {
        out += "0.";
        // Zeros between the point and the first digit: one for 0.05, whose scale is -1.
        out.append(-n.scale, '0');
        out += n.d;
        return out;
    }
    out += IntegerPart(n);
    if (static_cast<int>(n.d.size()) > n.scale) {
        out += '.';
        out.append(n.d, n.scale);
    }
    return out;
}

constexpr int kMaxPrecision = 100000;

// "P1" style: a letter and up to nine digits. Returns the letter, or 0 for a custom format.
char ParseStandard(std::string_view f, int& precision) {
    // -1 marks a missing precision, which lets callers tell F from F0.
    precision = -1;
    if (f.empty()) return 'G';
    char c = f[0];
    // The limit of ten characters leaves at most nine digits, so p cannot overflow an int.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || f.size() > 10) return 0;
    int p = 0;
    for (char d : f.substr(1)) {
        if (d < '0' || d > '9') return 0;
        p = p * 10 + (d - '0');
    }
    if (f.size() > 1) {
        // The cap is tested before any output is built, so a short format cannot ask for an
        // enormous string.
        if (p > kMaxPrecision) throw FormatError("format precision too large: " + std::string(f));
        precision = p;
    }
    return c;
}

[[noreturn]] void BadFormatString(std::string_view f) {
    throw FormatError("invalid format string: " + std::string(f));
}

// E, F, N, P (and G with a precision) on exact digits.
std::string StandardOnExact(Digits n, char fmt, int precision, std::string_view f) {
    std::string out;
    switch (fmt) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int p = precision < 0 ? 2 : precision;
            // Counts the digits to keep from the first significant one: 12.375 with F2 has scale
            // 2, keeps 4 digits and gives 12.38.
            RoundAt(n, n.scale + p);
            // The sign stays even when the digits round away: -0.001 with F2 gives -0.00.
            if (n.neg) out += '-';
            AppendFixed(out, n, p, fmt == 'N' || fmt == 'n');
            return out;
        }
        case 'P':
        case 'p': {
            int p = precision < 0 ? 2 : precision;
            // Raising scale by two multiplies by 100 without touching the digits, so 0.125 gives
            // 12.50%. Zero must keep scale 0.
            if (!n.d.empty()) n.scale += 2;
            RoundAt(n, n.scale + p);
            if (n.neg) out += '-';
            AppendFixed(out, n, p, true);
            out += '%';
            return out;
        }
        case 'E':
        case 'e': {
            int p = precision < 0 ? 6 : precision;
            // Keeps one digit before the point and p after it. Rounding can raise scale, so the
            // exponent is read only afterwards: 9.99 with E1 gives 1.0E+001.
            RoundAt(n, p + 1);
            if (n.neg) out += '-';
            out += DigitAt(n, 0);
            if (p > 0) {
                out += '.';
                for (int k = 1; k <= p; ++k) out += DigitAt(n, k);
            }
            // Zero has scale 0, which would otherwise print as an exponent of -1.
            AppendExponent(out, n.d.empty() ? 0 : n.scale - 1, fmt, 3);
            return out;
        }
        case 'G':
        case 'g':
            // Callers deal with a missing or zero precision themselves, so it is positive here. It
            // is both the number of digits kept and the limit for plain digits: 1234.5 with G3
            // gives 1.23E+03.
            RoundAt(n, precision);
            return General(n, precision, fmt == 'g' ? 'e' : 'E');
    }
    BadFormatString(f);
}

// ---- custom formats ("0.0", "#,##0", "0.00%;(0.00%)") ----

// Splits at ";" outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view f) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            // Steps over the escaped character, so an escaped semicolon does not split.
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section has no semicolon after it. Adding it here also means the result has at
    // least one entry.
    out.push_back(f.substr(start));
    return out;
}

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// What one section asks for, gathered before any output because rounding, padding and digit
// placement depend on placeholders further right.
struct SectionShape {
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    int minFracDigits = 0;
    int scaleShift = 0;  // from %, per mille and scaling commas
    bool group = false;
    bool hasPoint = false;
};

SectionShape Shape(std::string_view s) {
    SectionShape sh;
    int firstZero = -1, pendingCommas = 0;
    bool afterPoint = false;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++sh.fracPlaceholders;
                // The last 0 sets how many decimals must show: .0#0# needs three.
                if (c == '0') sh.minFracDigits = sh.fracPlaceholders;
            } else {
                if (c == '0' && firstZero < 0) firstZero = sh.intPlaceholders;
                ++sh.intPlaceholders;
                // A comma between integer placeholders asks for grouping. Commas still pending at
                // the point or at the end divide by 1000 each instead, so 12000000 with 0,, gives
                // 12.
                if (pendingCommas > 0) sh.group = true;
                pendingCommas = 0;
            }
        } else if (c == ',') {
            if (!afterPoint && sh.intPlaceholders > 0) ++pendingCommas;
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = sh.hasPoint = true;
                sh.scaleShift -= 3 * pendingCommas;
                pendingCommas = 0;
            }
        } else if (c == '%') {
            sh.scaleShift += 2;
        } else if (s.substr(i).starts_with(kPerMille)) {
            sh.scaleShift += 3;
            // The per mille sign takes several bytes in UTF-8; the loop's own step covers the last
            // one.
            i += kPerMille.size() - 1;
        }
    }
    if (!afterPoint) sh.scaleShift -= 3 * pendingCommas;
    // Every integer place from the first 0 onwards must show: #,##0 has four places with the first
    // 0 at index 3, so at least one digit appears.
    sh.minIntDigits = firstZero < 0 ? 0 : sh.intPlaceholders - firstZero;
    return sh;
}

// Rounds `n` for the section; returns whether the rounded value is zero.
bool RoundForSection(Digits& n, const SectionShape& sh) {
    if (!n.d.empty()) n.scale += sh.scaleShift;
    // The scale shift comes first, so rounding applies to the number as shown, after any percent
    // or thousands scaling.
    RoundAt(n, n.scale + sh.fracPlaceholders);
    return n.d.empty();
}

std::string Emit(const Digits& n, std::string_view s, const SectionShape& sh, bool sign) {
    std::string ip = IntegerPart(n);
    if (static_cast<int>(ip.size()) < sh.minIntDigits) ip.insert(0, sh.minIntDigits - ip.size(), '0');
    const int L = static_cast<int>(ip.size()), P = sh.intPlaceholders;
    std::string frac;
    for (int k = 0; k < sh.fracPlaceholders; ++k) frac += DigitAt(n, n.scale + k);
    int fracShown = sh.minFracDigits;
    // Searches from the right for the last optional decimal that is not zero. Zeros before it are
    // kept: 1.05 with 0.0### gives 1.05.
    for (int k = sh.fracPlaceholders - 1; k >= fracShown; --k)
        if (frac[k] != '0') {
            fracShown = k + 1;
            break;
        }

    std::string out = sign ? "-" : "";
    auto emitInt = [&](int j) {
        out += ip[j];
        int rest = L - 1 - j;
        if (sh.group && rest > 0 && rest % 3 == 0) out += ',';
    };
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < s.size()) out += s[++i];
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                if (fracSeen < fracShown) out += frac[fracSeen];
                ++fracSeen;
            } else {
                // Digits are matched to placeholders from the right. Surplus digits all go to the
                // first placeholder, so 12345 with #-## gives 123-45. With too few digits, j is
                // negative at the left places and they print nothing.
                int k = intSeen++;
                if (k == 0 && L > P) {
                    for (int j = 0; j <= L - P; ++j) emitInt(j);
                } else if (int j = k + (L - P); j >= 0) {
                    emitInt(j);
                }
            }
        } else if (c == ',') {
            // grouping or scaling, never printed
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                // A format such as .00 has no integer placeholder, so the integer digits are
                // written at the point: 12.5 gives 12.50.
                if (P == 0)
                    for (int j = 0; j < L; ++j) emitInt(j);
                // The point goes too when no decimals show: 5 with 0.# gives 5.
                if (fracShown > 0) out += '.';
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string Custom(const Digits& value, std::string_view f) {
    auto sections = Sections(f);
    if (sections.size() > 3) sections.resize(3);
    const bool zero = value.d.empty();
    size_t si = 0;
    // An empty second or third section does not count, and the value stays with the first one.
    if (!zero && value.neg && sections.size() >= 2 && !sections[1].empty())
        si = 1;
    else if (zero && sections.size() >= 3 && !sections[2].empty())
        si = 2;

    Digits n = value;
    SectionShape sh = Shape(sections[si]);
    if (RoundForSection(n, sh) && !zero && si != 2) {
        // A value that rounds to zero takes the zero section, or the first one.
        si = sections.size() >= 3 && !sections[2].empty() ? 2 : 0;
        // A fresh zero also loses the sign: -0.001 with 0.0;(0.0) starts in the second section,
        // rounds to zero and comes out of the first as 0.0.
        n = Digits{};
        sh = Shape(sections[si]);
    }
    // A negative section brings its own marks, such as brackets, so the minus is added only for
    // the first section.
    return Emit(n, sections[si], sh, si == 0 && n.neg && !n.d.empty());
}

std::string HexDigits(uint64_t v, int width, bool upper, int minDigits) {
    // Cuts off the sign extension of narrower types, so -1 in one byte gives FF. Full width skips
    // this because a shift by 64 is undefined.
    if (width < 8) v &= (uint64_t(1) << (8 * width)) - 1;
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // The body runs at least once, so zero gives one digit.
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, minDigits - out.size(), '0');
    return out;
}

std::string FormatInteger(const FormatArg& a, std::string_view f) {
    int precision;
    char fmt = ParseStandard(f, precision);
    Digits n = FromArgInteger(a);
    if (fmt == 0) return Custom(n, f);
    switch (fmt) {
        case 'G':
        case 'g':
            // The limit is far above the 20 digits of the longest 64-bit integer, so an exponent
            // never appears here.
            if (precision <= 0) return General(n, 1 << 30, 'E');
            return StandardOnExact(n, fmt, precision, f);
        case 'D':
        case 'd': {
            std::string digits = n.d.empty() ? "0" : IntegerPart(n);
            // precision counts digits without the sign: -5 with D3 gives -005.
            if (static_cast<int>(digits.size()) < precision) digits.insert(0, precision - digits.size(), '0');
            return (n.neg ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            uint64_t bits = a.kind() == FormatArg::Kind::UInt ? a.AsUInt() : uint64_t(a.AsInt());
            return HexDigits(bits, a.IntegerBytes(), fmt == 'X', precision);
        }
        default:
            return StandardOnExact(n, fmt, precision, f);
    }
}

std::string FormatReal(double v, bool isFloat, std::string_view f) {
    // These values have no digits and are settled before the format is parsed, so a bad format
    // goes unreported for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    int precision;
    char fmt = ParseStandard(f, precision);
    if (fmt == 0) {
        Digits n = ExactDigits(v);
        // A float 0.1 widened to double is about 0.1000000015; seven digits bring it back to 0.1.
        RoundAt(n, isFloat ? 7 : 15);  // custom formats see the value at the type's display precision
        return Custom(n, f);
    }
    switch (fmt) {
        case 'R':
        case 'r':
        case 'G':
        case 'g':
            if (precision <= 0 || fmt == 'R' || fmt == 'r') {
                // The shortest digits depend on the type: 0.1f needs one digit as a float but
                // 0.10000000149011612 as a double.
                Digits n = isFloat ? ShortestDigits(static_cast<float>(v)) : ShortestDigits(v);
                // The shortest form can need more digits than the usual limit. Raising the limit
                // to match keeps 1234567890123456 in plain digits.
                int maxDigits = std::max(static_cast<int>(n.d.size()), isFloat ? 7 : 15);
                return General(n, maxDigits, fmt == 'g' ? 'e' : 'E');
            }
            return StandardOnExact(ExactDigits(v), fmt, precision, f);
        case 'E':
        case 'e':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
            return StandardOnExact(ExactDigits(v), fmt, precision, f);
    }
    // Letters meant for integers, such as D and X, end here as errors.
    BadFormatString(f);
}

void AppendArg(std::string& out, const FormatArg& arg, std::string_view itemFormat, int width, bool left) {
    std::string text = itemFormat.empty() ? arg.ToString() : arg.ToString(itemFormat);
    size_t len = width > 0 ? Utf16Length(text) : 0;
    // Text already as wide as the field gets no padding and is never cut.
    size_t pad = static_cast<size_t>(width) > len ? width - len : 0;
    if (!left) out.append(pad, ' ');
    out += text;
    if (left) out.append(pad, ' ');
}

[[noreturn]] void BadFormat(std::string_view fmt) {
    throw FormatError("input string was not in a correct format: \"" + std::string(fmt) + "\"");
}

}  // namespace

// The text is made while the value is still known as a float; formatting d_ as a double would show
// the extra digits of the widened value.
FormatArg::FormatArg(float v) : kind_(Kind::Float), d_(v), s_(FormatReal(v, true, "")) {}

std::string FormatArg::ToString() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Bool:
            return ToText(b_);
        case Kind::Int:
            return ToText(i_);
        case Kind::UInt:
            return ToText(u_);
        case Kind::Double:
            return ToText(d_);
        case Kind::Float:
        case Kind::String:
            return s_;
    }
    return {};
}

std::string FormatArg::ToString(std::string_view format) const {
    switch (kind_) {
        case Kind::Int:
        case Kind::UInt:
            return FormatInteger(*this, format);
        case Kind::Double:
            return FormatReal(d_, false, format);
        case Kind::Float:
            return format.empty() ? s_ : FormatReal(d_, true, format);
        default:
            // Null, booleans and strings ignore the format and raise no error.
            return ToString();
    }
}

std::string ToText(double v) {
    return FormatReal(v, false, "");
}
std::string ToText(float v) {
    return FormatReal(v, true, "");
}
std::string ToText(bool v) {
    return v ? "True" : "False";
}
std::string ToText(int64_t v) {
    return std::to_string(v);
}
std::string ToText(uint64_t v) {
    return std::to_string(v);
}

std::string FormatNumber(double v, std::string_view formatString) {
    return FormatReal(v, false, formatString);
}
std::string FormatNumber(float v, std::string_view formatString) {
    return FormatReal(v, true, formatString);
}

std::string Format(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    const size_t n = fmt.size();
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < n && fmt[i] == ' ') ++i;
    };
    // Needs at least one digit. The limit is tested after each digit, so value stays far from int
    // overflow.
    auto readNumber = [&](int& value) {
        if (i >= n || fmt[i] < '0' || fmt[i] > '9') BadFormat(fmt);
        value = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            value = value * 10 + (fmt[i++] - '0');
            if (value >= 1'000'000) BadFormat(fmt);
        }
    };
    while (i < n) {
        char c = fmt[i++];
        if (c == '}') {
            if (i < n && fmt[i] == '}') {
                out += '}';
                ++i;
                continue;
            }
            BadFormat(fmt);
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i < n && fmt[i] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // An item is an index, then optionally a comma and width, then a colon and format. A minus
        // before the width puts the padding on the right: {0,-8:F2} fills eight places from the
        // left.
        int index, width = 0;
        bool left = false;
        readNumber(index);
        skipSpaces();
        if (i < n && fmt[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && fmt[i] == '-') {
                left = true;
                ++i;
            }
            readNumber(width);
            skipSpaces();
        }
        std::string_view itemFormat;
        if (i < n && fmt[i] == ':') {
            size_t start = ++i;
            // The format runs to the first closing brace, so it cannot contain braces; spaces
            // inside it are kept.
            while (i < n && fmt[i] != '}') {
                if (fmt[i] == '{') BadFormat(fmt);
                ++i;
            }
            itemFormat = fmt.substr(start, i - start);
        }
        // Also catches text that ends in the middle of an item.
        if (i >= n || fmt[i] != '}') BadFormat(fmt);
        ++i;
        // readNumber accepts digits only, so index is not negative and the cast keeps its value.
        if (static_cast<size_t>(index) >= args.size())
            throw FormatError("index (zero based) must be less than the size of the argument list: \"" +
                              std::string(fmt) + "\"");
        AppendArg(out, args[index], itemFormat, width, left);
    }
    return out;
}

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    // The list's backing array lives until the call is over, so a span over it is enough.
    return Format(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace vanto::text
