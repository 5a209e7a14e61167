// Fonts of the game's resources on texts: their own glyphs, their style files, what happens with a
// font that is missing or damaged, and what the default fonts cover. The fonts are Debian's, read
// from where install-deps puts them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/assets/Font.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Log.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/TextGenerator.h"
#include "vanto/ui/UIModule.h"

namespace {

using namespace vanto;
using namespace vanto::ui;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

using zelua_test::ReadBytes;

std::shared_ptr<Font> FontFile(const std::string& file, const std::string& name) {
    auto bytes = ReadBytes(kDejaVu + file);
    EXPECT_FALSE(bytes.empty()) << file;
    return Font::Decode(name, std::move(bytes)).value_or(nullptr);
}

// Advance of each character of a one-line layout.
std::vector<float> Widths(const std::string& text, std::shared_ptr<const Font> font, FontStyle style = FontStyle::Normal,
                          std::string fontName = {}) {
    TextGenerationSettings s;
    s.fontSize = 40;
    s.generationExtents = {2000, 200};
    s.fontAsset = font;
    s.fontStyleVersion = font ? font->styleVersion() : 0;
    s.font = std::move(fontName);
    s.fontStyle = style;
    TextGenerator gen;
    EXPECT_TRUE(gen.Populate(text, s));
    std::vector<float> w;
    for (const auto& c : gen.characters()) w.push_back(c.charWidth);
    return w;
}

float Sum(const std::vector<float>& v) {
    float t = 0;
    for (float f : v) t += f;
    return t;
}

class FontTest : public zelua_test::EngineTest {};

TEST_F(FontTest, AFontAssetDrawsItsOwnGlyphsAndFallsBackForCharactersItLacks) {
    auto mono = FontFile("DejaVuSansMono.ttf", "Fonts/Mono.ttf");
    ASSERT_TRUE(mono);
    auto withMono = Widths("iW中", mono);
    auto withDefault = Widths("iW中", nullptr);
    ASSERT_EQ(withMono.size(), 3u);
    EXPECT_EQ(withMono[0], withMono[1]);        // monospaced
    EXPECT_LT(withDefault[0], withDefault[1]);  // the default font is not
    EXPECT_GT(withMono[2], 0);                  // CJK comes from the default fonts
    EXPECT_EQ(withMono[2], withDefault[2]);
}

TEST_F(FontTest, FontsLetGoOfAreClosedAndLaterFontsLayOutOnTheirOwnGlyphs) {
    // Fonts come and go (bundles unloaded, a restart): each round lays out with its own faces, never
    // with glyphs left behind by a closed one.
    const auto proportional = Widths("iW", nullptr);
    for (int round = 0; round < 4; ++round) {
        auto mono = FontFile("DejaVuSansMono.ttf", "Fonts/Mono" + std::to_string(round) + ".ttf");
        auto w = Widths("iW", mono);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[0], w[1]) << round;
        auto sans = FontFile("DejaVuSans.ttf", "Fonts/Sans" + std::to_string(round) + ".ttf");
        EXPECT_EQ(Widths("iW", sans), proportional) << round;
    }
}

TEST_F(FontTest, StyleFilesDrawTheirStyleAndOnlyTheMissingStyleIsSynthesised) {
    auto regular = FontFile("DejaVuSans.ttf", "Fonts/Sans.ttf");
    auto bold = FontFile("DejaVuSans-Bold.ttf", "Fonts/Sans-Bold.ttf");
    ASSERT_TRUE(regular && bold);
    const std::string word = "Wide words";
    const float synthesised = Sum(Widths(word, regular, FontStyle::Bold));
    const float boldFile = Sum(Widths(word, bold));
    ASSERT_NE(synthesised, boldFile);

    regular->SetStyleFont(static_cast<int>(FontStyle::Bold), bold);
    EXPECT_EQ(Sum(Widths(word, regular, FontStyle::Bold)), boldFile);
    EXPECT_EQ(Sum(Widths("<b>" + word + "</b>", regular)), boldFile);
    EXPECT_EQ(Sum(Widths(word, regular)), Sum(Widths(word, FontFile("DejaVuSans.ttf", "again"))));
    // Bold italic uses the bold file and slants it: the advances are the bold file's.
    EXPECT_EQ(Sum(Widths(word, regular, FontStyle::BoldAndItalic)), boldFile);

    // A text laid out before the style file was set is laid out again.
    GameObject* canvas = zelua_test::MakeCanvas(400, 100);
    GameObject* go = zelua_test::MakeChild(canvas, "Label", {400, 100});
    auto* text = go->AddComponent<Text>();
    auto italicFamily = FontFile("DejaVuSans.ttf", "Fonts/Family.ttf");
    text->set_fontAsset(italicFamily);
    text->set_fontSize(40);
    text->set_text("<b>" + word + "</b>");
    Canvas::ForceUpdateCanvases();
    const float before = text->cachedTextGenerator().characters().back().cursorPos.x;
    italicFamily->SetStyleFont(static_cast<int>(FontStyle::Bold), bold);
    Canvas::ForceUpdateCanvases();
    EXPECT_NE(text->cachedTextGenerator().characters().back().cursorPos.x, before);
    EXPECT_THROW(regular->SetStyleFont(0, bold), std::invalid_argument);
}

TEST_F(FontTest, AMissingOrDamagedFontIsReportedByNameOnceAndTheDefaultFontDraws) {
    auto notAFont = Font::Decode("Fonts/notes.ttf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    EXPECT_FALSE(notAFont);
    EXPECT_EQ(notAFont.reason(), "not a TrueType or OpenType font");

    // Starts like a font, is none.
    std::vector<uint8_t> damaged = ReadBytes(kDejaVu + "DejaVuSans.ttf");
    damaged.resize(64);
    auto broken = Font::Decode("Fonts/Broken.ttf", damaged).value_or(nullptr);
    ASSERT_TRUE(broken);
    const auto defaults = Widths("Hello", nullptr);
    EXPECT_EQ(Widths("Hello", broken), defaults);
    EXPECT_EQ(Widths("Hello again", broken).size(), 11u);
    EXPECT_EQ(log_->Count("font \"Fonts/Broken.ttf\" cannot be read", LogType::Error), 1);

    EXPECT_EQ(Widths("Hello", nullptr, FontStyle::Normal, "Fonts/Missing.ttf"), defaults);
    EXPECT_EQ(Widths("Hello", nullptr, FontStyle::Normal, "Fonts/Missing.ttf"), defaults);
    EXPECT_EQ(log_->Count("font \"Fonts/Missing.ttf\" is neither a loaded font asset nor a readable font file; "
                          "texts use the default font",
                          LogType::Error),
              1);
}

TEST_F(FontTest, TemplatesAndScriptsNameAFontByItsPackagePath) {
    RegisterUIComponents();
    auto mono = FontFile("DejaVuSansMono.ttf", "Fonts/Mono.ttf");
    AssetResolver resolver = [&](const std::string& path, AssetType type) -> std::shared_ptr<Asset> {
        return path == "Fonts/Mono.ttf" && type == AssetType::Font ? mono : nullptr;
    };
    auto tpl = GameObjectTemplate::Parse("Labels.prefab", R"({"name": "Labels", "rect": {}, "children": [
        {"name": "Mono", "components": [{"type": "Text", "text": "iW", "font": {"$ref": "Fonts/Mono.ttf"},
                                          "fontStyle": "Bold"}]},
        {"name": "Lost", "components": [{"type": "Text", "text": "iW", "font": {"$ref": "Fonts/Lost.ttf"}}]}]})").value_or(nullptr);
    ASSERT_TRUE(tpl);
    GameObject* root = tpl->Instantiate(nullptr, resolver);
    ASSERT_TRUE(root);
    auto* monoText = root->transform()->Find("Mono")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(monoText->fontAsset(), mono);
    EXPECT_EQ(monoText->font(), "Fonts/Mono.ttf");
    EXPECT_EQ(monoText->fontStyle(), FontStyle::Bold);
    auto* lost = root->transform()->Find("Lost")->gameObject()->GetComponent<Text>();
    EXPECT_FALSE(lost->fontAsset());
    lost->cachedTextGenerator();
    EXPECT_EQ(log_->Count("font \"Fonts/Lost.ttf\"", LogType::Error), 1);

    // A script's path goes through the default resolver, which knows the loaded resources.
    GameObjectTemplate::SetDefaultResolver(resolver);
    lost->set_font("Fonts/Mono.ttf");
    EXPECT_EQ(lost->fontAsset(), mono);
    lost->set_font("");
    EXPECT_FALSE(lost->fontAsset());
    GameObjectTemplate::SetDefaultResolver({});
}

TEST_F(FontTest, TheDefaultFontsCoverLatinCyrillicCjkAndMonochromeEmoji) {
    struct Case {
        const char* what;
        char32_t c;
    } covered[] = {{"Latin", U'é'}, {"Greek", U'Ω'}, {"Cyrillic", U'Ж'}, {"Han", U'中'}, {"Hangul", U'가'},
                   {"Kana", U'あ'}, {"emoji", U'\U0001F600'}, {"heart", U'\u2764'}, {"fullwidth", U'！'}};
    for (const auto& c : covered) EXPECT_TRUE(FontLibrary::DefaultFontsCover(c.c)) << c.what;
    // Colour-only emoji and private-use characters have no glyph (they draw as an empty box).
    EXPECT_FALSE(FontLibrary::DefaultFontsCover(U'\U0001FAE0'));
    EXPECT_FALSE(FontLibrary::DefaultFontsCover(U'\uE000'));
}

}  // namespace
