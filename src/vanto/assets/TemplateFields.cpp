/*
 * Reads typed values from one JSON object through an untyped pointer, which keeps the JSON library
 * out of the header. The getters share one look-up helper, and the numeric arrays share one
 * reader. A missing key or a value of the wrong type yields the caller's default, or an empty
 * result, rather than an error. Nothing is copied on construction, so the JSON must outlive the
 * reader.
 */
#include "vanto/assets/TemplateFields.h"

#include <nlohmann/json.hpp>

namespace vanto {

namespace {

using Json = nlohmann::ordered_json;

// The cast is unchecked: the pointer must be to an ordered_json, as a plain nlohmann::json is a
// different type.
const Json& J(const void* p) {
    return *static_cast<const Json*>(p);
}

// The result points into the document itself and is null when the value is not an object or lacks
// the key.
const Json* Member(const void* p, std::string_view key) {
    const Json& j = J(p);
    if (!j.is_object()) return nullptr;
    auto it = j.find(std::string(key));
    return it == j.end() ? nullptr : &*it;
}

// Accepts minN to maxN numbers. A shorter array leaves the remaining slots of out as the caller
// filled them, which is how optional components get their defaults.
bool ReadNumbers(const Json* v, float* out, size_t minN, size_t maxN) {
    if (!v || !v->is_array() || v->size() < minN || v->size() > maxN) return false;
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number()) return false;
        out[i] = (*v)[i].get<float>();
    }
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string TemplateFields::typeName() const {
    return GetString("type");
}
bool TemplateFields::Has(std::string_view key) const {
    return Member(json_, key) != nullptr;
}

std::string TemplateFields::GetString(std::string_view key, std::string def) const {
    const Json* v = Member(json_, key);
    return v && v->is_string() ? v->get<std::string>() : def;
}

float TemplateFields::GetFloat(std::string_view key, float def) const {
    const Json* v = Member(json_, key);
    return v && v->is_number() ? v->get<float>() : def;
}

int TemplateFields::GetInt(std::string_view key, int def) const {
    const Json* v = Member(json_, key);
    if (v && v->is_number_integer()) return v->get<int>();
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v && v->is_number()) return int(v->get<double>());
    return def;
}

bool TemplateFields::GetBool(std::string_view key, bool def) const {
    const Json* v = Member(json_, key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

Vector2 TemplateFields::GetVector2(std::string_view key, Vector2 def) const {
    float f[2] = {def.x, def.y};
    return ReadNumbers(Member(json_, key), f, 2, 2) ? Vector2{f[0], f[1]} : def;
}

Vector3 TemplateFields::GetVector3(std::string_view key, Vector3 def) const {
    float f[3] = {def.x, def.y, def.z};
    // Two numbers are enough; z then keeps the default's value.
    return ReadNumbers(Member(json_, key), f, 2, 3) ? Vector3{f[0], f[1], f[2]} : def;
}

Vector4 TemplateFields::GetVector4(std::string_view key, Vector4 def) const {
    float f[4] = {def.x, def.y, def.z, def.w};
    return ReadNumbers(Member(json_, key), f, 4, 4) ? Vector4{f[0], f[1], f[2], f[3]} : def;
}

Color TemplateFields::GetColor(std::string_view key, Color def) const {
    const Json* v = Member(json_, key);
    if (!v) return def;
    if (v->is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
        std::string s = v->get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return def;
        float c[4] = {1, 1, 1, 1};
        // Seven characters give three rounds and nine give four. "#FF8000" yields 1, 128 / 255
        // (about 0.502) and 0, and alpha stays at the 1 set above.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return def;
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }
    // Alpha starts at 1, not def.a, so [r, g, b] is opaque whatever the default is.
    float f[4] = {def.r, def.g, def.b, 1};
    return ReadNumbers(v, f, 3, 4) ? Color{f[0], f[1], f[2], f[3]} : def;
}

std::vector<std::string> TemplateFields::GetStringArray(std::string_view key) const {
    std::vector<std::string> out;
    const Json* v = Member(json_, key);
    if (v && v->is_array())
        for (auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

std::optional<std::string> TemplateFields::GetReference(std::string_view key) const {
    const Json* v = Member(json_, key);
    if (!v || !v->is_object()) return std::nullopt;
    auto it = v->find("$ref");
    // A "$ref" that is not a string is treated like a field with no reference.
    if (it == v->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string TemplateFields::Dump() const {
    return J(json_).dump();
}

}  // namespace vanto
