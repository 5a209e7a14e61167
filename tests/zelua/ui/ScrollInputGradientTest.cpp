// Nested scroll routing, the pager, the weighted input limit and the gradient effect.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/InputField.h"
#include "zelua/ui/CheckInputFieldLength.h"
#include "zelua/ui/ScrollPage.h"
#include "zelua/ui/TextGradient.h"
#include "zelua/ui/VHScrollRect.h"

namespace {

using namespace vanto;
using namespace vanto::ui;
using namespace App::UI;
using zelua::ui::TextGradient;

// Every test starts with a 200 × 200 canvas in the middle of which the views are dragged;
// LimitTest and GradientTest build on it.
class ScrollUiTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        canvas_ = zelua_test::MakeCanvas(200, 200);
    }
    // A view of `view` size with an image (a ray-cast target) and content of `content` size, pivot at
    // its top-left corner, placed at the view's top-left.
    template <class S>
    S* MakeScroll(const char* name, Vector2 view, Vector2 content, bool horizontal, int children = 0) {
        GameObject* go = zelua_test::MakeChild(canvas_, name, view);
        go->AddComponent<Image>();
        auto* s = go->AddComponent<S>();
        s->set_horizontal(horizontal);
        s->set_vertical(!horizontal);
        s->set_movementType(ScrollRect::MovementType::Clamped);
        GameObject* c = zelua_test::MakeChild(go, "Content", content);
        c->rectTransform()->set_pivot({0, 1});
        c->rectTransform()->set_anchoredPosition({-view.x / 2, view.y / 2});
        // The pages are not laid out side by side: the pager positions depend on their number, not
        // on where they stand.
        for (int i = 0; i < children; ++i) zelua_test::MakeChild(c, "Page", {view.x, view.y});
        s->set_content(c->rectTransform());
        return s;
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(ScrollUiTest, NestedScrollRoutesEachDragByItsDirection) {
    auto* outer = MakeScroll<ScrollRect>("Outer", {100, 100}, {100, 300}, false);
    // Both views are children of the canvas, so InitScroll below makes the link between them, not
    // the hierarchy. The inner list can travel 300 − 100 = 200 pixels sideways, the outer one 200
    // upwards.
    auto* inner = MakeScroll<VHScrollRect>("Inner", {100, 40}, {300, 40}, true);
    inner->InitScroll(outer);
    EXPECT_FALSE(inner->isVertical);
    float outerStart = outer->verticalNormalizedPosition();

    // 60 of 200 pixels is at most 0.3 of the range, so the bound of 0.1 is loose. The outer
    // position must not change at all: a drag goes to one list, not to both.
    EventSystem::Drag({100, 100}, {40, 100}, 6);  // sideways: the inner list
    EXPECT_TRUE(inner->isSelf);
    EXPECT_GT(inner->horizontalNormalizedPosition(), 0.1f);
    EXPECT_FLOAT_EQ(outer->verticalNormalizedPosition(), outerStart);

    float innerNow = inner->horizontalNormalizedPosition();
    // The outer list starts at its top, and pulling the content up leads towards its bottom, which
    // lowers the normalized position.
    EventSystem::Drag({100, 100}, {100, 160}, 6);  // upwards: the page
    EXPECT_FALSE(inner->isSelf);
    EXPECT_LT(outer->verticalNormalizedPosition(), outerStart);
    EXPECT_FLOAT_EQ(inner->horizontalNormalizedPosition(), innerNow);

    float outerNow = outer->verticalNormalizedPosition();
    EventSystem::Drag({100, 100}, {130, 130}, 3);  // equal movement on both axes goes to the parent
    EXPECT_FALSE(inner->isSelf);
    EXPECT_LT(outer->verticalNormalizedPosition(), outerNow);

    inner->InitScroll(nullptr);  // without a parent every drag is its own
    EventSystem::Drag({100, 100}, {100, 40}, 6);
    EXPECT_TRUE(inner->isSelf);
    EXPECT_EQ(VHScrollRect::GetScroll(inner->transform()), inner);
}

TEST_F(ScrollUiTest, PagerPositionsPagingAndEasing) {
    auto* view = MakeScroll<ScrollRect>("Pager", {100, 50}, {500, 50}, true, 5);
    ScrollPage* page = ScrollPage::GetScrollPage(view->transform());
    EXPECT_EQ(ScrollPage::GetScrollPage(view->transform()), page);
    EXPECT_EQ(ScrollPage::GetScrollPage(nullptr), nullptr);
    page->Init(4, 0);
    // Page i stands at i × 100 / (500 − 100), so page 1 is at 0.25. Quarters are exact in binary,
    // which is why an exact comparison works.
    EXPECT_EQ(page->posList, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    std::vector<int> changes;
    page->OnPageChanged.AddListener([&](int i) { changes.push_back(i); });

    // Valid pages are 0 to 4. These calls start no easing, and the list checked after the next
    // PageTo shows they raised no event.
    page->PageTo(-1);
    page->PageTo(5);
    EXPECT_EQ(log_->Count("页码不存在", LogType::Warning), 2);
    EXPECT_TRUE(page->stopMove);

    Frames(1);  // the engine's first frame has no time step
    page->PageTo(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    float last = view->horizontalNormalizedPosition();
    int frames = 0;
    while (!page->stopMove && frames < 30) {
        Frames(1);
        ++frames;
        EXPECT_GE(view->horizontalNormalizedPosition(), last);
        last = view->horizontalNormalizedPosition();
    }
    // 0.25 × 30 = 7.5 steps, so the eighth frame reaches the target. The frame run before PageTo
    // keeps the one without a time step out of this count.
    EXPECT_EQ(frames, 8);  // 30 frames a second, smooting 4: a quarter of a second
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.5f, 1e-5);

    page->PageTo(2);  // the current page: no event, still eases
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(page->stopMove);
    Frames(10);

    // A short drag snaps back; a longer one to the next page.
    EventSystem::Drag({100, 100}, {70, 100}, 3);
    // 30 pixels of a 400-pixel range move the view from 0.5 to at most 0.575, short of the
    // midpoint 0.625 between pages 2 and 3, so page 2 stays the target.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(page->targethorizontal, 0.5f);
    Frames(10);
    // 110 pixels lead to at most 0.775, past the midpoint at 0.625 and nearest to page 3 at 0.75.
    EventSystem::Drag({100, 100}, {-10, 100}, 11);
    EXPECT_EQ(changes, (std::vector<int>{2, 3}));
    Frames(10);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.75f, 1e-5);
}

TEST_F(ScrollUiTest, PagerEdgeCases) {
    // One child still gives two pages; ties go to the lower page.
    auto* one = MakeScroll<ScrollRect>("One", {100, 50}, {200, 50}, true, 1);
    auto* p1 = one->gameObject()->AddComponent<ScrollPage>();
    p1->Init(4, 0);
    EXPECT_EQ(p1->posList, (std::vector<float>{0, 1}));
    one->set_horizontalNormalizedPosition(0.5f);
    PointerEventData e;
    // The handlers are called directly with no movement between them, so the position is still
    // exactly 0.5, halfway between the two pages.
    p1->OnBeginDrag(e);
    p1->OnEndDrag(e);
    EXPECT_EQ(p1->currentPageIndex, 0);
    // Content exactly as wide as the view: inner pages at the start, no division by zero.
    auto* same = MakeScroll<ScrollRect>("Same", {100, 50}, {100, 50}, true, 3);
    auto* p2 = same->gameObject()->AddComponent<ScrollPage>();
    p2->Init(4, 0);
    EXPECT_EQ(p2->posList, (std::vector<float>{0, 0, 1}));
}

class LimitTest : public ScrollUiTest {
  protected:
    // The field's limit is set before the first frame because the checker takes its own
    // nCharacterLimit from it when it starts. field_ points to the field made last.
    CheckInputFieldLength* Make(int fieldLimit) {
        GameObject* go = zelua_test::MakeChild(canvas_, "Input", {100, 20});
        field_ = go->AddComponent<InputField>();
        field_->set_characterLimit(fieldLimit);
        auto* check = go->AddComponent<CheckInputFieldLength>();
        Frames(1);  // Start
        return check;
    }
    InputField* field_ = nullptr;
};

TEST_F(LimitTest, WeightingsAndCutPoints) {
    CheckInputFieldLength* check = Make(0);
    check->nCharacterLimit = 10;
    // The result is the longest start of the text that weighs at most 10; a character that would
    // pass the limit is dropped whole. In GB a letter weighs 1 and the other characters here 2:
    // 一二三四abc reaches 8 + 1 + 1 = 10 and loses the c. ASCII weighs a question mark as 2, Unicode
    // takes é as 1 and 中 as 2, and UTF8 counts the 2 bytes of é.
    struct Case {
        SplitType type;
        std::string text, expected;
    } cases[] = {
        {SplitType::GB, "abcdefghij", "abcdefghij"},
        {SplitType::GB, "abcdefghijk", "abcdefghij"},
        {SplitType::GB, "一二三四五", "一二三四五"},
        {SplitType::GB, "一二三四五六", "一二三四五"},
        {SplitType::GB, "一二三四ab", "一二三四ab"},
        {SplitType::GB, "一二三四abc", "一二三四ab"},
        {SplitType::GB, "éééééé", "ééééé"},
        {SplitType::ASCII, "???????????", "?????"},
        {SplitType::ASCII, "ab中中中中", "ab中中中中"},
        {SplitType::ASCII, "ab中中中中c", "ab中中中中"},
        {SplitType::Unicode, "éééééééééé", "éééééééééé"},
        {SplitType::Unicode, "ééééééééé中", "ééééééééé"},
        {SplitType::UTF8, "abcdefghié", "abcdefghi"},
    };
    for (const Case& c : cases) {
        // Set without notice, so that the checker's own change handler does not cut the text
        // before GetSplitName sees it.
        field_->SetTextWithoutNotify(c.text);
        EXPECT_EQ(check->GetSplitName(c.type), c.expected) << static_cast<int>(c.type) << " " << c.text;
    }
    EXPECT_EQ(check->GetSplitName(7), "");
    log_->Clear();
    field_->SetTextWithoutNotify("aé");
    check->GetSplitName(SplitType::UTF8);
    EXPECT_TRUE(log_->Contains("[aé]1100001  "));
    EXPECT_TRUE(log_->Contains("[aé]11000011  10101001  "));
    EXPECT_EQ(log_->Count("字节数=2"), 1);
    EXPECT_EQ(log_->Count("字节数=1"), 1);
}

TEST_F(LimitTest, CutsTheFieldWhenItChanges) {
    Make(10);
    std::vector<std::string> seen;
    field_->onValueChanged().AddListener([&](const std::string& t) { seen.push_back(t); });
    // Six characters are within the field's own limit of 10, but they weigh 12, so it is the
    // checker that cuts the sixth.
    field_->set_text("一二三四五六");
    EXPECT_EQ(field_->text(), "一二三四五");
    field_->set_text("abc");  // fits: written back unchanged
    EXPECT_EQ(field_->text(), "abc");
    EXPECT_EQ(seen.back(), "abc");

    // This makes a second field, and field_ now points to it. A limit of 0 means none: twelve
    // characters weighing 24 stay whole.
    CheckInputFieldLength* unlimited = Make(0);
    EXPECT_EQ(unlimited->nCharacterLimit, 0);
    field_->set_text("一二三四五六七八九十一二");
    EXPECT_EQ(field_->text(), "一二三四五六七八九十一二");
}

// The text gets a colour that is neither grey, black nor white, so a check can tell the gradient's
// colours from the text's own.
class GradientTest : public ScrollUiTest {
  protected:
    Text* MakeText(const std::string& s, int size = 20) {
        GameObject* go = zelua_test::MakeChild(canvas_, "Text", {180, 100});
        auto* t = go->AddComponent<Text>();
        t->set_fontSize(size);
        t->set_text(s);
        t->set_color({0.2f, 0.4f, 0.6f, 1});
        gradient_ = go->AddComponent<TextGradient>();
        return t;
    }
    // Per quad (six vertices): colours at its highest and its lowest vertex.
    static void Check(const Mesh& mesh, Color32 top, Color32 bottom, size_t quads) {
        // The gradient leaves two triangles per glyph, 6 vertices where the text alone makes 4.
        ASSERT_EQ(mesh.vertices.size(), quads * 6);
        for (size_t q = 0; q < quads; ++q) {
            auto begin = mesh.vertices.begin() + q * 6, end = begin + 6;
            auto hi = std::max_element(begin, end, [](auto& a, auto& b) { return a.position.y < b.position.y; });
            auto lo = std::min_element(begin, end, [](auto& a, auto& b) { return a.position.y < b.position.y; });
            EXPECT_EQ(hi->color, top) << q;
            EXPECT_EQ(lo->color, bottom) << q;
        }
    }
    TextGradient* gradient_ = nullptr;
};

TEST_F(GradientTest, ColoursEachGlyphFromBottomToTop) {
    Text* t = MakeText("Ag");
    Canvas::ForceUpdateCanvases();
    Check(t->mesh(), {255, 255, 255, 255}, {0, 0, 0, 255}, 2);

    gradient_->ChangeColor("red", "#0000FF", false);
    Canvas::ForceUpdateCanvases();
    Check(t->mesh(), {255, 255, 255, 255}, {0, 0, 0, 255}, 2);  // shows at the next rebuild
    gradient_->ChangeColor("red", "#0000FF", true);
    Canvas::ForceUpdateCanvases();
    Check(t->mesh(), {255, 0, 0, 255}, {0, 0, 255, 255}, 2);

    gradient_->SetOneColor("not a colour", 1);
    gradient_->SetOneColor(std::nullopt, 1);
    gradient_->SetOneColor("#00FF00", 3);
    EXPECT_EQ(gradient_->topColor, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(gradient_->bottomColor, (Color32{0, 255, 0, 255}));

    // The switch gets the mesh rebuilt without the effect: 2 glyphs × 4 = 8 vertices, against 12
    // before.
    gradient_->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    ASSERT_EQ(t->mesh().vertices.size(), 8u);  // quads as the text made them, in its own colour
    for (auto& v : t->mesh().vertices) EXPECT_EQ(v.color, Color32::FromColor({0.2f, 0.4f, 0.6f, 1}));

    // A quad between: channel = bottom + t × (top − bottom), truncated.
    gradient_->set_enabled(true);
    std::vector<UIVertex> quad(6);
    // Glyph quads have vertices only at their top and bottom, so one with a vertex between is
    // built by hand. Heights run from 0 to 3 and vertex 1 lies at 1, so t = 1/3 and the channel is
    // 255 / 3 = 85.
    for (int i = 0; i < 6; ++i) quad[i].position.y = i < 3 ? 0.0f : 3.0f;
    quad[1].position.y = 1;
    gradient_->topColor = {255, 255, 255, 255};
    gradient_->bottomColor = {0, 0, 0, 255};
    gradient_->ModifyVertices(quad);
    EXPECT_EQ(quad[1].color, (Color32{85, 85, 85, 255}));
}

TEST_F(GradientTest, RenderedGlyphIsWhiteAtTheTopAndBlackAtTheBottom) {
    Text* t = MakeText("H", 60);
    // The frame starts fully transparent, so alpha 255 marks a pixel that the glyph covers
    // completely. It has to be rendered before the mesh is read below.
    PixelImage frame = render::UIRenderer::RenderFrame(200, 200, {0, 0, 0, 0});
    // The glyph quad in screen pixels; look for fully covered pixels in it.
    const auto& v = t->mesh().vertices;
    Vector3 origin = RectGeometry::WorldPosition(t->transform());
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& p : v) {
        x0 = std::min(x0, origin.x + p.position.x);
        x1 = std::max(x1, origin.x + p.position.x);
        y0 = std::min(y0, origin.y + p.position.y);
        y1 = std::max(y1, origin.y + p.position.y);
    }
    int top = -1, bottom = -1, column = -1;
    for (int x = int(x0); x < int(x1) && column < 0; ++x)
        for (int y = int(y0); y < int(y1); ++y)
            if (zelua_test::PixelAt(frame, x, y).a == 255) column = x;
    ASSERT_GE(column, 0);
    // y grows upwards, so the first covered pixel found is the bottom one and the last is the top.
    for (int y = int(y0); y < int(y1); ++y) {
        if (zelua_test::PixelAt(frame, column, y).a != 255) continue;
        if (bottom < 0) bottom = y;
        top = y;
    }
    ASSERT_GT(top - bottom, 20);
    auto hi = zelua_test::PixelAt(frame, column, top), lo = zelua_test::PixelAt(frame, column, bottom);
    // The bounds leave room because covered pixels need not reach the edges of the quad, where the
    // colours are pure. Equal channels show a grey without the text's own colour.
    EXPECT_GT(hi.r, 220);
    EXPECT_EQ(hi.r, hi.g);
    EXPECT_EQ(hi.g, hi.b);
    EXPECT_LT(lo.r, 35);
    EXPECT_EQ(lo.r, lo.b);
}

}  // namespace
