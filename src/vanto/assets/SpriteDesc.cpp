/*
 * Writes and reads the stored form of a sprite: a 4-byte little-endian header length, the JSON
 * header, then the image bytes. The encoder leaves default values out and the decoder puts the
 * same defaults back, so the two must change together. The decoder gets its texture either from
 * the page look-up or by decoding the trailing bytes, then validates the rect against that
 * texture's size, and finally records whether the sprite owns it.
 */
#include "vanto/assets/SpriteDesc.h"

#include <nlohmann/json.hpp>

namespace vanto {

namespace {

nlohmann::ordered_json Floats(std::initializer_list<float> v) {
    auto a = nlohmann::ordered_json::array();
    for (float f : v) a.push_back(f);
    return a;
}

// An absent key counts as success and leaves the caller's defaults in out. On false, some elements
// may already be overwritten, so the caller must drop the values.
bool ReadFloats(const nlohmann::json& doc, const char* key, float* out, size_t n) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeSpriteAsset(const SpriteDesc& desc, std::span<const uint8_t> imageBytes) {
    // Starting from an explicit object makes a description with only defaults dump as {} rather
    // than null, which the decoder would reject.
    nlohmann::ordered_json head = nlohmann::ordered_json::object();
    if (desc.texture) head["texture"] = *desc.texture;
    if (desc.rect) head["rect"] = Floats({desc.rect->x, desc.rect->y, desc.rect->width, desc.rect->height});
    // Defaults are left out: an atlas holds one header per picture.
    if (desc.pivot.x != 0.5f || desc.pivot.y != 0.5f) head["pivot"] = Floats({desc.pivot.x, desc.pivot.y});
    if (desc.pixelsPerUnit != 100) head["pixelsPerUnit"] = desc.pixelsPerUnit;
    if (desc.border.x != 0 || desc.border.y != 0 || desc.border.z != 0 || desc.border.w != 0)
        head["border"] = Floats({desc.border.x, desc.border.y, desc.border.z, desc.border.w});
    std::string text = head.dump();
    std::vector<uint8_t> out;
    out.reserve(4 + text.size() + imageBytes.size());
    // The length goes out lowest byte first, whatever the machine's byte order: 300 becomes 2C 01
    // 00 00.
    uint32_t n = uint32_t(text.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), imageBytes.begin(), imageBytes.end());
    return out;
}

Result<std::shared_ptr<Sprite>> DecodeSpriteAsset(
    std::string name, std::span<const uint8_t> data,
    const std::function<std::shared_ptr<Texture2D>(const std::string&)>& pageOf) {
    if (data.size() < 4) return Fail("sprite data too short");
    uint32_t n =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // Subtracting from the size, known to be at least 4, avoids the wrap that 4 + n could have for
    // a huge n.
    if (n > data.size() - 4) return Fail("sprite header out of bounds");
    // The final false turns exceptions off, so bad JSON comes back as a discarded value and is
    // tested below.
    auto head = nlohmann::json::parse(data.begin() + 4, data.begin() + 4 + n, nullptr, false);
    if (head.is_discarded() || !head.is_object()) return Fail("sprite header is not a JSON object");
    std::shared_ptr<Texture2D> texture;
    const bool onPage = head.contains("texture");
    if (onPage) {
        if (!head["texture"].is_string()) return Fail("sprite header has a malformed field");
        const std::string page = head["texture"].get<std::string>();
        // An empty pageOf, the default argument, leaves the texture null, so an atlas sprite then
        // fails with the message below.
        if (pageOf) texture = pageOf(page);
        if (!texture) return Fail("the atlas page \"" + page + "\" of the sprite cannot be loaded");
    } else {
        auto decoded = Texture2D::Decode(name, data.subspan(4 + n));
        if (!decoded) return Fail(decoded.reason());
        texture = std::move(*decoded);
    }
    // These defaults stand for whatever the header omits: the whole image, a centred pivot and no
    // border.
    float rect[4] = {0, 0, float(texture->width()), float(texture->height())};
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    if (!ReadFloats(head, "rect", rect, 4) || !ReadFloats(head, "pivot", pivot, 2) ||
        !ReadFloats(head, "border", border, 4))
        return Fail("sprite header has a malformed field");
    // A value that is not a number falls back to 100 here, whereas a malformed rect, pivot or
    // border fails the decode.
    float ppu = head.contains("pixelsPerUnit") && head["pixelsPerUnit"].is_number()
                    ? head["pixelsPerUnit"].get<float>()
                    : 100;
    if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0 ||
        rect[0] + rect[2] > float(texture->width()) || rect[1] + rect[3] > float(texture->height()))
        return Fail("sprite rect lies outside its texture");
    // The texture pointer is moved here, so the bounds check that reads its size has to come
    // first.
    auto sprite = std::make_shared<Sprite>(
        std::move(name), std::move(texture), Rect{rect[0], rect[1], rect[2], rect[3]},
        Vector2{pivot[0], pivot[1]}, ppu, Vector4{border[0], border[1], border[2], border[3]});
    sprite->ownsTexture_ = !onPage;  // a page belongs to its bundle and serves every sprite on it
    return sprite;
}

}  // namespace vanto
