// PNG and JPEG decoding into RGBA, and sprites stored in bundles. The fixtures are encoded here with
// libpng and libjpeg-turbo directly, independent of the engine's own encoders.
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/Texture.h"
#include "vanto/core/Log.h"

namespace {

using namespace vanto;

// 3 x 2: red, green, blue / half-transparent white, black, transparent.
const std::vector<uint8_t> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,  0,  255, 255,
                                      255, 255, 255, 128, 0, 0,   0, 255, 10, 20, 30,  0};

// Builds a PNG with libpng's simplified API. The rgba input holds four bytes per pixel, w * h
// pixels, rows top to bottom; format picks how many of those channels reach the file.
std::vector<uint8_t> MakePng(const std::vector<uint8_t>& rgba, int w, int h, png_uint_32 format) {
    png_image img;
    // libpng requires the opaque pointer to be null before a simplified call, and the zeroed flags
    // and warning fields give a clean start.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = format;
    // Convert the RGBA fixture to the requested layout (RGB drops alpha).
    std::vector<uint8_t> src;
    // The count is 4 for PNG_FORMAT_RGBA and 3 for PNG_FORMAT_RGB. The loop steps by source pixels
    // of four bytes and copies the leading channels, so 10, 20, 30, 0 becomes 10, 20, 30 in the
    // RGB layout.
    int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < channels; ++c) src.push_back(rgba[i + c]);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only computes the size needed. A row stride of 0 means the rows
    // are tightly packed, which is how src was filled.
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, src.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, src.data(), 0, nullptr));
    // The second call stores the byte count it really wrote in size, so the buffer is cut to that.
    out.resize(size);
    return out;
}

// Quality 100 and 4:4:4 sampling keep the loss small enough for a tight per-byte comparison. The
// fourth input byte is ignored, since JPEG stores no alpha.
std::vector<uint8_t> MakeJpeg(const std::vector<uint8_t>& rgba, int w, int h) {
    // Passing a null buf makes TurboJPEG allocate the output itself, so it must be released with
    // tjFree, and only after the bytes have been copied into out.
    tjhandle t = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(
        tjCompress2(t, rgba.data(), w, 0, h, TJPF_RGBA, &buf, &size, TJSAMP_444, 100, TJFLAG_ACCURATEDCT), 0);
    std::vector<uint8_t> out(buf, buf + size);
    tjFree(buf);
    tjDestroy(t);
    return out;
}

TEST(ImageDecode, PngGivesTheExactPixels) {
    auto tex = Texture2D::Decode("t", MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA)).value_or(nullptr);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    // The last pixel has alpha 0 but colour 10, 20, 30. Comparing all bytes shows that decoding
    // neither premultiplies nor clears the colour of transparent pixels.
    EXPECT_EQ(tex->pixels(), kPixels);
    // Red sits in the highest byte and alpha in the lowest, so 255, 0, 0, 255 reads as 0xFF0000FF.
    EXPECT_EQ(tex->GetPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(tex->GetPixel32(0, 1), 0xFFFFFF80u);  // second row
    EXPECT_EQ(tex->GetPixel32(3, 0), 0u);           // outside
}

TEST(ImageDecode, RgbPngGetsOpaqueAlpha) {
    auto tex = Texture2D::Decode("t", MakePng(kPixels, 3, 2, PNG_FORMAT_RGB)).value_or(nullptr);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel32(1, 0), 0x00FF00FFu);
    // The fixture's alpha here is 0, but the RGB file never carried it. The decoder fills in 255,
    // giving 0A 14 1E (10, 20, 30) followed by FF.
    EXPECT_EQ(tex->GetPixel32(2, 1), 0x0A141EFFu);
}

TEST(ImageDecode, JpegGivesNearlyTheSamePixels) {
    // 16 x 16 in four flat quadrants, so the lossy codec has nothing to smear inside a block.
    const int w = 16, h = 16;
    const uint8_t colours[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division selects the quadrant: x = 9, y = 3 gives 0 * 2 + 1 = 1, the green
            // one. Each quadrant is 8 x 8, matching a JPEG block, so no block contains an edge.
            const uint8_t* c = colours[(y / 8) * 2 + x / 8];
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    auto bytes = MakeJpeg(rgba, w, h);
    EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Jpeg);
    auto tex = Texture2D::Decode("t", bytes).value_or(nullptr);
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), w);
    ASSERT_EQ(tex->height(), h);
    // The loop covers alpha as well, so the decoder has to supply it for a format that has none.
    // The tolerance of 3 absorbs rounding in the colour conversion and the transform.
    for (int i = 0; i < w * h * 4; ++i) EXPECT_NEAR(tex->pixels()[i], rgba[i], 3) << "byte " << i;
}

TEST(ImageDecode, DamagedImagesAreRefusedWithAReason) {
    // Both damaged files are cut from valid ones, so their opening signatures are intact. Thirty
    // bytes of PNG end inside the header chunk, which with the 8-byte signature takes 33.
    auto png = MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA);
    auto jpeg = MakeJpeg(std::vector<uint8_t>(8 * 8 * 4, 100), 8, 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* fragment;
    } cases[] = {
        {"garbage", {1, 2, 3, 4}, "not a PNG or JPEG"},
        {"png cut", std::vector<uint8_t>(png.begin(), png.begin() + 30), "PNG"},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 4), "JPEG"},
    };
    // A refusal is a false result whose reason() contains the expected fragment; the case name and
    // full reason are printed when a check fails.
    for (auto& c : cases) {
        auto decoded = Texture2D::Decode("t", c.bytes);
        EXPECT_FALSE(decoded) << c.what;
        EXPECT_NE(decoded.reason().find(c.fragment), std::string::npos) << c.what << ": " << decoded.reason();
    }
}

// These sprites carry their own picture: EncodeSpriteAsset packs the description and the PNG bytes
// into a single entry, and loading it yields both the sprite and its texture.
TEST(SpriteAsset, KeepsRectBorderAndPivotThroughABundle) {
    SpriteDesc desc;
    desc.rect = Rect{1, 0, 2, 2};
    desc.border = Vector4{1, 0, 1, 0};
    desc.pivot = {0, 1};
    BundleWriter w;
    w.Add("Assets/AssetsPackage/UI/btn.png", AssetType::Sprite,
          EncodeSpriteAsset(desc, MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA)));
    // A default description names no rectangle, and loading turns that into the full 3 x 2
    // picture.
    w.Add("Assets/AssetsPackage/UI/whole.png", AssetType::Sprite,
          EncodeSpriteAsset(SpriteDesc{}, MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA)));
    // The rectangle starts at x = 2 and is 2 wide, so it ends at 4 in a picture only 3 wide.
    w.Add("Assets/AssetsPackage/UI/outside.png", AssetType::Sprite,
          EncodeSpriteAsset(SpriteDesc{Rect{2, 0, 2, 2}}, MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA)));
    // The bundle opens even with the bad sprite inside; the rectangle is checked when that asset
    // is loaded.
    auto bundle = AssetBundle::LoadFromMemory(w.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);

    auto sprite = bundle->LoadAsset<Sprite>("Assets/AssetsPackage/UI/btn.png", AssetType::Sprite);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), (Rect{1, 0, 2, 2}));
    EXPECT_EQ(sprite->border(), (Vector4{1, 0, 1, 0}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0, 1}));
    EXPECT_TRUE(sprite->hasBorder());
    ASSERT_TRUE(sprite->texture());
    EXPECT_EQ(sprite->texture()->pixels(), kPixels);

    auto whole = bundle->LoadAsset<Sprite>("Assets/AssetsPackage/UI/whole.png", AssetType::Sprite);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 3, 2}));
    EXPECT_FALSE(whole->hasBorder());

    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/UI/outside.png"));
    EXPECT_EQ(log.Count("outside its texture"), 1);

    // Unloading with the loaded objects takes the sprite's texture too.
    Handle<Texture2D> texture(sprite->texture());
    // The shared pointer keeps the sprite's memory alive, so IsDestroyed can still be asked
    // afterwards. The handle tests false once its texture is destroyed.
    bundle->Unload(true);
    EXPECT_TRUE(sprite->IsDestroyed());
    EXPECT_FALSE(texture);
}

TEST(SpriteAsset, PicturesAndAtlasPagesServeAsSpritesByTheirOwnPaths) {
    // A sprite on an atlas page names the page's path and is encoded with empty image bytes, so
    // its pixels come from another entry of the bundle.
    SpriteDesc onPage;
    onPage.rect = Rect{1, 0, 2, 1};
    onPage.texture = "Assets/AssetsPackage/UI/Icons.atlas/0.png";
    SpriteDesc lostPage = onPage;
    lostPage.texture = "Assets/AssetsPackage/UI/Icons.atlas/9.png";
    BundleWriter w;
    w.Add("Assets/AssetsPackage/UI/Icons.atlas/0.png", AssetType::Texture, MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA));
    w.Add("Assets/AssetsPackage/UI/Icons/coin.png", AssetType::Sprite, EncodeSpriteAsset(onPage, {}));
    w.Add("Assets/AssetsPackage/UI/Icons/gem.png", AssetType::Sprite, EncodeSpriteAsset(lostPage, {}));
    w.Add("Assets/AssetsPackage/UI/Icons/star.png", AssetType::Sprite, EncodeSpriteAsset(SpriteDesc{Rect{0, 1, 1, 1}, {}, 100, {}, onPage.texture}, {}));
    w.Add("Assets/AssetsPackage/UI/photo.png", AssetType::Texture, MakePng(kPixels, 3, 2, PNG_FORMAT_RGBA));
    w.AddText("Assets/AssetsPackage/UI/notes.txt", "not a picture");
    auto bundle = AssetBundle::LoadFromMemory(w.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);

    // A plain picture asked for as a sprite: the whole image, centred pivot, the bundle's texture.
    auto photo = bundle->LoadAsset<Sprite>("Assets/AssetsPackage/UI/photo.png", AssetType::Sprite);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->rect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(photo->pivot(), (Vector2{0.5f, 0.5f}));
    // Without a type the same path gives the stored texture. Equal pointers show that the sprite
    // wraps that texture instead of decoding a second copy.
    EXPECT_EQ(photo->texture(), bundle->LoadAsset("Assets/AssetsPackage/UI/photo.png").get());
    EXPECT_EQ(bundle->LoadAsset("Assets/AssetsPackage/UI/photo.png", AssetType::Sprite), photo);  // one object
    EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/UI/notes.txt", AssetType::Sprite));

    auto coin = bundle->LoadAsset<Sprite>("Assets/AssetsPackage/UI/Icons/coin.png", AssetType::Sprite);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->rect(), (Rect{1, 0, 2, 1}));
    EXPECT_EQ(coin->texture(), bundle->LoadAsset("Assets/AssetsPackage/UI/Icons.atlas/0.png").get());
    LogCapture log;
    // The sprite entry itself is present, but its page 9.png was never added, so the load gives
    // nothing and the log names the absent page.
    EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/UI/Icons/gem.png"));
    EXPECT_EQ(log.Count("atlas page \"Assets/AssetsPackage/UI/Icons.atlas/9.png\""), 1);

    // The page is the bundle's: destroying one sprite keeps it for the others; unloading takes all.
    auto star = bundle->LoadAsset<Sprite>("Assets/AssetsPackage/UI/Icons/star.png", AssetType::Sprite);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->texture(), coin->texture());
    // Coin and star share one texture. If destroying a sprite also destroyed its page, star would
    // lose its pixels here.
    Object::DestroyImmediate(coin.get());
    ASSERT_TRUE(star->texture());
    EXPECT_EQ(star->texture()->pixels(), kPixels);
    bundle->Unload(true);
    EXPECT_TRUE(star->IsDestroyed());
    EXPECT_TRUE(photo->IsDestroyed());
}

TEST(ImageEncode, EngineEncodersRoundTrip) {
    PixelImage img{3, 2, kPixels};
    auto tex = Texture2D::Decode("t", EncodePng(img)).value_or(nullptr);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixels(), kPixels);
    // A 3 x 2 image needs 3 * 2 * 4 = 24 bytes; with none given the encoder returns an empty
    // result.
    EXPECT_TRUE(EncodePng(PixelImage{3, 2, {}}).empty());  // pixel count does not match
    EXPECT_EQ(DetectImageFormat(EncodeJpeg(img)), ImageFormat::Jpeg);
}

}  // namespace
