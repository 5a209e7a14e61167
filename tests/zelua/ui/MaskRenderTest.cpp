#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Mask.h"
#include "zelua/ui/MaskHole.h"
#include "zelua/ui/MaskImage.h"

namespace {

using zelua_test::MakeCanvas;
using zelua_test::MakeChild;
using zelua_test::PixelAt;
using zelua_test::Rgba;
using zelua::ui::MaskHole;
using zelua::ui::MaskImage;

class MaskRenderTest : public zelua_test::EngineTest {};

// A tutorial overlay: the dark image covers the screen except the hole the mask above it cuts out.
TEST_F(MaskRenderTest, TheOverlayIsDrawnOutsideTheHoleOnly) {
    auto* canvas = MakeCanvas(100, 100);
    auto* hole = MakeChild(canvas, "Hole", {40, 40});
    auto* shape = hole->AddComponent<vanto::ui::Image>();
    shape->set_color({1, 1, 1, 1});
    hole->AddComponent<vanto::ui::Mask>()->set_showMaskGraphic(false);
    auto* overlay = MakeChild(hole, "Overlay", {100, 100});
    overlay->AddComponent<MaskImage>()->set_color({0, 0, 1, 1});
    vanto::ui::Canvas::ForceUpdateCanvases();
    auto frame = vanto::render::UIRenderer::RenderFrame(100, 100, {255, 0, 0, 255});
    EXPECT_EQ(PixelAt(frame, 50, 50), (Rgba{255, 0, 0, 255}));  // inside the hole: what lies below
    EXPECT_EQ(PixelAt(frame, 5, 5), (Rgba{0, 0, 255, 255}));    // outside: the overlay
    EXPECT_EQ(PixelAt(frame, 95, 60), (Rgba{0, 0, 255, 255}));
}

// The inverted hit test: inside the hole a click passes through the overlay to the button below;
// outside it the overlay catches it.
TEST_F(MaskRenderTest, AClickInsideTheHoleReachesTheButtonBelow) {
    auto* canvas = MakeCanvas(100, 100);
    auto* below = MakeChild(canvas, "Below", {100, 100});
    below->AddComponent<vanto::ui::Image>();
    auto* hole = MakeChild(canvas, "Hole", {40, 40});
    hole->AddComponent<MaskHole>();
    auto* overlay = MakeChild(hole, "Overlay", {100, 100});
    overlay->AddComponent<MaskImage>();
    vanto::ui::Canvas::ForceUpdateCanvases();
    auto inside = vanto::ui::EventSystem::RaycastAll({50, 50});
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside.front().gameObject, below);
    auto outside = vanto::ui::EventSystem::RaycastAll({10, 10});
    ASSERT_FALSE(outside.empty());
    EXPECT_EQ(outside.front().gameObject, overlay);
    // Disabled, the hole is no hole: the overlay catches every point.
    hole->GetComponent<MaskHole>()->set_enabled(false);
    EXPECT_EQ(vanto::ui::EventSystem::RaycastAll({50, 50}).front().gameObject, overlay);
}

}  // namespace
