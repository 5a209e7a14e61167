#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/UIModule.h"

namespace {

using zelua_test::PixelAt;
using zelua_test::Rgba;

class LaunchScreenRenderTest : public zelua_test::EngineTest {};

// The sample game's launch screen, rendered: the progress bar's fill reaches exactly the slider's value.
TEST_F(LaunchScreenRenderTest, TheProgressBarShowsTheSlidersValue) {
    std::string text = zelua_test::ReadFile(zelua_test::SourceDir() +
                                            "/samples/game/AssetsPackage/Prefabs/SceneLaunch/Launch.prefab");
    ASSERT_FALSE(text.empty());
    vanto::ui::RegisterUIComponents();
    vanto::Screen::SetResolution(1080, 2400);
    auto tpl = vanto::GameObjectTemplate::Parse("Prefabs/SceneLaunch/Launch.prefab", text).value_or(nullptr);
    ASSERT_TRUE(tpl);
    auto* screen = tpl->Instantiate(nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    auto* slider = screen->transform()->Find("_Root/_Slider_UpdatePro")->gameObject()->GetComponent<vanto::ui::Slider>();
    ASSERT_NE(slider, nullptr);
    slider->set_value(0.5f);
    vanto::ui::Canvas::ForceUpdateCanvases();
    auto frame = vanto::render::UIRenderer::RenderFrame(1080, 2400);
    // The bar is 800 x 24 centred at 360 below the screen's centre: x 140..940, y 828..852 from the bottom.
    const int y = 1200 - 360;
    const Rgba fill = PixelAt(frame, 140 + 200, y);       // a quarter along: filled
    const Rgba empty = PixelAt(frame, 140 + 600, y);      // three quarters along: background only
    EXPECT_GT(fill.g, 150) << int(fill.r) << "," << int(fill.g) << "," << int(fill.b);
    EXPECT_LT(empty.g, 100) << int(empty.r) << "," << int(empty.g) << "," << int(empty.b);
    slider->set_value(1.0f);
    vanto::ui::Canvas::ForceUpdateCanvases();
    auto full = vanto::render::UIRenderer::RenderFrame(1080, 2400);
    EXPECT_GT(PixelAt(full, 140 + 600, y).g, 150);
}

}  // namespace
