// Emoji and link text: vertex indices, placeholder hiding, the image pool, link areas and clicks.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/EventSystem.h"
#include "zelua/ui/EmojiPool.h"
#include "zelua/ui/UIEmojiText.h"

namespace {

using namespace vanto;
using namespace vanto::ui;
using App::UI::EmojiPool;
using App::UI::UIEmojiText;

// Gives each test a fresh canvas of 400 by 200 and records the sprite addresses that its texts ask
// for, in order of request.
class EmojiTextTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        canvas_ = zelua_test::MakeCanvas(400, 200);
    }
    // The listener is added after the text is set and still hears everything, because sprites are
    // requested only when a later frame places the images.
    UIEmojiText* MakeText(const std::string& text, Vector2 size = {300, 100}) {
        GameObject* go = zelua_test::MakeChild(canvas_, "EmojiText", size);
        auto* t = go->AddComponent<UIEmojiText>();
        t->set_fontSize(20);
        t->set_text(text);
        t->onSetSpriteCallback()->AddListener([this](App::UI::EmojiCBInfo info) { spriteUrls_.push_back(info.sUrl); });
        return t;
    }
    // Screen point of a position in the text's local pixels (scale factor 1).
    Vector2 Screen(UIEmojiText* t, Vector2 local) {
        Vector3 p = RectGeometry::WorldPosition(t->transform());
        return {p.x + local.x, p.y + local.y};
    }
    GameObject* canvas_ = nullptr;
    std::vector<std::string> spriteUrls_;
};

TEST_F(EmojiTextTest, VertexIndicesCountOnlyVisibleCharacters) {
    // Each visible character takes four vertices, while spaces, line breaks and markup take none.
    // In the first case a, b and c fill 0 to 11, so the first emoji starts at 12; its own
    // placeholder takes four, so the second starts at 16.
    struct Case {
        const char* text;
        std::vector<int> indices;
    } cases[] = {
        {"ab c<quad url=ui/emoji/smile_01.png size=32 width=1 /><quad url=heart size=24 width=1 />", {12, 16}},
        {"\n <color=#FF0000>a b</color>\r\n c<quad url=x size=32 width=1 />", {12}},
        {"plain text", {}},
        {"ab<quad url=x size=3.5 width=1 />", {}},  // a size with a decimal point is no emoji
    };
    for (const Case& c : cases) {
        UIEmojiText* t = MakeText(c.text);
        // Builds the mesh at once, without running a frame.
        Canvas::ForceUpdateCanvases();
        std::vector<int> got;
        for (auto& e : t->m_EmojiList) got.push_back(e.VertexIndex);
        EXPECT_EQ(got, c.indices) << c.text;
        // The flag is set by the mesh build, and no update has followed yet to place the images.
        EXPECT_TRUE(t->m_OnPopulateMesh);
    }
    // The folder and the extension are dropped and a prefix is added; an empty address stays empty
    // and gets no prefix.
    EXPECT_EQ(UIEmojiText::SplitEmojiName("ui/emoji/smile_01.png"), "_Image_smile_01");
    EXPECT_EQ(UIEmojiText::SplitEmojiName("heart"), "_Image_heart");
    EXPECT_EQ(UIEmojiText::SplitEmojiName(""), "");
}

TEST_F(EmojiTextTest, PlaceholdersAreZeroedAndImagesPlacedFromThePool) {
    UIEmojiText* t = MakeText("ab c<quad url=ui/smile.png size=32 width=1 /><quad url=ui/heart.png size=24 width=1 />");
    Frames(1);  // the mesh is built after the late updates
    const Mesh& mesh = t->mesh();
    // Three visible characters and two placeholders make 5 * 4 = 20 vertices.
    ASSERT_EQ(t->m_CurrentVertCount, 20);
    // Both placeholders, 12 to 15 and 16 to 19, are zeroed and so cover no area, while the letters
    // before them keep their vertices.
    for (int i = 12; i < 20; ++i) EXPECT_EQ(mesh.vertices[i], UIVertex{}) << i;
    EXPECT_NE(mesh.vertices[0], UIVertex{});
    EXPECT_TRUE(t->m_ImageList.empty());

    Frames(1);  // the next update places the images
    ASSERT_EQ(t->m_ImageList.size(), 2u);
    Image* smile = t->m_ImageList[0].get();
    EXPECT_EQ(smile->gameObject()->name(), "_Image_smile");
    EXPECT_EQ(smile->transform()->parent(), t->transform());
    EXPECT_EQ(smile->rectTransform()->sizeDelta(), (Vector2{32, 32}));
    EXPECT_EQ(smile->type(), Image::Type::Sliced);
    // An image that took raycasts would catch clicks meant for the text.
    EXPECT_FALSE(smile->raycastTarget());
    EXPECT_TRUE(smile->gameObject()->activeSelf());
    EXPECT_EQ(spriteUrls_, (std::vector<std::string>{"ui/smile.png", "ui/heart.png"}));
    // The image sits at the placeholder's centre.
    const auto& v = t->m_NewUIVertex;
    // Vertices 12 and 14 are opposite corners of the first placeholder, so their midpoint is its
    // centre.
    float cx = (v[12].position.x + v[14].position.x) / 2, cy = (v[12].position.y + v[14].position.y) / 2;
    EXPECT_NEAR(smile->rectTransform()->anchoredPosition().x, cx, 0.01);
    EXPECT_NEAR(smile->rectTransform()->anchoredPosition().y, cy, 0.01);

    // The same text again changes nothing.
    int created = EmojiPool::Instance().elementCount;
    t->set_text(t->text());
    Frames(2);
    EXPECT_EQ(t->m_ImageList.size(), 2u);
    // Still two requests: setting an equal text neither rebuilds the images nor asks for their
    // sprites again.
    EXPECT_EQ(spriteUrls_.size(), 2u);

    // Another text with the same emoji gets the same image back from the pool.
    t->set_text("x<quad url=other/smile.png size=40 width=1 />");
    // The images go back to the pool within set_text, before any frame runs, and are switched off
    // there.
    EXPECT_TRUE(t->m_ImageList.empty());
    EXPECT_FALSE(smile->gameObject()->activeSelf());
    Frames(2);
    ASSERT_EQ(t->m_ImageList.size(), 1u);
    // The pool matches by the name that SplitEmojiName gives. ui/smile.png and other/smile.png
    // both become _Image_smile, so the different folder does not matter, while the size is set
    // anew to 40.
    EXPECT_EQ(t->m_ImageList[0].get(), smile);
    EXPECT_EQ(smile->rectTransform()->sizeDelta(), (Vector2{40, 40}));
    EXPECT_EQ(EmojiPool::Instance().elementCount, created);

    t->set_text("");
    Frames(2);
    EXPECT_TRUE(t->m_ImageList.empty());
    EXPECT_FALSE(smile->gameObject()->activeSelf());
}

// A text on an object a script made by hand: no rectangle, no canvas, or a pooled image destroyed
// while it waited in the pool. The emoji is placed where it can be and skipped with the reason where
// it cannot; nothing crashes.
TEST_F(EmojiTextTest, EmojiArePlacedOrSkippedWhateverTheObjectLacks) {
    const std::string tag = "hi<quad url=e/wink.png size=20 width=1 />";
    // One text starts on an object with a plain transform and the other on a rectangle, both
    // outside any canvas.
    auto* plain = GameObject::Create("Plain")->AddComponent<UIEmojiText>();
    plain->set_text(tag);
    auto* bare = GameObject::CreateUI("NoCanvas")->AddComponent<UIEmojiText>();
    bare->set_text(tag);
    Frames(3);
    // Adding the text to a plain transform made it a rectangle, so its emoji is placed too.
    ASSERT_NE(plain->rectTransform(), nullptr);
    EXPECT_EQ(plain->m_ImageList.size(), 1u);
    EXPECT_FALSE(log_->Contains("skipped: the text has no RectTransform"));
    ASSERT_EQ(bare->m_ImageList.size(), 1u) << "a rectangle without a canvas still places its emoji";
    Image* pooled = bare->m_ImageList[0].get();

    // Clearing the text returns the image to the pool, so the next line destroys it while the pool
    // still holds it.
    bare->set_text("");
    Object::DestroyImmediate(pooled->gameObject());  // gone while it waits in the pool
    bare->set_text(tag);
    Frames(3);
    ASSERT_EQ(bare->m_ImageList.size(), 1u);
    // The pool must pass over the destroyed entry; the image that arrives is alive and switched
    // on.
    EXPECT_NE(bare->m_ImageList[0].get(), nullptr);
    EXPECT_TRUE(bare->m_ImageList[0]->gameObject()->activeSelf());

    PointerEventData click;
    plain->OnPointerClick(click);  // no canvas and no link: nothing is clicked
}

TEST_F(EmojiTextTest, PlaceholderSquareStaysTransparentWhereAPlainTextDrawsIt) {
    GameObject* plainGo = zelua_test::MakeChild(canvas_, "Plain", {150, 60}, {-100, 0});
    auto* plain = plainGo->AddComponent<Text>();
    plain->set_text("<quad url=a size=30 width=1 />");
    UIEmojiText* emoji = MakeText("<quad url=a size=30 width=1 />", {150, 60});
    emoji->rectTransform()->set_anchoredPosition({100, 0});
    // A single frame builds the mesh but does not place the emoji image yet, so nothing covers the
    // place where the square would be.
    Frames(1);
    // The background is fully transparent, so an alpha of 0 means that nothing was drawn at that
    // pixel.
    PixelImage frame = render::UIRenderer::RenderFrame(400, 200, {0, 0, 0, 0});
    // The corners come from the text generator and not from the mesh, because the emoji text
    // zeroes its placeholder in the mesh.
    auto centre = [](Text* t) {
        const auto& v = t->cachedTextGenerator().verts();
        Vector3 p = RectGeometry::WorldPosition(t->transform());
        return Vector2{p.x + (v[0].position.x + v[2].position.x) / 2, p.y + (v[0].position.y + v[2].position.y) / 2};
    };
    Vector2 pc = centre(plain), ec = centre(emoji);
    // The plain text is the control: it must show a white square, or the transparent result below
    // would prove nothing.
    EXPECT_EQ(zelua_test::PixelAt(frame, int(pc.x), int(pc.y)), (zelua_test::Rgba{255, 255, 255, 255}));
    // A square of 30 reaches 15 from its centre, so all nine samples at offsets up to 12 fall
    // inside it.
    for (int dx : {-12, 0, 12})
        for (int dy : {-12, 0, 12})
            EXPECT_EQ(zelua_test::PixelAt(frame, int(ec.x) + dx, int(ec.y) + dy).a, 0) << dx << "," << dy;
}

TEST_F(EmojiTextTest, LinkAreasAndClicks) {
    UIEmojiText* t = MakeText("see <a href={shop:1}><color=#FF0000>here</color></a> now", {300, 100});
    std::vector<std::string> clicked;
    t->onClickHyperLink()->AddListener([&](const std::string& href) { clicked.push_back(href); });
    Frames(2);
    ASSERT_EQ(t->m_HyperLinkList.size(), 1u);
    // This refers into the list, so it must not be used once the list is replaced further down.
    const auto& link = t->m_HyperLinkList[0];
    EXPECT_EQ(link.Href, "shop:1");
    // The colour tags inside the link are removed from its label.
    EXPECT_EQ(link.Text, "here");
    EXPECT_TRUE(log_->Contains("HyperLink: text=here"));
    EXPECT_GT(link.Rect.width, 0);
    EXPECT_GT(link.Rect.height, 0);

    // The area is in the text's local pixels, so its centre is converted to a screen point before
    // the click.
    EventSystem::Click(Screen(t, {link.Rect.x + link.Rect.width / 2, link.Rect.y + link.Rect.height / 2}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"shop:1"}));
    EXPECT_TRUE(log_->Contains("Click: href=shop:1, text=here"));
    EXPECT_TRUE(log_->Contains(",text:here"));
    EventSystem::Click(Screen(t, {link.Rect.xMax() + 30, link.Rect.y + link.Rect.height / 2}));
    EXPECT_EQ(clicked.size(), 1u);

    // An area whose label is empty raises nothing.
    t->m_HyperLinkList = {{{-150, -50, 300, 100}, "empty", ""}};
    // The replaced area spans the whole text, from -150 to 150 and from -50 to 50, so this click
    // does land in it; only the empty label holds the event back.
    EventSystem::Click(Screen(t, {0, 0}));
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(EmojiTextTest, WrappedLinkGetsAnAreaOnItsFirstAndLastLine) {
    // 100 units hold "aa bbbb" and "cccccc"; the label ends left of where it began.
    for (std::string text : {"aa <a href={x}>bbbb dd</a>", "aa <a href={x}>bbbb cccccccc dd</a>"}) {
        UIEmojiText* t = MakeText(text, {100, 100});
        Frames(2);
        const auto& chars = t->cachedTextGenerator().characters();
        // The first text has 26 characters with its markup and wraps to two lines; the second has
        // 35 and wraps to three.
        ASSERT_EQ(t->cachedTextGenerator().lineCount(), text.size() > 30 ? 3 : 2) << text;
        // Two areas are expected for three lines as well, so a middle line gets none.
        ASSERT_EQ(t->m_HyperLinkList.size(), 2u) << text;
        const auto& first = t->m_HyperLinkList[0].Rect;
        const auto& second = t->m_HyperLinkList[1].Rect;
        size_t start = text.find("bbbb");
        // The character list is indexed by position in the raw text, markup included, so the
        // result of find can be used directly. The first area runs from the first letter of the
        // label to x = 100, and the last from x = -100 to the closing tag, hence the + 100 in its
        // width.
        EXPECT_FLOAT_EQ(first.x, chars[start].cursorPos.x);
        EXPECT_FLOAT_EQ(first.width, 100 - chars[start].cursorPos.x);
        EXPECT_FLOAT_EQ(second.x, -100);
        EXPECT_FLOAT_EQ(second.width, chars[text.find("</a>")].cursorPos.x + 100);
        EXPECT_FLOAT_EQ(first.height, second.height);
        // y grows upwards, so the later line has the smaller value.
        EXPECT_LT(second.y, first.y);
        // Removes this text before the next one is made in the same place.
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(EmojiTextTest, LinkInATextWithoutLayoutGetsNoArea) {
    // The font list is shared by all texts, so it is kept here and put back at the end.
    auto saved = FontLibrary::DefaultFontFiles();
    // With no font file to load, no characters are laid out and a link has no positions to build
    // an area from.
    FontLibrary::SetDefaultFontFiles({"/nonexistent/font.ttf"});
    UIEmojiText* t = MakeText("<a href={x}>here</a>");
    Frames(2);
    EXPECT_TRUE(t->m_HyperLinkList.empty());
    // The link is still parsed and logged; only its area is missing.
    EXPECT_TRUE(log_->Contains("HyperLink: text=here"));
    // EXPECT does not end a test on failure, so this line is reached; an ASSERT placed above it
    // could leave later tests without a font.
    FontLibrary::SetDefaultFontFiles(saved);
}

TEST(EmojiTextMarkupTest, RichTextRemovalAndLength) {
    // Spaces, tabs and line breaks are removed together with the tags.
    EXPECT_EQ(UIEmojiText::ReplaceRichText("<color=#ff0000>a b</color>\n<b>c</b>\t<i>d</i>\r"), "abcd");
    // The surplus closing bracket after the tag disappears too.
    EXPECT_EQ(UIEmojiText::StripSymbol("a<size=3>b</size>>c"), "abc");
    EXPECT_EQ(UIEmojiText::StripSymbol(""), "");
    // The result counts characters, not bytes: a, b and one wide character give 3, where UTF-8
    // bytes would give 5.
    EXPECT_EQ(UIEmojiText::CalculateLength("a b\r\n<color=red>中</color>"), 3);
}

}  // namespace
