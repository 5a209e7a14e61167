// Group fades, layout groups and size fitters, the scroll view's elastic bounds and inertia, and the
// pointer input state.
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/Layout.h"
#include "vanto/ui/ScrollRect.h"
#include "vanto/ui/UIModule.h"

namespace {

using namespace vanto;
using namespace vanto::ui;
using zelua_test::MakeChild;
using zelua_test::PixelAt;

class LayoutInputTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        canvas_ = zelua_test::MakeCanvas(200, 100);
    }
    static Rect ScreenRectOf(GameObject* go) { return RectGeometry::ScreenRect(go->rectTransform()); }
    GameObject* canvas_ = nullptr;
};

// ---- group fades ----

TEST_F(LayoutInputTest, AFadeMultipliesTheAlphaOfEverythingBelowIt) {
    // A white dialog with a white icon inside it, over black.
    GameObject* dialog = MakeChild(canvas_, "Dialog", {100, 60});
    dialog->AddComponent<Image>();
    GameObject* icon = MakeChild(dialog, "Icon", {20, 20}, {30, 0});
    icon->AddComponent<Image>()->set_color({1, 1, 1, 0.5f});
    auto* fade = dialog->AddComponent<GroupFade>();
    auto* inner = icon->AddComponent<GroupFade>();
    struct Case {
        float outer, inner;
        bool outerEnabled;
        int dialogGrey, iconGrey;  // over black; the icon is half-transparent white over the dialog
    };
    const Case cases[] = {
        {1, 1, true, 255, 255},
        {0.5f, 1, true, 128, 160},      // the icon at 0.25 over the dialog's 128
        {0.5f, 0.5f, true, 128, 144},   // nested fades multiply: the icon at 0.125
        {0, 1, true, 0, 0},             // nothing of the branch is drawn
        {0.25f, 1, false, 255, 255},    // a disabled fade does nothing
    };
    for (const Case& c : cases) {
        fade->set_alpha(c.outer);
        fade->set_enabled(c.outerEnabled);
        inner->set_alpha(c.inner);
        PixelImage frame = render::UIRenderer::RenderFrame(200, 100);
        EXPECT_NEAR(PixelAt(frame, 60, 50).r, c.dialogGrey, 2) << c.outer << " " << c.inner;
        EXPECT_NEAR(PixelAt(frame, 130, 50).r, c.iconGrey, 2) << c.outer << " " << c.inner;
    }
    fade->set_alpha(7);
    EXPECT_EQ(fade->alpha(), 1);
}

TEST_F(LayoutInputTest, AFadeCanTurnOffItsControlsAndLetClicksThrough) {
    // A button behind the dialog, and one on it, at the same point.
    GameObject* back = MakeChild(canvas_, "Back", {100, 60});
    back->AddComponent<Image>();
    int backClicks = 0, frontClicks = 0;
    back->AddComponent<Button>()->onClick().AddListener([&] { ++backClicks; });
    GameObject* dialog = MakeChild(canvas_, "Dialog", {100, 60});
    auto* fade = dialog->AddComponent<GroupFade>();
    GameObject* ok = MakeChild(dialog, "OK", {40, 20});
    ok->AddComponent<Image>();
    auto* okButton = ok->AddComponent<Button>();
    okButton->onClick().AddListener([&] { ++frontClicks; });

    EventSystem::Click({100, 50});
    EXPECT_EQ(frontClicks, 1);
    // Not interactable: the dialog still catches the click, and its button refuses it.
    fade->set_interactable(false);
    EXPECT_FALSE(okButton->IsInteractable());
    EventSystem::Click({100, 50});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Not blocking clicks: the click reaches the button behind.
    fade->set_interactable(true);
    fade->set_blocksClicks(false);
    EventSystem::Click({100, 50});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

// ---- layout ----

GameObject* Row(GameObject* parent, const std::string& name, float preferredHeight) {
    GameObject* row = MakeChild(parent, name, {10, 10});
    row->AddComponent<LayoutSize>()->set_preferredHeight(preferredHeight);
    return row;
}

TEST_F(LayoutInputTest, AVerticalListStacksRowsAndItsFitterGrowsWithThem) {
    GameObject* content = MakeChild(canvas_, "Content", {120, 0});
    content->rectTransform()->set_anchorMin({0.5f, 1});
    content->rectTransform()->set_anchorMax({0.5f, 1});
    content->rectTransform()->set_pivot({0.5f, 1});
    auto* list = content->AddComponent<VerticalLayout>();
    list->SetPadding(5, 5, 4, 6);
    list->set_spacing(2);
    list->set_expandChildHeight(false);
    content->AddComponent<SizeFitter>()->set_heightFit(SizeFitter::Fit::Preferred);

    for (int i = 0; i < 3; ++i) Row(content, "Row" + std::to_string(i), 20);
    Frames(1);
    // 4 + 3 × 20 + 2 × 2 + 6.
    EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 74);
    Rect c = ScreenRectOf(content);
    EXPECT_FLOAT_EQ(c.yMax(), 100);  // pinned to the top of the screen
    for (int i = 0; i < 3; ++i) {
        Rect r = ScreenRectOf(content->transform()->GetChild(i)->gameObject());
        EXPECT_FLOAT_EQ(r.yMax(), 100 - 4 - i * 22.0f) << i;
        EXPECT_FLOAT_EQ(r.height, 20) << i;
        // The width is the content's less the padding.
        EXPECT_FLOAT_EQ(r.xMin(), c.xMin() + 5) << i;
        EXPECT_FLOAT_EQ(r.width, 110) << i;
    }
    // A row added later, an inactive one and one that ignores layout: only the first counts.
    Row(content, "Row3", 30);
    Row(content, "Hidden", 30)->SetActive(false);
    GameObject* free = Row(content, "Free", 30);
    free->GetComponent<LayoutSize>()->set_excluded(true);
    free->rectTransform()->set_anchoredPosition({1, 2});
    Frames(1);
    EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 74 + 2 + 30);
    EXPECT_FLOAT_EQ(ScreenRectOf(content->transform()->GetChild(3)->gameObject()).yMax(), 100 - 4 - 3 * 22.0f);
    EXPECT_EQ(free->rectTransform()->anchoredPosition(), (Vector2{1, 2}));
    // Removing a row shrinks the list again.
    Object::Destroy(content->transform()->GetChild(0)->gameObject());
    Frames(2);
    EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 74 + 2 + 30 - 22);
}

TEST_F(LayoutInputTest, AHorizontalStackSharesSpaceByFlexibleSizesAndAligns) {
    GameObject* bar = MakeChild(canvas_, "Bar", {200, 40});
    auto* stack = bar->AddComponent<HorizontalLayout>();
    stack->set_expandChildWidth(false);
    stack->set_spacing(10);
    GameObject* a = MakeChild(bar, "A", {10, 10});
    auto* la = a->AddComponent<LayoutSize>();
    la->set_preferredWidth(30);
    la->set_flexibleWidth(1);
    GameObject* b = MakeChild(bar, "B", {10, 10});
    auto* lb = b->AddComponent<LayoutSize>();
    lb->set_minWidth(20);
    lb->set_preferredWidth(40);
    lb->set_flexibleWidth(3);
    LayoutSystem::Rebuild();
    // 200 - 10 spacing - 70 preferred = 120 left, shared 1:3.
    EXPECT_FLOAT_EQ(a->rectTransform()->rect().width, 60);
    EXPECT_FLOAT_EQ(b->rectTransform()->rect().width, 130);
    EXPECT_FLOAT_EQ(ScreenRectOf(b).xMin(), ScreenRectOf(a).xMax() + 10);
    // Heights fill the bar (the children are flexible across it by default).
    EXPECT_FLOAT_EQ(a->rectTransform()->rect().height, 40);

    // Less room than preferred: each shrinks toward its minimum alike (a has none).
    bar->rectTransform()->set_sizeDelta({50, 40});
    LayoutSystem::Rebuild();
    // min 20 + 10, preferred 70 + 10: 50 is 0.4 of the way from 30 to 80.
    EXPECT_FLOAT_EQ(a->rectTransform()->rect().width, 30 * 0.4f);
    EXPECT_FLOAT_EQ(b->rectTransform()->rect().width, 20 + 20 * 0.4f);

    // Without flexible sizes the children sit by the alignment: centred leaves equal margins.
    bar->rectTransform()->set_sizeDelta({200, 40});
    la->set_flexibleWidth(0);
    lb->set_flexibleWidth(0);
    stack->set_alignment(TextAnchor::MiddleCenter);
    LayoutSystem::Rebuild();
    Rect bar_ = ScreenRectOf(bar);
    EXPECT_FLOAT_EQ(ScreenRectOf(a).xMin() - bar_.xMin(), 60);
    EXPECT_FLOAT_EQ(bar_.xMax() - ScreenRectOf(b).xMax(), 60);
}

TEST_F(LayoutInputTest, AGridFillsRowsFromTheTopLeft) {
    GameObject* grid = MakeChild(canvas_, "Grid", {200, 100});
    auto* g = grid->AddComponent<GridLayout>();
    g->set_cellSize({30, 20});
    g->set_spacing({5, 4});
    g->SetPadding(2, 0, 3, 0);
    g->set_fill(GridLayout::Fill::Columns);
    g->set_count(3);
    for (int i = 0; i < 7; ++i) MakeChild(grid, "Cell" + std::to_string(i), {1, 1});
    LayoutSystem::Rebuild();
    Rect area = ScreenRectOf(grid);
    for (int i = 0; i < 7; ++i) {
        Rect r = ScreenRectOf(grid->transform()->GetChild(i)->gameObject());
        EXPECT_FLOAT_EQ(r.xMin() - area.xMin(), 2 + (i % 3) * 35.0f) << i;
        EXPECT_FLOAT_EQ(area.yMax() - r.yMax(), 3 + (i / 3) * 24.0f) << i;
        EXPECT_FLOAT_EQ(r.width, 30) << i;
    }
    // Three rows: 3 + 3 × 20 + 2 × 4.
    EXPECT_FLOAT_EQ(LayoutSystem::SizesOf(grid->rectTransform(), 1).preferred, 71);
    // As many columns as the width holds.
    g->set_fill(GridLayout::Fill::ToWidth);
    grid->rectTransform()->set_sizeDelta({110, 100});
    EXPECT_EQ(g->Columns(7), 3);
    grid->rectTransform()->set_sizeDelta({80, 100});
    EXPECT_EQ(g->Columns(7), 2);
}

TEST_F(LayoutInputTest, ElementsWithoutLayoutSizesAskForTheirContent) {
    // A label fitted to its text on both axes, and a picture in a stack at its sprite's size.
    GameObject* label = MakeChild(canvas_, "Label", {10, 10});
    auto* text = label->AddComponent<Text>();
    text->set_fontSize(20);
    auto* fit = label->AddComponent<SizeFitter>();
    fit->set_widthFit(SizeFitter::Fit::Preferred);
    fit->set_heightFit(SizeFitter::Fit::Preferred);
    text->set_text("Shop");
    Frames(1);
    const Rect shortText = label->rectTransform()->rect();
    EXPECT_GT(shortText.width, 20);
    EXPECT_GT(shortText.height, 15);
    text->set_text("Shop and more");
    Frames(1);
    EXPECT_GT(label->rectTransform()->rect().width, shortText.width * 2);
    EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, shortText.height);
    text->set_text("Shop\nand more");
    Frames(1);
    EXPECT_NEAR(label->rectTransform()->rect().height, shortText.height * 2, 2);

    GameObject* bar = MakeChild(canvas_, "Bar", {200, 40});
    auto* stack = bar->AddComponent<HorizontalLayout>();
    stack->set_expandChildWidth(false);
    GameObject* icon = MakeChild(bar, "Icon", {1, 1});
    icon->AddComponent<Image>()->set_sprite(zelua_test::SolidSprite(255, 0, 0, 24, 16));
    GameObject* plain = MakeChild(bar, "Plain", {1, 1});
    Frames(1);
    EXPECT_FLOAT_EQ(icon->rectTransform()->rect().width, 24);
    EXPECT_FLOAT_EQ(plain->rectTransform()->rect().width, 0);  // asks for nothing
    EXPECT_FLOAT_EQ(LayoutSystem::SizesOf(bar->rectTransform(), 0).preferred, 24);
}

TEST_F(LayoutInputTest, TemplatesCarryLayoutsFitsAndFades) {
    RegisterUIComponents();
    const char* kList = R"({"name": "List", "rect": {"sizeDelta": [100, 0]},
      "components": [{"type": "VerticalLayout", "padding": [0, 0, 10, 0], "spacing": 5, "expandChildHeight": false},
                     {"type": "SizeFitter", "heightFit": "Preferred"},
                     {"type": "GroupFade", "alpha": 0.5, "blocksClicks": false}],
      "children": [{"name": "A", "components": [{"type": "LayoutSize", "preferredHeight": 30}]},
                   {"name": "B", "components": [{"type": "LayoutSize", "preferredHeight": 40}]}]})";
    auto tpl = GameObjectTemplate::Parse("Assets/AssetsPackage/UI/List.prefab", kList).value_or(nullptr);
    ASSERT_TRUE(tpl);
    GameObject* list = tpl->Instantiate(canvas_->transform(), nullptr);
    ASSERT_TRUE(list);
    Frames(1);
    EXPECT_FLOAT_EQ(list->rectTransform()->rect().height, 10 + 30 + 5 + 40);
    EXPECT_FLOAT_EQ(list->GetComponent<GroupFade>()->alpha(), 0.5f);
    EXPECT_FALSE(list->GetComponent<GroupFade>()->blocksClicks());
    // A copy lays out the same.
    GameObject* copy = GameObject::Instantiate(*list, canvas_->transform());
    Frames(1);
    EXPECT_FLOAT_EQ(copy->rectTransform()->rect().height, 85);
}

// ---- scroll views ----

class ScrollTest : public LayoutInputTest {
  protected:
    void SetUp() override {
        LayoutInputTest::SetUp();
        // A 100 × 50 view over a 100 × 200 list, its top at the view's top.
        view_ = MakeChild(canvas_, "View", {100, 50});
        view_->AddComponent<Image>();
        scroll_ = view_->AddComponent<ScrollRect>();
        scroll_->set_horizontal(false);
        content_ = MakeChild(view_, "Content", {100, 200});
        content_->rectTransform()->set_anchorMin({0.5f, 1});
        content_->rectTransform()->set_anchorMax({0.5f, 1});
        content_->rectTransform()->set_pivot({0.5f, 1});
        scroll_->set_content(content_->rectTransform());
        Frames(1);
    }
    float Y() const { return content_->rectTransform()->anchoredPosition().y; }
    // A drag upward by `dy` over `frames` frames, one move a frame, then the release.
    void DragUp(float dy, int frames) {
        EventSystem::PointerDown({100, 40});
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            EventSystem::PointerMove({100, 40 + dy * i / frames});
            Frames(1);
        }
        EventSystem::PointerUp({100, 40 + dy});
    }
    GameObject* view_ = nullptr;
    GameObject* content_ = nullptr;
    ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollTest, InertiaCarriesOnAfterTheDragAndSlowsDown) {
    scroll_->set_movementType(ScrollRect::MovementType::Clamped);
    DragUp(40, 4);  // 10 a frame, 300 units a second at 30 frames a second
    const float released = Y();
    EXPECT_GT(scroll_->velocity().y, 100);
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        steps.push_back(Y() - last);
        last = Y();
    }
    EXPECT_GT(steps.front(), 0) << "the content stopped with the finger";
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]) << "not slowing down at " << i;
    // The rate is the share of the speed left after a second.
    Vector2 v = scroll_->velocity();
    Frames(30);
    EXPECT_NEAR(scroll_->velocity().y, v.y * scroll_->decelerationRate(), v.y * 0.05f + 1);
    // Movement ends at the bottom of the list: 150 hidden.
    Frames(120);
    EXPECT_FLOAT_EQ(scroll_->velocity().y, 0);
    EXPECT_LE(Y(), 150.0f);

    // Without inertia the content stays where the finger left it.
    scroll_->set_normalizedPosition({0, 1});
    scroll_->set_inertia(false);
    Frames(1);
    DragUp(40, 4);
    const float still = Y();
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), still);
}

TEST_F(ScrollTest, AnElasticViewStretchesPastItsEndAndSpringsBack) {
    scroll_->set_movementType(ScrollRect::MovementType::Elastic);
    scroll_->set_inertia(false);
    // Down by 60 from the top: the content goes past its top edge by less than the finger moved.
    EventSystem::PointerDown({100, 40});
    Frames(1);
    EventSystem::PointerMove({100, 10});
    EventSystem::PointerMove({100, -20});
    Frames(1);
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -60 + 10);
    // Further pulls give less and less.
    const float first = Y();
    EventSystem::PointerMove({100, -80});
    Frames(1);
    EXPECT_LT(Y(), first);
    EXPECT_LT(first - Y(), 60 * 0.5f);
    EventSystem::PointerUp({100, -80});
    // Released: back at the top within a few times the elasticity, never overshooting it.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_LE(Y(), 1e-3f);
    }
    EXPECT_NEAR(Y(), 0, 1e-3);
    EXPECT_FLOAT_EQ(scroll_->velocity().y, 0);
}

TEST_F(ScrollTest, APositionSetPastTheEndIsCorrectedToTheEnd) {
    struct Case {
        ScrollRect::MovementType type;
        int frames;  // after which the position is at the end
    };
    for (Case c : {Case{ScrollRect::MovementType::Clamped, 1}, Case{ScrollRect::MovementType::Elastic, 30}}) {
        scroll_->set_movementType(c.type);
        scroll_->set_verticalNormalizedPosition(-0.5f);  // 75 past the bottom
        EXPECT_FLOAT_EQ(Y(), 225);
        Frames(c.frames);
        EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0, 1e-5) << static_cast<int>(c.type);
        scroll_->set_verticalNormalizedPosition(1.5f);
        Frames(c.frames);
        EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1, 1e-5) << static_cast<int>(c.type);
    }
    // Unrestricted leaves it there.
    scroll_->set_movementType(ScrollRect::MovementType::Unrestricted);
    scroll_->set_verticalNormalizedPosition(1.5f);
    Frames(30);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1.5f, 1e-5);
}

TEST_F(ScrollTest, ContentLaidOutByAListScrollsToItsNewEnd) {
    auto* list = content_->AddComponent<VerticalLayout>();
    list->set_expandChildHeight(false);
    content_->AddComponent<SizeFitter>()->set_heightFit(SizeFitter::Fit::Preferred);
    for (int i = 0; i < 10; ++i) Row(content_, "Row" + std::to_string(i), 30);
    scroll_->set_movementType(ScrollRect::MovementType::Clamped);
    LayoutSystem::Rebuild();
    scroll_->set_verticalNormalizedPosition(0);
    Frames(1);
    // 300 of rows in a 50 view: the bottom shows.
    EXPECT_FLOAT_EQ(Y(), 250);
}

// ---- the pointer input state ----

TEST_F(LayoutInputTest, PointerButtonsWheelAndTouchPhasesReadPerFrame) {
    EventSystem::PointerMove({30, 40});
    EXPECT_EQ(Input::pointerPosition(), (Vector2{30, 40}));
    EXPECT_FALSE(Input::GetPointerButton(0));
    EXPECT_EQ(Input::touchCount(), 0);  // a mouse moving unpressed is no touch

    EventSystem::PointerDown({50, 60});
    EXPECT_TRUE(Input::GetPointerButtonDown(0));
    EXPECT_TRUE(Input::GetPointerButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Began);
    Frames(1);
    EXPECT_FALSE(Input::GetPointerButtonDown(0));
    EXPECT_TRUE(Input::GetPointerButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Stationary);

    EventSystem::PointerMove({55, 60});
    EventSystem::PointerMove({58, 64});
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{8, 4}));  // the frame's moves add up
    EXPECT_EQ(Input::pointerPosition(), (Vector2{58, 64}));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));

    EventSystem::PointerUp({58, 64});
    EXPECT_TRUE(Input::GetPointerButtonUp(0));
    EXPECT_FALSE(Input::GetPointerButton(0));
    ASSERT_EQ(Input::touchCount(), 1);  // the end shows for the rest of the frame
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Ended);
    Frames(1);
    EXPECT_FALSE(Input::GetPointerButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);

    // A press and release within one frame reads as both, and as held for that frame.
    Input::SetPointerButton(1, true);
    Input::SetPointerButton(1, false);
    EXPECT_TRUE(Input::GetPointerButtonDown(1));
    EXPECT_TRUE(Input::GetPointerButtonUp(1));
    EXPECT_TRUE(Input::GetPointerButton(1));
    EXPECT_FALSE(Input::GetPointerButton(7));

    EventSystem::Scroll({10, 10}, {0, 1});
    EventSystem::Scroll({10, 10}, {0, 2});
    EXPECT_EQ(Input::wheelDelta(), (Vector2{0, 3}));
    EXPECT_EQ(Input::pointerPosition(), (Vector2{10, 10}));
    Frames(1);
    EXPECT_EQ(Input::wheelDelta(), (Vector2{}));

    // Fingers the window sets keep their own phases beside the pointer's touch.
    Input::SetTouches({Touch{0, {1, 1}, {}, Touch::Phase::Began}, Touch{1, {5, 5}, {}, Touch::Phase::Ended}});
    EXPECT_EQ(Input::touchCount(), 2);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Stationary);
}

}  // namespace
