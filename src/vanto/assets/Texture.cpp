/*
 * Holds the image codecs, the texture and sprite assets, and the stored form of a sprite. Encoded
 * bytes pass through signature detection and a codec into RGBA pixels, which a Texture2D keeps and
 * a Sprite refers to by shared pointer. DecodeSpriteAsset() ties these together: it reads a
 * header, obtains a texture from an atlas page or from the trailing image bytes, and builds the
 * sprite. Decoding failures return null or an empty optional and fill an optional error string,
 * whereas the region form of Sprite::Create() throws.
 */
#include "vanto/assets/Texture.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "vanto/base/Text.h"

namespace vanto {

namespace {

// Larger images are refused rather than risking an allocation the device cannot make.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

// Returns false in every case so that a decoder can record the reason and leave in a single return
// statement. A null error pointer drops the reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Reads in two stages: the first call parses the header, and the second fills a buffer sized from
// it. On failure out may already have its size and zeroed pixels, so the caller must not use it.
bool DecodePng(std::span<const uint8_t> bytes, PixelImage& out, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        return Fail(error, std::string("PNG: ") + img.message);
    // The product is taken in 64 bits because 65536 x 65536 would be 0 in 32. Zero dimensions are
    // refused as well, and the read state libpng set up is freed before returning.
    if (uint64_t(img.width) * img.height > kMaxPixels || img.width == 0 || img.height == 0) {
        png_image_free(&img);
        return Fail(error, "PNG: image too large or empty");
    }
    // Selects the output layout. PNG_IMAGE_SIZE below depends on it, so moving this line after the
    // allocation would size the buffer for another format.
    img.format = PNG_FORMAT_RGBA;
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    // Copied into a string before the image state is freed.
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string msg = img.message;
        png_image_free(&img);
        return Fail(error, "PNG: " + msg);
    }
    return true;
}

// The handle is created first and has to be destroyed on each path that follows; out is written
// only once the header has been read and its dimensions accepted.
bool DecodeJpeg(std::span<const uint8_t> bytes, PixelImage& out, std::string* error) {
    tjhandle h = tjInitDecompress();
    if (!h) return Fail(error, "JPEG: cannot start the decoder");
    int w = 0, hgt = 0, subsamp = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(h, data, (unsigned long)bytes.size(), &w, &hgt, &subsamp, &colorspace) != 0) {
        std::string msg = tjGetErrorStr2(h);
        tjDestroy(h);
        return Fail(error, "JPEG: " + msg);
    }
    // The signed dimensions are tested for being positive before the casts, which would turn a
    // negative value into a huge one.
    if (w <= 0 || hgt <= 0 || uint64_t(w) * uint64_t(hgt) > kMaxPixels) {
        tjDestroy(h);
        return Fail(error, "JPEG: image too large or empty");
    }
    out.width = w;
    out.height = hgt;
    // Four bytes per pixel: 640 x 480 takes 1,228,800 bytes. The conversion to size_t comes before
    // multiplying, so the product is not computed in int.
    out.rgba.assign(size_t(w) * size_t(hgt) * 4, 0);
    // Pitch 0 means rows of exactly w * 4 bytes, and with no flags the first row written is the
    // top one.
    int rc = tjDecompress2(h, data, (unsigned long)bytes.size(), out.rgba.data(), w, 0, hgt, TJPF_RGBA, 0);
    // A warning (say, extraneous bytes) still leaves a complete image.
    bool ok = rc == 0 || tjGetErrorCode(h) == TJERR_WARNING;
    // The error text is fetched with the handle, so this has to happen before tjDestroy().
    std::string msg = ok ? "" : tjGetErrorStr2(h);
    tjDestroy(h);
    if (!ok) return Fail(error, "JPEG: " + msg);
    return true;
}

}  // namespace

// PNG needs its full 8-byte signature and JPEG the first 3 bytes. Input shorter than that is
// Unknown, never read past its end.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

// Either returns a complete image or an empty optional. The working image is local, so a
// half-filled one from a failed codec is discarded here.
std::optional<PixelImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
    PixelImage img;
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Png:
            if (DecodePng(bytes, img, error)) return img;
            return std::nullopt;
        case ImageFormat::Jpeg:
            if (DecodeJpeg(bytes, img, error)) return img;
            return std::nullopt;
        case ImageFormat::Unknown:
            break;
    }
    // The returned false is ignored on purpose: the call serves only to store the message.
    Fail(error, "not a PNG or JPEG image");
    return std::nullopt;
}

std::vector<uint8_t> EncodePng(const PixelImage& image) {
    // The buffer must hold exactly width * height * 4 bytes, since the codec is given only a
    // pointer and would read beyond a shorter one.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
        return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(image.width);
    img.height = png_uint_32(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First pass with no buffer: libpng encodes only to find the size. The second pass must use
    // the same pixels and format for that size to fit.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    // Size now holds the bytes actually written.
    out.resize(size);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const PixelImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
        return {};
    tjhandle h = tjInitCompress();
    if (!h) return {};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // TurboJPEG allocates buf because it starts as null. Full-resolution chroma (4:4:4) avoids
    // colour bleeding at sharp edges, and the alpha channel is ignored.
    int rc = tjCompress2(h, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA, &buf, &size,
                         TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    std::vector<uint8_t> out;
    if (rc == 0) out.assign(buf, buf + size);
    // The result has been copied into the vector by now; the library's buffer must go back through
    // tjFree(), not free() or delete.
    tjFree(buf);
    tjDestroy(h);
    return out;
}

// ---- Texture2D ----

Texture2D::Texture2D(std::string name, PixelImage image)
    : Asset(std::move(name), AssetType::Texture), image_(std::move(image)) {}

// Null means the bytes could not be decoded, with the reason in error when one was passed; the
// texture takes over the pixels by move.
std::shared_ptr<Texture2D> Texture2D::Decode(std::string name, std::span<const uint8_t> bytes,
                                             std::string* error) {
    auto img = DecodeImage(bytes, error);
    if (!img) return nullptr;
    return std::make_shared<Texture2D>(std::move(name), std::move(*img));
}

// Packs red into the highest byte and alpha into the lowest: (255, 128, 0, 255) gives 0xFF8000FF.
// Outside the image the result is 0, the same value as a fully transparent black pixel. Row 0 is
// the top row.
uint32_t Texture2D::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    // In an image 4 pixels wide, (1, 2) is pixel 2 * 4 + 1 = 9 and starts at byte 36.
    const uint8_t* p = &image_.rgba[(size_t(y) * image_.width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Unpacks what GetPixel32() returns, so coordinates outside the image give zero in all four
// channels.
Color Texture2D::GetPixel(int x, int y) const {
    uint32_t v = GetPixel32(x, y);
    return {float(v >> 24) / 255.0f, float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
            float(v & 255) / 255.0f};
}

void Texture2D::ReleaseData() {
    // Assigning an empty image also resets width and height to 0, so a later GetPixel32() fails
    // its bounds test instead of indexing the emptied buffer.
    image_ = PixelImage{};
}

// ---- Sprite ----

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
               float pixelsPerUnit, Vector4 border)
    : Asset(std::move(name), AssetType::Sprite),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {}

// Covers the whole texture with the constructor's default pivot, scale and border. A null texture
// gives null here, while the region form throws.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    // Throws on every call, so the checks below can rely on the earlier ones; the null test in
    // particular has to precede the width() call.
    auto refuse = [](const std::string& why) { throw std::invalid_argument("Sprite.Create: " + why); };
    if (!texture || texture->IsDestroyed()) refuse("no texture");
    const float w = float(texture->width()), h = float(texture->height());
    // The positive form inside the negation makes NaN fail as well. On a 256 x 256 texture, x 200
    // with width 64 is refused because 264 is beyond the edge.
    if (!(rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= w &&
          rect.y + rect.height <= h))
        refuse("the rect (" + text::ToText(rect.x) + ", " + text::ToText(rect.y) + ", " + text::ToText(rect.width) +
               ", " + text::ToText(rect.height) + ") does not lie inside the " + text::ToText(w) + " x " +
               text::ToText(h) + " texture");
    if (!(pixelsPerUnit > 0)) refuse("pixelsPerUnit must be positive");
    // Left plus right (x + z) may equal the width and bottom plus top (y + w) the height, which
    // leaves no middle part; any more is refused.
    if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0) || border.x + border.z > rect.width ||
        border.y + border.w > rect.height)
        refuse("the border does not fit the rect");
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), rect, pivot, pixelsPerUnit, border);
}

void Sprite::ReleaseData() {
    // The flag is set only by DecodeSpriteAsset() for a texture it decoded itself. Sprites from
    // Create() and those on an atlas page just drop their reference, so a texture used by others
    // survives them.
    if (ownsTexture_ && texture_) Object::DestroyImmediate(texture_.get());
    texture_.reset();
}

namespace {

nlohmann::ordered_json Floats(std::initializer_list<float> v) {
    auto a = nlohmann::ordered_json::array();
    for (float f : v) a.push_back(f);
    return a;
}

// Fills out with exactly n numbers. A missing key is not an error and leaves the defaults in
// place; a wrong length or a non-number is, possibly after some elements have been replaced.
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
    // Must be an object from the start: with nothing but defaults no key is added, and a null
    // value would dump as a header the decoder refuses.
    nlohmann::ordered_json head = nlohmann::ordered_json::object();
    if (desc.texture) head["texture"] = *desc.texture;
    // The rect is written whenever it is set, even when it equals the full image, because the
    // encoder does not look at the image's size.
    if (desc.rect) head["rect"] = Floats({desc.rect->x, desc.rect->y, desc.rect->width, desc.rect->height});
    // Defaults are left out: an atlas holds one header per picture.
    if (desc.pivot.x != 0.5f || desc.pivot.y != 0.5f) head["pivot"] = Floats({desc.pivot.x, desc.pivot.y});
    if (desc.pixelsPerUnit != 100) head["pixelsPerUnit"] = desc.pixelsPerUnit;
    if (desc.border.x != 0 || desc.border.y != 0 || desc.border.z != 0 || desc.border.w != 0)
        head["border"] = Floats({desc.border.x, desc.border.y, desc.border.z, desc.border.w});
    std::string text = head.dump();
    std::vector<uint8_t> out;
    out.reserve(4 + text.size() + imageBytes.size());
    // Stored as four bytes, lowest first, so the file does not depend on the machine: a 20-byte
    // header is preceded by 14 00 00 00.
    uint32_t n = uint32_t(text.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), imageBytes.begin(), imageBytes.end());
    return out;
}

// Checks run from the outside in: length prefix, header bounds, JSON, texture, fields, then the
// rect, which needs the texture's size. Nothing is built until all have passed.
std::shared_ptr<Sprite> DecodeSpriteAsset(std::string name, std::span<const uint8_t> data, std::string* error,
                                          const std::function<std::shared_ptr<Texture2D>(const std::string&)>& pageOf) {
    auto fail = [&](std::string why) -> std::shared_ptr<Sprite> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (data.size() < 4) return fail("sprite data too short");
    uint32_t n =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // Written as a subtraction because the size is already known to be at least 4, while n + 4
    // could wrap for n near the 32-bit limit.
    if (n > data.size() - 4) return fail("sprite header out of bounds");
    // Exceptions are disabled by the last argument; a parse error shows up as a discarded value
    // instead.
    auto head = nlohmann::json::parse(data.begin() + 4, data.begin() + 4 + n, nullptr, false);
    if (head.is_discarded() || !head.is_object()) return fail("sprite header is not a JSON object");
    std::shared_ptr<Texture2D> texture;
    // Decides both where the pixels come from and, at the end, who owns the texture.
    const bool onPage = head.contains("texture");
    if (onPage) {
        if (!head["texture"].is_string()) return fail("sprite header has a malformed field");
        const std::string page = head["texture"].get<std::string>();
        if (pageOf) texture = pageOf(page);
        if (!texture) return fail("the atlas page \"" + page + "\" of the sprite cannot be loaded");
    } else {
        // Decode() has already written the reason to error, so the next line returns null directly
        // instead of overwriting it. The image starts at 4 + n, right after the header.
        texture = Texture2D::Decode(name, data.subspan(4 + n), error);
        if (!texture) return nullptr;
    }
    // Preset to the whole texture, since the header may omit the rect.
    float rect[4] = {0, 0, float(texture->width()), float(texture->height())};
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    if (!ReadFloats(head, "rect", rect, 4) || !ReadFloats(head, "pivot", pivot, 2) ||
        !ReadFloats(head, "border", border, 4))
        return fail("sprite header has a malformed field");
    // Anything but a number gives 100, the same value the encoder leaves out.
    float ppu = head.contains("pixelsPerUnit") && head["pixelsPerUnit"].is_number()
                    ? head["pixelsPerUnit"].get<float>()
                    : 100;
    if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0 ||
        rect[0] + rect[2] > float(texture->width()) || rect[1] + rect[3] > float(texture->height()))
        return fail("sprite rect lies outside its texture");
    // Calls the constructor directly, so Create()'s checks and its exceptions do not apply;
    // problems found here are reported through error.
    auto sprite = std::make_shared<Sprite>(
        std::move(name), std::move(texture), Rect{rect[0], rect[1], rect[2], rect[3]},
        Vector2{pivot[0], pivot[1]}, ppu, Vector4{border[0], border[1], border[2], border[3]});
    sprite->ownsTexture_ = !onPage;  // a page belongs to its bundle and serves every sprite on it
    return sprite;
}

}  // namespace vanto
