/*
 * Converts colours between floats, bytes and HTML text, and compares positions with a tolerance.
 * Text starting with '#' is read as hex digits and anything else is looked up by name; both routes
 * build a Color32 first, so parsed channels are whole steps of 1/255.
 */
#include "vanto/ui/Mesh.h"

#include <algorithm>
#include <cmath>

#include "vanto/base/Text.h"

namespace vanto::ui {

// Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and rounds to 128.
Color32 Color32::FromColor(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Comparing squares avoids a root; the limit corresponds to a distance of 1e-5.
bool SamePosition(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    uint8_t r, g, b;
};
// Names must be lower case here, because the lookup lowers only the input.
constexpr NamedColor kNames[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},     {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0}, {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255}, {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"black", 0, 0, 0},         {"orange", 255, 165, 0}, {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},    {"green", 0, 128, 0},       {"olive", 128, 128, 0},  {"navy", 0, 0, 128},
    {"teal", 0, 128, 128},    {"aqua", 0, 255, 255},      {"magenta", 255, 0, 255},
};

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        std::string lower = vanto::text::ToLowerAscii(text);
        for (auto& n : kNames) {
            if (lower == n.name) {
                out = Color32(n.r, n.g, n.b, 255).ToColor();
                return true;
            }
        }
        return false;
    }
    std::string_view hex = text.substr(1);
    // Rejecting bad digits up front keeps Hex's -1 out of the arithmetic below.
    for (char c : hex)
        if (Hex(c) < 0) return false;
    // Alpha stays 255 when the text gives only three channels.
    uint8_t ch[4] = {0, 0, 0, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        // Times 17 doubles the digit: 'a' is 10, giving 170, the same as "aa".
        for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<uint8_t>(Hex(hex[i]) * 17);
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size() / 2; ++i)
            ch[i] = static_cast<uint8_t>(Hex(hex[2 * i]) * 16 + Hex(hex[2 * i + 1]));
    } else {
        return false;
    }
    out = Color32(ch[0], ch[1], ch[2], ch[3]).ToColor();
    return true;
}

}  // namespace vanto::ui
