#pragma once
// JSON text written straight from decoded values, in the same form as the JSON library writes them
// (compact, UTF-8 kept, "1.0" for an integral number, "1e+15" from 1e15 on, null for NaN and
// infinities), so the scripts see the same text either way.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace zelua::gameserver::json_writer {

// `s` must be valid UTF-8.
inline void appendString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(u, 6);
            }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// The shortest digits that read back as `v`, laid out as the JSON library lays out a double.
template <class T>
void appendReal(std::string& out, T v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char sci[40];
    char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* p = sci;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[24];
    int k = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    const int n = exponent + 1;  // digits before the decimal point
    constexpr int kMinExp = -4, kMaxExp = 15;
    if (k <= n && n <= kMaxExp) {
        out.append(digits, static_cast<size_t>(k));
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= kMaxExp) {
        out.append(digits, static_cast<size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<size_t>(k - n));
    } else if (kMinExp < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out.append(digits, static_cast<size_t>(k));
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<size_t>(k - 1));
        }
        out += 'e';
        int e = n - 1;
        out += e < 0 ? '-' : '+';
        e = e < 0 ? -e : e;
        if (e < 10) out += '0';
        char text[8];
        out.append(text, static_cast<size_t>(std::to_chars(text, text + 8, e).ptr - text));
    }
}

template <class I>
void appendInteger(std::string& out, I v) {
    char text[24];
    out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, v).ptr - text));
}

}  // namespace zelua::gameserver::json_writer
