// Text layout, graphic meshes, the software renderer and the event system.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/InputField.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/ScrollRect.h"
#include "vanto/ui/TextGenerator.h"
#include "vanto/base/Text.h"

namespace {

using namespace vanto;
using namespace vanto::ui;
using zelua_test::PixelAt;
using zelua_test::Rgba;

// Other settings keep their defaults. The tests count on the rectangle being centred on the
// origin, so a width of 80 spans x -40 to 40, and on white text.
TextGenerationSettings Settings(Vector2 extents, int fontSize = 20) {
    TextGenerationSettings s;
    s.fontSize = fontSize;
    s.generationExtents = extents;
    return s;
}

// Each quad is four consecutive vertices, and corners 0 and 2 lie diagonally opposite, so equal x
// or y means a collapsed quad. The index is not checked, which is why callers assert the vertex
// count first.
bool HasArea(const std::vector<UIVertex>& v, size_t quad) {
    const auto& a = v[quad * 4].position;
    const auto& c = v[quad * 4 + 2].position;
    return a.x != c.x && a.y != c.y;
}

TEST(TextGeneratorTest, OneQuadPerVisibleGlyphInTextOrder) {
    TextGenerator gen;
    // Spaces, line breaks and tags make no quad; a quad tag makes one; CJK comes from the fallback font.
    ASSERT_TRUE(gen.Populate("ab c\n<color=#FF0000>中</color><b>x</b><quad size=10 width=1 />", Settings({400, 200})));
    // The six quads are a, b, c, 中, x and the quad tag, so their first vertices are 0, 4, 8, 12,
    // 16 and 20. The checks below index by these numbers and need the count to be right.
    ASSERT_EQ(gen.vertexCount(), 6 * 4);
    for (size_t q = 0; q < 6; ++q) EXPECT_TRUE(HasArea(gen.verts(), q)) << q;
    // a, b, c run left to right on the first line; 中 starts the second line.
    EXPECT_LT(gen.verts()[0].position.x, gen.verts()[4].position.x);
    EXPECT_LT(gen.verts()[4].position.x, gen.verts()[8].position.x);
    // The y axis points up, so a later line has the smaller y.
    EXPECT_LT(gen.verts()[12].position.y, gen.verts()[8].position.y);
    EXPECT_EQ(gen.verts()[12].color, (Color32{255, 0, 0, 255}));
    // The colour tag closes before x, so the default colour must be back.
    EXPECT_EQ(gen.verts()[16].color, (Color32{255, 255, 255, 255}));
    // One entry per UTF-16 unit; tags and line breaks have no width.
    std::string text = "ab c\n<color=#FF0000>中</color><b>x</b><quad size=10 width=1 />";
    // The 中 takes three bytes in UTF-8 but one UTF-16 unit, so the string's size() would be two
    // too many. Tags count as characters here although they draw nothing.
    ASSERT_EQ(gen.characterCount(), static_cast<int>(vanto::text::Utf16Length(text)));
    EXPECT_GT(gen.characters()[0].charWidth, 0);
    EXPECT_GT(gen.characters()[2].charWidth, 0);  // the space advances
    EXPECT_EQ(gen.characters()[4].charWidth, 0);  // line feed
    EXPECT_EQ(gen.characters()[5].charWidth, 0);  // '<' of the colour tag
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_GT(gen.characters()[1].cursorPos.x, gen.characters()[0].cursorPos.x);
}

TEST(TextGeneratorTest, WrapsAtTheRectangleAndAlignsLines) {
    TextGenerator gen;
    auto s = Settings({80, 200});
    ASSERT_TRUE(gen.Populate("aaaa bbbb cccc", s));
    EXPECT_EQ(gen.lineCount(), 3);
    for (const auto& v : gen.verts()) {
        // Half a unit of slack on each side allows for glyph outlines that reach slightly past
        // their advance.
        EXPECT_GE(v.position.x, -40.5f);
        EXPECT_LE(v.position.x, 40.5f);
    }
    // Right alignment moves every line to the right edge.
    s.alignment = static_cast<int>(TextAnchor::UpperRight);
    TextGenerator right;
    ASSERT_TRUE(right.Populate("ab", s));
    // Vertex 6 is corner 2 of the second quad, on the right side of b. The tolerance leaves room
    // for the blank space between the glyph and the edge.
    EXPECT_NEAR(right.verts()[6].position.x, 40, 3);
}

TEST(TextGeneratorTest, NoFontGivesAnEmptyLayout) {
    // The default fonts are global, so they have to be put back before the test ends. The checks
    // in between are EXPECTs, which do not leave the function early and skip that step.
    auto saved = FontLibrary::DefaultFontFiles();
    FontLibrary::SetDefaultFontFiles({"/nonexistent/font.ttf"});
    TextGenerator gen;
    EXPECT_FALSE(gen.Populate("abc", Settings({100, 100})));
    EXPECT_EQ(gen.characterCount(), 0);
    EXPECT_EQ(gen.vertexCount(), 0);
    FontLibrary::SetDefaultFontFiles(saved);
    // The same generator is used again, to show that a failed layout does not stick.
    EXPECT_TRUE(gen.Populate("abc", Settings({100, 100})));
    EXPECT_EQ(gen.vertexCount(), 12);
}

// `count` consecutive CJK ideographs from `first`, each a glyph of its own.
std::string Ideographs(char32_t first, int count) {
    std::string out;
    for (char32_t c = first; c < first + static_cast<char32_t>(count); ++c) {
        // This is the three-byte UTF-8 form, valid for code points from 0x800 to 0xFFFF outside
        // the surrogates. For 0x4E00 the top four bits give E4, the middle six B8 and the low six
        // 80.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(TextGeneratorTest, AFullAtlasStartsAfreshAndTheTextIsLaidOutOnIt) {
    FontLibrary::SetDefaultFontFiles(FontLibrary::DefaultFontFiles());  // an empty atlas
    // At this size about a hundred ideographs fill the atlas: either text fits alone, not both.
    const auto s = Settings({4000, 4000}, 200);
    // The ranges do not overlap, so no glyph is shared and the two texts together need 140 places
    // in the atlas.
    const std::string a = Ideographs(0x4E00, 70), b = Ideographs(0x5E00, 70);
    TextGenerator first, second;
    ASSERT_TRUE(first.Populate(a, s));
    const uint64_t before = FontLibrary::AtlasGeneration();
    // The atlas fills up part of the way through this text. Glyphs placed before that moment lose
    // their place too, so the whole text has to be laid out again on the new atlas, not just the
    // rest.
    ASSERT_TRUE(second.Populate(b, s));
    EXPECT_GT(FontLibrary::AtlasGeneration(), before);
    EXPECT_EQ(second.atlasGeneration(), FontLibrary::AtlasGeneration());
    ASSERT_EQ(second.vertexCount(), 70 * 4);
    for (size_t q = 0; q < 70; ++q) EXPECT_TRUE(HasArea(second.verts(), q)) << q;
    // The first text's texture coordinates point into the old atlas: it is laid out again.
    EXPECT_LT(first.atlasGeneration(), FontLibrary::AtlasGeneration());
    // Text and settings are the same as before, so a generator that compared only those would
    // wrongly keep its old coordinates; the atlas generation has to count as well.
    ASSERT_TRUE(first.Populate(a, s));
    EXPECT_EQ(first.atlasGeneration(), FontLibrary::AtlasGeneration());
    ASSERT_EQ(first.vertexCount(), 70 * 4);
    for (size_t q = 0; q < 70; ++q) EXPECT_TRUE(HasArea(first.verts(), q)) << q;
    // A text that does not fit even an empty atlas gives no layout, and the next text still does.
    TextGenerator huge;
    // Starting afresh cannot help with 400 glyphs of this size, so Populate has to give up instead
    // of clearing the atlas over and over.
    EXPECT_FALSE(huge.Populate(Ideographs(0x6000, 400), s));
    EXPECT_EQ(huge.vertexCount(), 0);
    EXPECT_EQ(huge.characterCount(), 0);
    TextGenerator small;
    ASSERT_TRUE(small.Populate("abc", Settings({100, 100})));
    EXPECT_EQ(small.vertexCount(), 12);
    // Setting the fonts empties the atlas again, so the large glyphs take no room from later
    // tests.
    FontLibrary::SetDefaultFontFiles(FontLibrary::DefaultFontFiles());
}

class RenderTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        // The canvas matches the frame size used in the tests, so one unit is one pixel at scale
        // 1. Children are placed from its centre, pixel (100, 50): an x offset of -50 lands on
        // pixel 50.
        canvas_ = zelua_test::MakeCanvas(200, 100);
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(RenderTest, SliderShowsItsFillAtItsValue) {
    GameObject* slider = zelua_test::MakeChild(canvas_, "Slider", {100, 20});
    zelua_test::MakeChild(slider, "Background", {100, 20})->AddComponent<Image>()->set_sprite(
        zelua_test::SolidSprite(0, 0, 255));
    GameObject* area = zelua_test::MakeChild(slider, "Fill Area", {0, 0});
    // Anchors at opposite corners with a zero size stretch the area over the whole slider.
    area->rectTransform()->set_anchorMin({0, 0});
    area->rectTransform()->set_anchorMax({1, 1});
    GameObject* fill = zelua_test::MakeChild(area, "Fill", {0, 0});
    // Both x anchors are 0 and the size is zero, so the fill has no width of its own; whatever red
    // shows comes from the slider's value.
    fill->rectTransform()->set_anchorMin({0, 0});
    fill->rectTransform()->set_anchorMax({0, 1});
    fill->AddComponent<Image>()->set_color({1, 0, 0, 1});
    auto* s = slider->AddComponent<Slider>();
    s->set_fillRect(fill->rectTransform());
    s->set_value(0.25f);

    PixelImage frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    // The slider spans x 50..150; its fill 50..75.
    EXPECT_EQ(PixelAt(frame, 60, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 74, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 76, 50), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 20, 50), (Rgba{0, 0, 0, 0}));
    s->set_value(0.75f);
    frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    // The fill's edge has moved to 50 + 0.75 × 100 = 125, between the two pixels checked.
    EXPECT_EQ(PixelAt(frame, 120, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(frame, 130, 50), (Rgba{0, 0, 255, 255}));
}

TEST_F(RenderTest, FilledAndSlicedImagesAndScaleFactor) {
    GameObject* go = zelua_test::MakeChild(canvas_, "Radial", {40, 40}, {-50, 0});
    auto* img = go->AddComponent<Image>();
    img->set_type(Image::Type::Filled);
    img->set_fillMethod(Image::FillMethod::Radial360);
    img->set_fillAmount(0.5f);  // clockwise from the bottom: the left half
    PixelImage frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    // The image is centred on x 50 and spans 30 to 70, so 40 lies in its left half and 60 in its
    // right.
    EXPECT_EQ(PixelAt(frame, 40, 50).a, 255);
    EXPECT_EQ(PixelAt(frame, 60, 50).a, 0);

    // The scale also applies to the radial image: its centre moves to x 0 and its right edge to
    // 40, well clear of the box around x 100.
    canvas_->GetComponent<Canvas>()->set_scaleFactor(2);
    GameObject* box = zelua_test::MakeChild(canvas_, "Box", {10, 10});
    box->AddComponent<Image>();
    frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    EXPECT_EQ(PixelAt(frame, 100 + 9, 50).a, 255);  // 10 units are 20 pixels
    EXPECT_EQ(PixelAt(frame, 100 + 11, 50).a, 0);
}

// Each image type and fill draws its own part of a 40 x 40 image at the screen's centre (x 80..120,
// y 30..70): one point that must be covered and one that must not.
TEST_F(RenderTest, EachImageTypeAndFillCoversItsPart) {
    using Fill = Image::FillMethod;
    struct Case {
        const char* name;
        std::function<void(Image&)> setup;
        Vector2 covered, bare;
    };
    auto filled = [](Fill method, int origin, float amount, bool clockwise = true) {
        return [=](Image& img) {
            img.set_type(Image::Type::Filled);
            img.set_fillMethod(method);
            img.set_fillOrigin(origin);
            img.set_fillAmount(amount);
            img.set_fillClockwise(clockwise);
        };
    };
    const Case cases[] = {
        {"horizontal from the left", filled(Fill::Horizontal, 0, 0.25f), {85, 50}, {95, 50}},
        {"horizontal from the right", filled(Fill::Horizontal, 1, 0.25f), {115, 50}, {105, 50}},
        {"vertical from the bottom", filled(Fill::Vertical, 0, 0.25f), {100, 35}, {100, 45}},
        {"vertical from the top", filled(Fill::Vertical, 1, 0.25f), {100, 65}, {100, 55}},
        // Around the bottom-left corner: clockwise takes the half next to the left edge.
        {"radial 90 clockwise", filled(Fill::Radial90, 0, 0.5f), {85, 65}, {115, 35}},
        {"radial 90 counter-clockwise", filled(Fill::Radial90, 0, 0.5f, false), {115, 35}, {85, 65}},
        {"radial 180 from the bottom edge", filled(Fill::Radial180, 0, 0.5f), {85, 50}, {115, 50}},
        // A 10-pixel sprite with 4-pixel borders at 50 pixels per unit: borders of 8 units.
        {"sliced without its centre",
         [](Image& img) {
             auto texture = zelua_test::SolidSprite(255, 255, 255, 10, 10)->sharedTexture();
             img.set_sprite(Sprite::Create(texture, {0, 0, 10, 10}, {0.5f, 0.5f}, 50, {4, 4, 4, 4}));
             img.set_type(Image::Type::Sliced);
             img.set_fillCenter(false);
         },
         {86, 50}, {90, 50}},
        // A 2:1 sprite in a square: 40 x 20, centred.
        {"aspect preserved",
         [](Image& img) {
             img.set_sprite(zelua_test::SolidSprite(255, 255, 255, 20, 10));
             img.set_preserveAspect(true);
         },
         {100, 45}, {100, 35}},
    };
    for (const Case& c : cases) {
        GameObject* go = zelua_test::MakeChild(canvas_, c.name, {40, 40});
        auto* image = go->AddComponent<Image>();
        c.setup(*image);
        PixelImage frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
        EXPECT_EQ(PixelAt(frame, int(c.covered.x), int(c.covered.y)).a, 255) << c.name;
        EXPECT_EQ(PixelAt(frame, int(c.bare.x), int(c.bare.y)).a, 0) << c.name;
        Object::DestroyImmediate(go);
    }
}

TEST_F(RenderTest, TiledImagesRepeatTheSpriteRegionAndCutTheLastTile) {
    // A 20 x 10 texture: the sprite is its left half (red left, blue right); the right half is green,
    // which must never show.
    PixelImage img{20, 10, {}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t r = x < 5 ? 255 : 0, g = x >= 10 ? 255 : 0, b = x >= 5 && x < 10 ? 255 : 0;
            img.rgba.insert(img.rgba.end(), {r, g, b, 255});
        }
    auto texture = std::make_shared<Texture2D>("strip", std::move(img));
    auto sprite = std::make_shared<Sprite>("cell", texture, Rect{0, 0, 10, 10});
    GameObject* go = zelua_test::MakeChild(canvas_, "Floor", {25, 10});  // x 87.5 .. 112.5
    auto* image = go->AddComponent<Image>();
    image->set_sprite(sprite);
    image->set_type(Image::Type::Tiled);
    PixelImage frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Probe {
        int dx;
        Rgba want;
    } probes[] = {{1, red}, {7, blue}, {11, red}, {17, blue}, {21, red}, {23, red}};
    for (auto p : probes) EXPECT_EQ(PixelAt(frame, 88 + p.dx, 50), p.want) << p.dx;
    EXPECT_EQ(PixelAt(frame, 86, 50).a, 0);
    EXPECT_EQ(PixelAt(frame, 114, 50).a, 0);

    // A tile far smaller than the rectangle keeps the mesh bounded and still covers it.
    auto speck = std::make_shared<Sprite>("speck", texture, Rect{0, 0, 1, 1}, Vector2{0.5f, 0.5f}, 1000.0f);
    image->set_sprite(speck);
    go->rectTransform()->set_sizeDelta({190, 90});
    Canvas::ForceUpdateCanvases();
    EXPECT_LE(image->mesh().vertices.size(), 4u * 20000);
    frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    EXPECT_EQ(PixelAt(frame, 10, 10), red);
    EXPECT_EQ(PixelAt(frame, 190, 90), red);
}

TEST_F(RenderTest, MaskClipsItsChildrenAndTheirClicks) {
    GameObject* maskGo = zelua_test::MakeChild(canvas_, "Mask", {40, 40});
    maskGo->AddComponent<Image>()->set_color({0, 0, 1, 1});
    auto* mask = maskGo->AddComponent<Mask>();
    // Hiding the mask's own graphic must not stop it from clipping; the mask area still counts
    // although it is not drawn.
    mask->set_showMaskGraphic(false);
    // The child spans x 50 to 150 and the mask only 80 to 120, so pixel 140 is on the child but
    // outside the mask.
    GameObject* child = zelua_test::MakeChild(maskGo, "Child", {100, 20});
    child->AddComponent<Image>()->set_color({0, 1, 0, 1});
    auto* button = child->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });

    PixelImage frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    EXPECT_EQ(PixelAt(frame, 100, 50), (Rgba{0, 255, 0, 255}));  // inside the mask
    EXPECT_EQ(PixelAt(frame, 140, 50), (Rgba{0, 0, 0, 0}));      // outside it
    EventSystem::Click({100, 50});
    // This point is within the button's rectangle, yet the click must not arrive, so the count
    // below stays at 1.
    EventSystem::Click({140, 50});
    EXPECT_EQ(clicks, 1);
    mask->set_enabled(false);
    frame = render::UIRenderer::RenderFrame(200, 100, {0, 0, 0, 0});
    EXPECT_EQ(PixelAt(frame, 140, 50), (Rgba{0, 255, 0, 255}));
}

// A presenter skips a frame only when nothing that draws changed: each kind of change below alters the
// picture, so each must be seen by the change count alone (the digest net is switched off).
TEST_F(RenderTest, FrameChangesSeesEveryKindOfChangeAndSkipsUnchangedFrames) {
    GameObject* a = zelua_test::MakeChild(canvas_, "A", {40, 40}, {-50, 0});
    auto* aImage = a->AddComponent<Image>();
    aImage->set_color({1, 0, 0, 1});
    // A covers x 30 to 70 and B 50 to 90. They need this overlap, or a change in their sibling
    // order would not alter the picture.
    GameObject* b = zelua_test::MakeChild(canvas_, "B", {40, 40}, {-30, 0});
    b->AddComponent<Image>()->set_color({0, 1, 0, 1});
    auto* label = zelua_test::MakeChild(canvas_, "Label", {80, 30}, {50, -25})->AddComponent<Text>();
    label->set_fontSize(20);
    label->set_text("hi");
    GameObject* maskGo = zelua_test::MakeChild(canvas_, "Mask", {30, 20}, {50, 25});
    maskGo->AddComponent<Image>()->set_color({0, 0, 1, 1});
    auto* mask = maskGo->AddComponent<Mask>();
    // The child is wider than the mask but not as tall. Blue therefore shows above and below it
    // until the mask graphic is hidden, and turning the mask off uncovers its sides.
    zelua_test::MakeChild(maskGo, "Masked", {80, 10})->AddComponent<Image>();
    // The panel draws nothing itself. Resizing it shows only through the stretched fill, so the
    // change has to be noticed by way of the layout.
    GameObject* panel = zelua_test::MakeChild(canvas_, "Panel", {20, 20}, {0, -30});
    GameObject* fill = zelua_test::MakeChild(panel, "Fill", {0, 0});
    fill->rectTransform()->set_anchorMin({0, 0});
    fill->rectTransform()->set_anchorMax({1, 1});
    fill->AddComponent<Image>()->set_color({1, 1, 0, 1});

    render::FrameChanges changes(std::numeric_limits<int>::max());
    // The first call has nothing to compare with and reports a change. Changed also records the
    // state it saw, so a second call with nothing altered returns false.
    ASSERT_TRUE(changes.Changed(200, 100));
    PixelImage last = render::UIRenderer::RenderFrame(200, 100);
    // A frame loop's own canvas update and values set to what they are change nothing.
    Canvas::ForceUpdateCanvases();
    a->transform()->set_localPosition(a->transform()->localPosition());
    panel->rectTransform()->set_sizeDelta({20, 20});
    b->SetActive(true);
    EXPECT_FALSE(changes.Changed(200, 100));

    // Filled in by the "new object" entry and used by "destroyed object", so these two must stay
    // in this order.
    GameObject* added = nullptr;
    // The entries run in sequence on one scene and each starts from what the previous one left, so
    // moving an entry can make a later one stop altering the picture.
    const std::vector<std::pair<std::string, std::function<void()>>> kinds = {
        {"colour", [&] { aImage->set_color({1, 0, 1, 1}); }},
        {"text", [&] { label->set_text("hello"); }},
        {"position", [&] { a->rectTransform()->set_anchoredPosition({-60, 10}); }},
        {"scale", [&] { a->transform()->set_localScale({1.5f, 1.5f, 1}); }},
        {"layout of a parent", [&] { panel->rectTransform()->set_sizeDelta({60, 20}); }},
        {"anchors", [&] { fill->rectTransform()->set_anchorMax({0.5f, 1}); }},
        {"inactive", [&] { b->SetActive(false); }},
        {"active", [&] { b->SetActive(true); }},
        {"disabled graphic", [&] { aImage->set_enabled(false); }},
        {"enabled graphic", [&] { aImage->set_enabled(true); }},
        {"sibling order", [&] { b->transform()->SetAsFirstSibling(); }},
        {"sibling index", [&] { b->transform()->SetSiblingIndex(5); }},
        {"texture", [&] { aImage->set_sprite(zelua_test::SolidSprite(0, 255, 255)); }},
        {"mask graphic hidden", [&] { mask->set_showMaskGraphic(false); }},
        {"mask off", [&] { mask->set_enabled(false); }},
        {"new object", [&] { (added = zelua_test::MakeChild(canvas_, "New", {10, 10}, {0, 40}))->AddComponent<Image>(); }},
        {"destroyed object", [&] { Object::DestroyImmediate(added); }},
        {"destroyed component", [&] { Object::DestroyImmediate(fill->GetComponent<Image>()); }},
        {"new parent", [&] { a->transform()->SetParent(maskGo->transform()); }},
        {"canvas scale", [&] { canvas_->GetComponent<Canvas>()->set_scaleFactor(1.5f); }},
    };
    for (const auto& [kind, change] : kinds) {
        change();
        EXPECT_TRUE(changes.Changed(200, 100)) << kind;
        PixelImage now = render::UIRenderer::RenderFrame(200, 100);
        EXPECT_NE(now.rgba, last.rgba) << kind << " does not change the picture, so it tests nothing";
        // Rendering the frame in between may update layout, but that must not count as a change,
        // or a presenter would redraw forever.
        EXPECT_FALSE(changes.Changed(200, 100)) << "after " << kind;
        // Each picture is compared with the one just before it, so an entry cannot pass on the
        // effect of an earlier one.
        last = std::move(now);
    }
    // Nothing in the scene was touched here; a new frame size alone calls for a redraw.
    EXPECT_TRUE(changes.Changed(220, 100)) << "size";
    EXPECT_FALSE(changes.Changed(220, 100));
}

// An image that draws whatever pixels it points at and tells nobody when they move, as a texture whose
// pixels are swapped in place would.
struct QuietImage : Image {
    TextureView view;
    TextureView mainTexture() const override { return view; }
};

// The change count cannot see such a swap; the digest taken every few unchanged frames does.
TEST_F(RenderTest, FrameChangesTakesTheDigestEveryFewUnchangedFrames) {
    const std::vector<uint8_t> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    auto* quiet = zelua_test::MakeChild(canvas_, "Quiet", {40, 40})->AddComponent<QuietImage>();
    quiet->view = {1, 1, 4, red.data()};
    render::FrameChanges changes(3);
    ASSERT_TRUE(changes.Changed(200, 100));
    EXPECT_FALSE(changes.Changed(200, 100));
    quiet->view.data = blue.data();
    EXPECT_FALSE(changes.Changed(200, 100)) << "the digest was taken before its turn";
    EXPECT_TRUE(changes.Changed(200, 100)) << "the third unchanged frame did not take the digest";
    EXPECT_FALSE(changes.Changed(200, 100));
    EXPECT_FALSE(changes.Changed(200, 100));
    EXPECT_FALSE(changes.Changed(200, 100)) << "an unchanged digest counts as a change";
}

// Writes down each event it receives in one list, so a test can compare both the kinds of event
// and their exact order.
struct Recorder : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerClickHandler {
    std::vector<std::string> events;
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

TEST_F(RenderTest, PointerEventsReachTheTopmostTargetsHandlers) {
    GameObject* panel = zelua_test::MakeChild(canvas_, "Panel", {100, 60});
    panel->AddComponent<Image>();
    auto* rec = panel->AddComponent<Recorder>();
    GameObject* label = zelua_test::MakeChild(panel, "Label", {20, 20});
    label->AddComponent<Image>();  // on top, no handler: events bubble to the panel

    EventSystem::Click({100, 50});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"click"}));
    rec->events.clear();
    // Four steps of 10 pixels. The pointer is released over the panel, but once a drag has begun
    // no click may follow.
    EventSystem::Drag({100, 50}, {140, 50}, 4);
    // The first step crosses the drag threshold: begin, then a drag for each step.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"begin", "drag", "drag", "drag", "drag", "end"}));
    rec->events.clear();
    // A move within the drag threshold is still a click.
    EventSystem::Drag({100, 50}, {104, 50}, 2);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"click"}));
    rec->events.clear();
    // Both graphics have to stop taking raycasts: with only the label switched off, the click
    // would hit the panel behind it.
    label->GetComponent<Image>()->set_raycastTarget(false);
    panel->GetComponent<Image>()->set_raycastTarget(false);
    EventSystem::Click({100, 50});
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(RenderTest, ScrollViewNormalisedPositionsAndDrag) {
    GameObject* view = zelua_test::MakeChild(canvas_, "View", {100, 50});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->set_vertical(false);
    GameObject* content = zelua_test::MakeChild(view, "Content", {300, 50});
    content->rectTransform()->set_pivot({0, 0.5f});
    content->rectTransform()->set_anchoredPosition({-50, 0});
    scroll->set_content(content->rectTransform());
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->set_horizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->rectTransform()->anchoredPosition().x, -250);
    scroll->set_horizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
    // Dragging left by 50 pixels in steps of 10: the drag begins after the first step (the threshold),
    // so the content follows the remaining 40 of the hidden 200.
    EventSystem::Drag({100, 50}, {50, 50}, 5);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.7f, 1e-5);
    // Clamped at the end.
    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    EventSystem::Drag({150, 50}, {10, 50}, 5);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-5);
}

TEST_F(RenderTest, InputFieldLimitAndValueChanged) {
    GameObject* go = zelua_test::MakeChild(canvas_, "Input", {100, 20});
    auto* field = go->AddComponent<InputField>();
    std::vector<std::string> changes;
    field->onValueChanged().AddListener([&](const std::string& t) { changes.push_back(t); });
    field->set_characterLimit(3);
    // Typing goes in one character at a time, with an event for each one accepted. The limit
    // counts characters, not bytes, so 中 fits as the third, and d is dropped without an event.
    field->Type("ab中d");
    EXPECT_EQ(field->text(), "ab中");
    field->set_text("ab中");  // unchanged: no event
    // Setting the text cuts it to the limit first and raises a single event with the shortened
    // text.
    field->set_text("wxyz");
    EXPECT_EQ(field->text(), "wxy");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "ab中", "wxy"}));
}

}  // namespace
