// The "cjson" module with integer decoding. lua-cjson 2.1 as packaged gives every JSON number as a
// float, so on Lua 5.4 a price of 20 reads back as 20.0 and a key built from an id as "owned.13.0".
// Its decode is wrapped: after it succeeds, the text is walked beside the decoded value and every
// number written without a fraction or an exponent that fits a Lua integer becomes that integer.
//
// No C++ object with a destructor lives while Lua may raise an error here (Lua unwinds with longjmp).
#include <charconv>

#include "vanto/script/Internal.h"

extern "C" {
#include <lua-cjson.h>  // after lua.h, which it does not include
}

namespace vanto::script::detail {

namespace {

struct Scan {
    const char* p;
    const char* end;
};

void SkipSpace(Scan& s) {
    while (s.p < s.end && (*s.p == ' ' || *s.p == '\t' || *s.p == '\n' || *s.p == '\r')) ++s.p;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

unsigned ReadHex4(const char* p) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) v = v * 16 + static_cast<unsigned>(HexDigit(p[i]));
    return v;
}

void AddUtf8(luaL_Buffer& b, unsigned cp) {
    if (cp < 0x80) {
        luaL_addchar(&b, static_cast<char>(cp));
    } else if (cp < 0x800) {
        luaL_addchar(&b, static_cast<char>(0xC0 | (cp >> 6)));
        luaL_addchar(&b, static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        luaL_addchar(&b, static_cast<char>(0xE0 | (cp >> 12)));
        luaL_addchar(&b, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        luaL_addchar(&b, static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        luaL_addchar(&b, static_cast<char>(0xF0 | (cp >> 18)));
        luaL_addchar(&b, static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        luaL_addchar(&b, static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        luaL_addchar(&b, static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Pushes the string at s.p (an opening quote) as decode made it, and moves past it. The text was
// accepted by decode already, so its escapes are well formed.
void PushString(lua_State* L, Scan& s) {
    const char* start = ++s.p;
    bool escaped = false;
    while (s.p < s.end && *s.p != '"') {
        if (*s.p == '\\') {
            escaped = true;
            ++s.p;
        }
        ++s.p;
    }
    const char* stop = s.p;
    ++s.p;  // the closing quote
    if (!escaped) {
        lua_pushlstring(L, start, static_cast<size_t>(stop - start));
        return;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (const char* p = start; p < stop; ++p) {
        if (*p != '\\') {
            luaL_addchar(&b, *p);
            continue;
        }
        switch (*++p) {
            case 'b': luaL_addchar(&b, '\b'); break;
            case 'f': luaL_addchar(&b, '\f'); break;
            case 'n': luaL_addchar(&b, '\n'); break;
            case 'r': luaL_addchar(&b, '\r'); break;
            case 't': luaL_addchar(&b, '\t'); break;
            case 'u': {
                unsigned cp = ReadHex4(p + 1);
                p += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && p + 6 < stop && p[1] == '\\' && p[2] == 'u') {
                    unsigned low = ReadHex4(p + 3);
                    p += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AddUtf8(b, cp);
                break;
            }
            default: luaL_addchar(&b, *p); break;  // \" \\ \/
        }
    }
    luaL_pushresult(&b);
}

// Walks the text of one value, whose decoded value is on the top of the stack (left there). True when
// the text is an integer literal that fits a Lua integer, given in `out`.
bool Walk(lua_State* L, Scan& s, lua_Integer& out);

// The child on the top of the stack came from text that may be an integer literal: replace it in the
// table at `table` under the key at `key` (or the array index `index` when `key` is 0).
void WalkChild(lua_State* L, Scan& s, int table, int key, lua_Integer index) {
    lua_Integer value = 0;
    const bool integer = Walk(L, s, value);
    // Only a float that is that number: the last of duplicate keys is what decode kept.
    if (integer && lua_type(L, -1) == LUA_TNUMBER && !lua_isinteger(L, -1) &&
        lua_tonumber(L, -1) == static_cast<lua_Number>(value)) {
        lua_pushinteger(L, value);
        if (key)
            lua_pushvalue(L, key), lua_insert(L, -2), lua_rawset(L, table);
        else
            lua_rawseti(L, table, index);
    }
    lua_pop(L, 1);
}

bool Walk(lua_State* L, Scan& s, lua_Integer& out) {
    SkipSpace(s);
    if (s.p >= s.end) return false;
    const char c = *s.p;
    if (c == '{' || c == '[') {
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        ++s.p;
        const bool table = lua_type(L, -1) == LUA_TTABLE;
        const int tableIdx = lua_gettop(L);
        luaL_checkstack(L, 4, "JSON nested too deeply");
        lua_Integer index = 0;
        for (;;) {
            SkipSpace(s);
            if (s.p >= s.end) return false;
            if (*s.p == close) {
                ++s.p;
                return false;
            }
            if (*s.p == ',') {
                ++s.p;
                continue;
            }
            if (object) {
                PushString(L, s);  // the key
                SkipSpace(s);
                ++s.p;             // ':'
                const int keyIdx = lua_gettop(L);
                if (table) {
                    lua_pushvalue(L, keyIdx);
                    lua_rawget(L, tableIdx);
                } else {
                    lua_pushnil(L);
                }
                WalkChild(L, s, tableIdx, keyIdx, 0);
                lua_pop(L, 1);  // the key
            } else {
                ++index;
                if (table)
                    lua_rawgeti(L, tableIdx, index);
                else
                    lua_pushnil(L);
                WalkChild(L, s, tableIdx, 0, index);
            }
        }
    }
    if (c == '"') {
        PushString(L, s);
        lua_pop(L, 1);
        return false;
    }
    // A number or a literal: up to the next separator.
    const char* start = s.p;
    while (s.p < s.end && *s.p != ',' && *s.p != ']' && *s.p != '}' && *s.p != ' ' && *s.p != '\t' &&
           *s.p != '\n' && *s.p != '\r')
        ++s.p;
    const char* digits = start + (start < s.p && *start == '-');
    if (digits == s.p) return false;
    for (const char* q = digits; q < s.p; ++q)
        if (*q < '0' || *q > '9') return false;  // a fraction, an exponent, or no number
    long long v = 0;
    const auto [end, ec] = std::from_chars(start, s.p, v);
    if (ec != std::errc() || end != s.p) return false;  // beyond the integers: stays a float
    out = static_cast<lua_Integer>(v);
    return true;
}

int Decode(lua_State* L) {
    // Decode first: its errors are the module's own, raised before anything else is made.
    const int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= args; ++i) lua_pushvalue(L, i);
    lua_call(L, args, 1);
    if (lua_type(L, 1) != LUA_TSTRING) return 1;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    Scan s{text, text + length};
    lua_Integer value = 0;
    if (Walk(L, s, value) && lua_type(L, -1) == LUA_TNUMBER && !lua_isinteger(L, -1)) {
        lua_pop(L, 1);
        lua_pushinteger(L, value);
    }
    return 1;
}

void WrapDecode(lua_State* L, int module) {
    lua_getfield(L, module, "decode");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, Decode, 1);
    lua_setfield(L, module, "decode");
}

// cjson.new() makes an instance with settings of its own; it decodes integers too.
int New(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    if (lua_istable(L, -1)) WrapDecode(L, lua_gettop(L));
    return 1;
}

}  // namespace

int OpenCjsonModule(lua_State* L) {
    const int base = lua_gettop(L);
    lua_pushcfunction(L, luaopen_cjson);
    lua_call(L, 0, LUA_MULTRET);
    const int results = lua_gettop(L) - base;
    if (results >= 1 && lua_istable(L, base + 1)) {
        const int module = base + 1;
        WrapDecode(L, module);
        lua_getfield(L, module, "new");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, New, 1);
            lua_setfield(L, module, "new");
        } else {
            lua_pop(L, 1);
        }
    }
    return results;
}

}  // namespace vanto::script::detail
