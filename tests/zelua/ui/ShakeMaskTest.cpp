/*
 * Steps the engine frame by frame and checks where shakes put a panel and a camera viewport, then
 * checks animator events, mask materials and click holes by direct calls. A shake gets one frame
 * after it is made, in which it takes the state to return to, before OnShakeTime starts it.
 * Whether shakes run is a static switch for each kind, so one UIShake can start or end the others.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "zelua/ui/MaskHole.h"
#include "zelua/ui/MaskImage.h"
#include "zelua/ui/ScreenShake.h"
#include "zelua/ui/UIAnimatorEventListener.h"
#include "zelua/ui/UIShake.h"

namespace {

using namespace vanto;
using App::UI::ScreenShake;
using App::UI::UIShake;
using namespace zelua::ui;

// The two switches are static and outlast a test, so one left on would set the shakes of the next
// test moving.
class UiTest : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UIShake::bIsshakeUI = false;
        ScreenShake::bIsshakeCamera = false;
    }
};

// A component that is also a viewport camera, so the shake can find it on its object and the test
// can read what the shake wrote.
struct TestCamera : public Behaviour, public App::UI::IViewportCamera {
    Rect viewport{0, 0, 1, 1};
    Rect rect() const override { return viewport; }
    void set_rect(Rect r) override { viewport = r; }
};

TEST_F(UiTest, UIShakeSwingsForTwiceItsTimeThenReturns) {
    auto* go = GameObject::CreateUI("panel");
    go->transform()->set_localPosition({1, 2, 0});
    EXPECT_EQ(UIShake::GetUIShare(nullptr), nullptr);
    UIShake* shake = UIShake::GetUIShare(go->transform());
    EXPECT_EQ(UIShake::GetUIShare(go->transform()), shake);
    Frames(1);  // starts: the position to return to is taken
    shake->OnShakeTime(2, 10, 0);
    // OnShakeTime moves the panel at once, to the full amplitude, before a frame has run.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(10, 0, 0));
    float expected[] = {2.5f, -5, -7.5f};  // k = 0.25, −0.5, −0.75; absolute, not added to the start
    for (float x : expected) {
        Frames(1);
        EXPECT_NEAR(go->transform()->localPosition().x, x, 1e-4);
        EXPECT_EQ(go->transform()->localPosition().y, 0);
        EXPECT_TRUE(UIShake::bIsshakeUI);
    }
    // Time 2 gives 2 × 2 = 4 steps: the three swings above and this one, which restores the start
    // and turns the switch off.
    Frames(1);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_FALSE(UIShake::bIsshakeUI);
    EXPECT_EQ(shake->nShakeTime, 1);
    EXPECT_EQ(shake->nFrameTime, 0);
    EXPECT_EQ(shake->nAdd, 1);
}

TEST_F(UiTest, UIShakeStopsAtOnceAndSharesItsSwitch) {
    auto* a = GameObject::CreateUI("a");
    auto* b = GameObject::CreateUI("b");
    b->transform()->set_localPosition({7, 7, 0});
    UIShake* sa = UIShake::GetUIShare(a->transform());
    UIShake* sb = UIShake::GetUIShare(b->transform());
    Frames(1);
    sa->OnShakeTime(5, 3, 3);
    Frames(2);
    // Switching off restores the position within the call; the frame after it shows that the panel
    // stays there.
    sa->ShowShakeUI(false);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 0, 0));
    Frames(1);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 0, 0));

    // Starting one switches all on: the idle one runs its budget of 1 (two steps) and its end switches
    // every shake off.
    a->transform()->set_localPosition({0, 0, 0});
    sa->OnShakeTime(5, 3, 3);
    Frames(1);
    EXPECT_NEAR(b->transform()->localPosition().x, 0.005f, 1e-6);  // k = 1 at the default amplitude
    Frames(1);
    EXPECT_EQ(b->transform()->localPosition(), Vector3(7, 7, 0));
    EXPECT_FALSE(UIShake::bIsshakeUI);
    // Panel a had a budget of 2 × 5 = 10 steps and used only two, so it is not brought back but
    // stays where the end of b's shake caught it.
    Vector3 frozen = a->transform()->localPosition();
    Frames(2);
    EXPECT_EQ(a->transform()->localPosition(), frozen);
}

TEST_F(UiTest, ScreenShakeMovesTheViewport) {
    auto* go = GameObject::Create("camera");
    auto* cam = go->AddComponent<TestCamera>();
    ScreenShake* shake = ScreenShake::GetScreenShake(go->transform());
    Frames(1);
    EXPECT_EQ(shake->cam, cam);
    shake->OnShakeTime(1, 0.1f, 0.2f);
    EXPECT_EQ(cam->viewport, Rect(0.1f, 0.2f, 1, 1));
    Frames(1);  // k = 2 × 0.25 − 1
    EXPECT_NEAR(cam->viewport.x, -0.05f, 1e-6);
    EXPECT_NEAR(cam->viewport.y, -0.1f, 1e-6);
    Frames(1);
    EXPECT_EQ(cam->viewport, Rect(0, 0, 1, 1));
    EXPECT_FALSE(ScreenShake::bIsshakeCamera);
}

TEST_F(UiTest, AnimatorEventListenerIgnoresEmptyNames) {
    auto* l = GameObject::Create("anim")->AddComponent<App::UI::UIAnimatorEventListener>();
    std::vector<std::string> got;
    l->onEvent.AddListener([&](const std::string& n) { got.push_back(n); });
    l->OnEvent(std::string());
    l->OnEvent(std::nullopt);
    l->OnEvent(std::string("open"));
    EXPECT_EQ(got, std::vector<std::string>{"open"});
}

TEST_F(UiTest, MaskImageStencilByDepth) {
    auto* outer = GameObject::CreateUI("outer");
    auto* inner = GameObject::CreateUI("inner");
    auto* overlayGo = GameObject::CreateUI("overlay");
    inner->transform()->SetParent(outer->transform());
    overlayGo->transform()->SetParent(inner->transform());
    auto* overlay = overlayGo->AddComponent<MaskImage>();
    auto base = std::make_shared<UIMaterial>();

    EXPECT_EQ(overlay->GetModifiedMaterial(base), base);  // outside any mask: unchanged

    // One mask above gives reference and read mask 1, and NotEqual draws only where the stencil
    // does not hold that bit. Keep and write mask 0 leave the stencil as it is.
    auto* innerMask = inner->AddComponent<MaskHole>();
    auto m1 = overlay->GetModifiedMaterial(base);
    ASSERT_NE(m1, base);
    EXPECT_TRUE(m1->stencilTest);
    EXPECT_EQ(m1->stencilRef, 1);
    EXPECT_EQ(m1->comparison, vanto::ui::CompareFunction::NotEqual);
    EXPECT_EQ(m1->operation, vanto::ui::StencilOperation::Keep);
    EXPECT_EQ(m1->readMask, 1);
    EXPECT_EQ(m1->writeMask, 0);
    EXPECT_EQ(m1->colorWriteMask, ColorWriteMask::All);
    EXPECT_EQ(m1->base, base);

    std::weak_ptr<const UIMaterial> previous = m1;
    // The test gives up its own reference, so that previous can expire once the overlay lets go of
    // the material.
    m1.reset();
    outer->AddComponent<MaskHole>();
    auto m2 = overlay->GetModifiedMaterial(base);
    // Two masks above: the reference is 2² − 1 = 3, one bit for each.
    EXPECT_EQ(m2->stencilRef, 3);
    EXPECT_EQ(m2->readMask, 3);
    EXPECT_TRUE(previous.expired());  // the earlier stencil material was released

    innerMask->set_enabled(false);  // a disabled mask does not count
    EXPECT_EQ(overlay->GetModifiedMaterial(base)->stencilRef, 1);
    overlayGo->AddComponent<MaskHole>();  // an active mask of its own: unchanged material
    EXPECT_EQ(overlay->GetModifiedMaterial(base), base);
}

TEST_F(UiTest, MaskHoleLetsClicksThroughOnlyInside) {
    auto* go = GameObject::CreateUI("hole");
    go->transform()->set_localPosition({200, 100, 0});
    go->rectTransform()->set_sizeDelta({100, 50});  // x 150..250, y 75..125
    auto* hole = go->AddComponent<MaskHole>();
    // True means the hole object takes the click itself. (151, 76) is just inside the left and
    // bottom edges, (149, 100) and (200, 126) are just outside.
    struct Case {
        Vector2 p;
        bool caught;
    } cases[] = {{{200, 100}, false}, {{151, 76}, false}, {{149, 100}, true}, {{200, 126}, true}, {{0, 0}, true}};
    for (auto& c : cases) EXPECT_EQ(hole->IsHitAt(c.p), c.caught) << c.p.x << "," << c.p.y;
    hole->set_enabled(false);
    // While disabled or inactive the component opens no hole, so even its centre takes the click.
    EXPECT_TRUE(hole->IsHitAt({200, 100}));
    hole->set_enabled(true);
    go->SetActive(false);
    EXPECT_TRUE(hole->IsHitAt({200, 100}));
}

}  // namespace
