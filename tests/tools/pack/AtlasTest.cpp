// zelua-pack's atlas rule: the pictures of a folder on shared pages, each still a sprite by its path;
// and font files, packed as fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "pack/Pack.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/Font.h"
#include "vanto/assets/Texture.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/crypto/AESTool.h"

namespace zelua_test {
namespace {

namespace fs = std::filesystem;

// A picture whose every pixel differs, so that a shifted or flipped region shows.
vanto::PixelImage Pattern(int w, int h, uint8_t seed) {
    // The image is filled row by row from the top, four bytes a pixel, so pixel (x, y) starts at
    // byte (y * w + x) * 4. The readers below index it that way.
    vanto::PixelImage img{w, h, {}};
    // The casts wrap at 256. Because 7 and 11 are odd, no red value repeats within 256 columns and
    // no green value within 256 rows, so the pictures used here stay free of repeats.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(), {uint8_t(x * 7 + seed), uint8_t(y * 11 + seed), seed, 255});
    return img;
}

void WritePicture(const fs::path& file, const vanto::PixelImage& img) {
    fs::create_directories(file.parent_path());
    auto png = vanto::EncodePng(img);
    WriteFile(file.string(), std::string(png.begin(), png.end()));
}

// Gives each test its own temporary folder, in which the pictures, the rules and the output all
// lie. A test writes files under AssetsPackage, calls Build with a rule text, then opens what came
// out through Bundle, or expects a PackError through ExpectRefused.
class AtlasTest : public ::testing::Test {
  protected:
    // Repeated calls in one test overwrite the same rules.json and pack the same growing tree into
    // the same output folder. A PackError is not caught here, so it fails the test unless
    // ExpectRefused made the call.
    zelua::pack::BuildResult Build(const std::string& rules) {
        WriteFile(dir_ / "rules.json", rules);
        return zelua::pack::Build({dir_ / "AssetsPackage", dir_ / "out", "CloseHotUpdate", dir_ / "rules.json", kSettings});
    }
    // The built bundle of that logical name, as the game opens it; null when there is none.
    std::shared_ptr<vanto::AssetBundle> Bundle(const zelua::pack::BuildResult& result, const std::string& logicalName) {
        // The file on disk goes by its stored name, which only the build result ties to the
        // logical name.
        std::string stored;
        for (const auto& b : result.bundles)
            if (b.logicalName == logicalName) stored = b.storedName;
        if (stored.empty()) return nullptr;
        const std::string bytes = ReadFile(dir_ / ("out/" + stored));
        std::vector<uint8_t> plain(bytes.begin(), bytes.end());
        // A scrambled bundle has to be turned back into plain bytes before loading, with the key
        // byte from the same settings file that Build handed to the packer.
        if (result.scrambled)
            zelua::crypto::AESTool::XorInPlace(plain, zelua::config::BuildSettings::LoadFile(kSettings)->CipherKeyByte());
        // A bundle that cannot be loaded also comes back as null, so a caller's ASSERT_TRUE covers
        // both a missing bundle and an unreadable one.
        return vanto::AssetBundle::LoadFromMemory(plain).value_or(nullptr);
    }
    // The build with these rules is refused, saying `message`.
    void ExpectRefused(const std::string& rules, const std::string& message) {
        // The failure line is reached only when Build returns normally. An exception of another
        // type passes through and fails the test by itself.
        try {
            Build(rules);
            ADD_FAILURE() << "built with " << rules;
        } catch (const zelua::pack::PackError& e) {
            // The message is matched as a part of the full text, so cases can give just the
            // telling words.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << rules << ": " << e.what();
        }
    }
    TempDir dir_;
};

// With a pixel of padding on each side the three pictures take 22 x 14, 11 x 32 and 18 x 18, which
// fit side by side on one 64-pixel page (22 + 11 + 18 = 51).
TEST_F(AtlasTest, PicturesOfAnAtlasFolderShareAPageAndKeepTheirPixelsAndPaths) {
    const std::vector<std::pair<std::string, vanto::PixelImage>> pictures = {
        {"coin", Pattern(20, 12, 10)}, {"gem", Pattern(9, 30, 60)}, {"star", Pattern(16, 16, 120)}};
    for (const auto& [name, img] : pictures) WritePicture(dir_ / ("AssetsPackage/UI/Icons/" + name + ".png"), img);
    WritePicture(dir_ / "AssetsPackage/UI/Icons/poster.png", Pattern(100, 20, 5));  // larger than a page
    WritePicture(dir_ / "AssetsPackage/UI/Photos/beach.png", Pattern(8, 8, 200));   // no atlas rule
    // The second rule adds an atlas to a folder inside the first rule's subtree without splitting
    // the bundle: everything still lands in ui.assetbundle.
    auto result = Build(R"({"bundles": [{"path": "UI", "pack": "subtree"},
                                        {"path": "UI/Icons", "atlas": {"maxSize": 64, "padding": 1}}]})");
    // A picture too large for a page is not an error. It is left off the pages with a warning, and
    // this must be the only one.
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("\"UI/Icons/poster.png\" is larger than the atlas pages"), std::string::npos);

    auto bundle = Bundle(result, "ui.assetbundle");
    ASSERT_TRUE(bundle);
    int textures = 0;
    // Pictures moved onto a page must no longer be stored as textures of their own, or this count
    // would be higher.
    for (const auto& e : bundle->table()) textures += e.type == vanto::AssetType::Texture;
    EXPECT_EQ(textures, 3);  // the page, the poster and the photo
    const std::string prefix = "Assets/AssetsPackage/";
    auto page = bundle->LoadAsset<vanto::Texture2D>(prefix + "UI/Icons/atlas0.png", vanto::AssetType::Texture);
    ASSERT_TRUE(page);
    EXPECT_LE(page->width(), 64);
    EXPECT_LE(page->height(), 64);
    for (const auto& [name, img] : pictures) {
        auto sprite = bundle->LoadAsset<vanto::Sprite>(prefix + "UI/Icons/" + name + ".png", vanto::AssetType::Sprite);
        ASSERT_TRUE(sprite) << name;
        // Comparing pointers shows that the sprites share the very page object loaded above, not
        // equal copies of it.
        EXPECT_EQ(sprite->texture(), page.get()) << name;
        // For example, on a page 64 high a picture 12 high with r.y = 51 has its top row at 64 -
        // 51 - 12 = 1.
        const vanto::Rect r = sprite->rect();
        // The sizes are asserted first because the pixel loop takes its bounds from the source
        // picture and would otherwise compare pixels outside the sprite.
        ASSERT_EQ(r.width, img.width) << name;
        ASSERT_EQ(r.height, img.height) << name;
        // Sprite rects count rows from the bottom; pictures and GetPixel from the top.
        const int left = int(r.x), top = page->height() - int(r.y) - img.height;
        // One flag gathers the whole comparison, so a misplaced picture gives one failure and not
        // hundreds.
        bool same = true;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
                // Red is the highest byte and alpha the lowest. The coin's pixel (1, 0) is 17, 10,
                // 10, 255, which makes 0x110A0AFF.
                const uint32_t want = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                same = same && page->GetPixel32(left + x, top + y) == want;
            }
        EXPECT_TRUE(same) << name;
        // The padding repeats the picture's edge.
        EXPECT_EQ(page->GetPixel32(left - 1, top), page->GetPixel32(left, top)) << name;
        // The opposite corner, just past the right edge on the bottom row, so that padding is
        // proved on both sides.
        EXPECT_EQ(page->GetPixel32(left + img.width, top + img.height - 1),
                  page->GetPixel32(left + img.width - 1, top + img.height - 1))
            << name;
    }
    // The others stay pictures, still usable as sprites.
    EXPECT_TRUE(bundle->LoadAsset<vanto::Sprite>(prefix + "UI/Icons/poster.png", vanto::AssetType::Sprite));
    EXPECT_TRUE(bundle->LoadAsset<vanto::Texture2D>(prefix + "UI/Photos/beach.png", vanto::AssetType::Texture));
    // The path map lists the page beside the sprites, in the same bundle.
    std::string map;
    for (const auto& b : result.bundles)
        for (const auto& a : b.assets) map += b.logicalName + "," + a + "\n";
    EXPECT_NE(map.find("ui.assetbundle,UI/Icons/atlas0.png\n"), std::string::npos) << map;
    EXPECT_NE(map.find("ui.assetbundle,UI/Icons/coin.png\n"), std::string::npos) << map;
}

// Six pictures make four on the first page and two on the second, since a third column or row
// would need 90 pixels.
TEST_F(AtlasTest, PicturesOverflowOntoMorePagesAndEachBundleHasItsOwn) {
    for (int i = 0; i < 6; ++i) WritePicture(dir_ / ("AssetsPackage/Icons/A/a" + std::to_string(i) + ".png"), Pattern(30, 30, uint8_t(i)));
    WritePicture(dir_ / "AssetsPackage/Icons/B/b.png", Pattern(10, 10, 99));
    // One bundle is made for each child folder, but pages are named in the rule's own folder, so
    // their numbers run on across the bundles. The small picture of B would fit beside the last
    // two of A, yet it gets atlas2 because a page belongs to one bundle.
    auto result = Build(R"({"bundles": [{"path": "Icons", "pack": "children", "atlas": {"maxSize": 64, "padding": 0}}]})");
    std::map<std::string, std::vector<std::string>> pages;
    for (const auto& b : result.bundles)
        for (const auto& a : b.assets)
            if (a.find("/atlas") != std::string::npos) pages[b.logicalName].push_back(a);
    // Four 30-pixel pictures fit a 64-pixel page.
    EXPECT_EQ(pages["icons/a.assetbundle"], (std::vector<std::string>{"Icons/atlas0.png", "Icons/atlas1.png"}));
    EXPECT_EQ(pages["icons/b.assetbundle"], (std::vector<std::string>{"Icons/atlas2.png"}));
}

TEST_F(AtlasTest, BadAtlasRulesAndAClashingPageNameAreRefused) {
    WritePicture(dir_ / "AssetsPackage/UI/a.png", Pattern(4, 4, 1));
    // Each rule is paired with a piece of its error. The last expects "pack" with its closing
    // quote, which the misspelt "packing" echoed back would not satisfy.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"bundles": [{"path": "UI", "atlas": {"maxSize": 100}}]})", "power of two"},
        {R"({"bundles": [{"path": "UI", "atlas": {"padding": 40}}]})", "\"padding\" must be 0 to 16"},
        {R"({"bundles": [{"path": "UI", "atlas": {"pages": 2}}]})", "unknown key \"pages\""},
        {R"({"bundles": [{"path": "UI", "atlas": "yes"}]})", "must be true or an object"},
        {R"({"bundles": [{"path": "UI", "packing": "subtree"}]})", "\"pack\""},
    };
    for (const auto& [rules, message] : cases) ExpectRefused(rules, message);
    // Added only after the loop, so that the name clash cannot be what refuses the earlier cases.
    WritePicture(dir_ / "AssetsPackage/UI/atlas0.png", Pattern(4, 4, 2));
    ExpectRefused(R"({"bundles": [{"path": "UI", "atlas": true}]})", "atlas page \"UI/atlas0.png\" would replace a file");
}

TEST_F(AtlasTest, SpriteRulesGiveBordersPivotsAndSizesOnPagesAndOff) {
    WritePicture(dir_ / "AssetsPackage/UI/Frames/panel.png", Pattern(24, 24, 1));
    WritePicture(dir_ / "AssetsPackage/UI/Frames/tab.png", Pattern(12, 10, 2));
    WritePicture(dir_ / "AssetsPackage/UI/Icons/coin.png", Pattern(16, 16, 3));
    WritePicture(dir_ / "AssetsPackage/UI/Icons/gem.png", Pattern(16, 16, 4));
    // Panel falls under the folder rule, tab under a rule for its single file, and the icons under
    // a rule that sets both an atlas and a sprite pivot.
    auto result = Build(R"({"bundles": [{"path": "UI", "pack": "subtree"},
        {"path": "UI/Frames", "sprite": {"border": [4, 3, 4, 3]}},
        {"path": "UI/Frames/tab.png", "sprite": {"pivot": [0, 1], "pixelsPerUnit": 200}},
        {"path": "UI/Icons", "atlas": true, "sprite": {"pivot": [0.5, 0]}}]})");
    auto bundle = Bundle(result, "ui.assetbundle");
    ASSERT_TRUE(bundle);
    auto sprite = [&](const std::string& path) {
        return bundle->LoadAsset<vanto::Sprite>("Assets/AssetsPackage/" + path, vanto::AssetType::Sprite);
    };
    auto panel = sprite("UI/Frames/panel.png"), tab = sprite("UI/Frames/tab.png"), coin = sprite("UI/Icons/coin.png");
    ASSERT_TRUE(panel && tab && coin);
    EXPECT_EQ(panel->border(), (vanto::Vector4{4, 3, 4, 3}));
    // Off a page, the sprite covers its whole texture from the origin.
    EXPECT_EQ(panel->rect(), (vanto::Rect{0, 0, 24, 24}));
    // Column 23 of the top row has red 23 * 7 + 1 = 162 and green 1, so the value is 0xA20101FF. A
    // flipped picture would show another green.
    EXPECT_EQ(panel->texture()->GetPixel32(23, 0), 0u + (uint32_t(uint8_t(23 * 7 + 1)) << 24 | 1u << 16 | 1u << 8 | 255u));
    // The most specific rule wins whole: the tab has its own pivot and size, and no border.
    EXPECT_EQ(tab->pivot(), (vanto::Vector2{0, 1}));
    EXPECT_EQ(tab->pixelsPerUnit(), 200);
    EXPECT_FALSE(tab->hasBorder());
    EXPECT_EQ(coin->pivot(), (vanto::Vector2{0.5f, 0}));
    // Sharing a texture proves the coin is on a page, so the pivot above survived the atlas.
    EXPECT_EQ(coin->texture(), sprite("UI/Icons/gem.png")->texture());

    // A border wider than the picture, and a short one.
    ExpectRefused(R"({"bundles": [{"path": "UI/Frames/tab.png", "sprite": {"border": [6, 0, 7, 0]}}]})",
                  "does not fit the 12 x 10 picture \"UI/Frames/tab.png\"");
    // A border must have four numbers. In the case before, 6 + 7 = 13 is more than the width of
    // 12.
    ExpectRefused(R"({"bundles": [{"path": "UI", "sprite": {"border": [1, 2]}}]})", "\"border\" must be 4 numbers");
}

TEST_F(AtlasTest, FontFilesArePackedAsFontsAndAFileThatIsNoFontIsRefused) {
    // The font comes from the machine running the test, so DejaVu must be installed at this path.
    const std::string font = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    ASSERT_FALSE(font.empty());
    WriteFile(dir_ / "AssetsPackage/Fonts/Mono.ttf", font);
    // With no rules at all, the top folder Fonts still gets a bundle named after it.
    auto result = Build(R"({"bundles": []})");
    auto bundle = Bundle(result, "fonts.assetbundle");
    ASSERT_TRUE(bundle);
    auto asset = bundle->LoadAsset<vanto::Font>("Assets/AssetsPackage/Fonts/Mono.ttf", vanto::AssetType::Font);
    ASSERT_TRUE(asset);
    // Equal sizes show that no part of the font file was dropped or added.
    EXPECT_EQ(asset->data()->size(), font.size());

    // The extension alone does not make a font: the content is examined, and one bad file refuses
    // the whole build.
    WriteFile(dir_ / "AssetsPackage/Fonts/Notes.ttf", "these are notes, not a font");
    ExpectRefused(R"({"bundles": []})", "font \"Fonts/Notes.ttf\" is not a TrueType or OpenType font");
}

}  // namespace
}  // namespace zelua_test
