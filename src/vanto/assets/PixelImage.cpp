/*
 * Turns PNG and JPEG bytes into tightly packed RGBA pixels and back, using libpng's simplified API
 * and TurboJPEG. Decoding picks a codec from the leading bytes, checks the dimensions before
 * allocating the pixel buffer, and hands failures back as a Result with a message prefixed by the
 * codec. Encoding first checks that the buffer matches the dimensions and signals failure with an
 * empty vector. The functions keep no state between calls.
 */
#include "vanto/assets/PixelImage.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <string>

namespace vanto {

namespace {

// Larger images are refused rather than risking an allocation the device cannot make.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

Result<PixelImage> DecodePng(std::span<const uint8_t> bytes) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        return Fail(std::string("PNG: ") + img.message);
    // Widening to 64 bits matters: 65536 x 65536 would wrap to 0 in 32 bits. The limit is
    // 67,108,864 pixels, so 8192 x 8192 is still accepted. From here on libpng holds read state,
    // so an early return has to free it.
    if (uint64_t(img.width) * img.height > kMaxPixels || img.width == 0 || img.height == 0) {
        png_image_free(&img);
        return Fail("PNG: image too large or empty");
    }
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; it
    // also makes libpng convert palette, grey or 16-bit files to 8-bit RGBA.
    img.format = PNG_FORMAT_RGBA;
    PixelImage out;
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string msg = img.message;
        png_image_free(&img);
        return Fail("PNG: " + msg);
    }
    return out;
}

Result<PixelImage> DecodeJpeg(std::span<const uint8_t> bytes) {
    tjhandle h = tjInitDecompress();
    if (!h) return Fail("JPEG: cannot start the decoder");
    int w = 0, hgt = 0, subsamp = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(h, data, (unsigned long)bytes.size(), &w, &hgt, &subsamp, &colorspace) != 0) {
        std::string msg = tjGetErrorStr2(h);
        tjDestroy(h);
        return Fail("JPEG: " + msg);
    }
    if (w <= 0 || hgt <= 0 || uint64_t(w) * uint64_t(hgt) > kMaxPixels) {
        tjDestroy(h);
        return Fail("JPEG: image too large or empty");
    }
    PixelImage out;
    out.width = w;
    out.height = hgt;
    out.rgba.assign(size_t(w) * size_t(hgt) * 4, 0);
    // The 0 after the width is the row pitch and means rows without padding, w * 4 bytes each,
    // which is how the buffer was sized.
    int rc = tjDecompress2(h, data, (unsigned long)bytes.size(), out.rgba.data(), w, 0, hgt, TJPF_RGBA, 0);
    // A warning (say, extraneous bytes) still leaves a complete image.
    bool ok = rc == 0 || tjGetErrorCode(h) == TJERR_WARNING;
    // The text is copied out while the handle still exists, since tjDestroy() comes next.
    std::string msg = ok ? "" : tjGetErrorStr2(h);
    tjDestroy(h);
    if (!ok) return Fail("JPEG: " + msg);
    return out;
}

}  // namespace

// Each length test comes before the bytes are touched, so empty or very short input ends as
// Unknown.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

Result<PixelImage> DecodeImage(std::span<const uint8_t> bytes) {
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Png:
            return DecodePng(bytes);
        case ImageFormat::Jpeg:
            return DecodeJpeg(bytes);
        case ImageFormat::Unknown:
            break;
    }
    return Fail("not a PNG or JPEG image");
}

std::vector<uint8_t> EncodePng(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
        return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(image.width);
    img.height = png_uint_32(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only report the size needed; the second call then writes into a
    // vector of that size.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    // The second call stores the number of bytes written in size, so the vector is trimmed to it.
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
    // With buf null, TurboJPEG allocates the output itself, hence tjFree() below on success and
    // failure alike. 4:4:4 keeps colour at full resolution; alpha is lost, as JPEG has none.
    int rc = tjCompress2(h, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA, &buf, &size,
                         TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    std::vector<uint8_t> out;
    if (rc == 0) out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(h);
    return out;
}

}  // namespace vanto
