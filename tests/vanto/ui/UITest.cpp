// The UI model as templates build it, and the behaviour of buttons and sliders.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"

namespace {

using namespace vanto;
using namespace vanto::ui;

// The shape of a launch screen: canvas, tip text, logo, progress bar with a fill, one button.
const char* kScreen = R"({
  "name": "UpdateScreen",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Canvas", "scaleFactor": 1.5, "sortingOrder": 10}],
  "children": [
    {"name": "_Root", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
      {"name": "_Text_UpdateTip", "rect": {"sizeDelta": [600, 40]},
       "components": [{"type": "Text", "text": "检查更新", "fontSize": 28, "color": [1, 0.5, 0, 1],
                       "alignment": "MiddleCenter"}]},
      {"name": "Image_Logo",
       "components": [{"type": "Image", "sprite": {"$ref": "UI/Launch/logo.png"}, "color": "#FFFFFF80",
                       "imageType": "Sliced"}]},
      {"name": "_Slider_UpdatePro", "rect": {"sizeDelta": [800, 20]},
       "components": [{"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.25, "fillRect": "Fill Area/Fill"}],
       "children": [
         {"name": "Background", "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal",
                                                 "fillAmount": 1.7}]},
         {"name": "Fill Area", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "children": [
           {"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1]}, "components": [{"type": "Image"}]}]}
       ]},
      {"name": "_Button_Select1", "components": [{"type": "Button"}, {"type": "Image"}]},
      {"name": "_Button_Off", "components": [{"type": "Button", "interactable": false}]}
    ]}
  ]
})";

// Each test gets its own object tree built from kScreen, so a test may change widgets freely
// without affecting the next one. SetUp stops at a failed ASSERT, and gtest then skips the test
// body, so tests can use root_ without checking it.
class UITest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The component types are registered before the template that names them ("Canvas",
        // "Slider" and so on) is used.
        RegisterUIComponents();
        // Two pixels by one, with four bytes per pixel, make the 8 bytes of data. The uneven size
        // lets the SetNativeSize check tell width from height.
        logo_ = Sprite::Create(
            std::make_shared<Texture2D>("logo", PixelImage{2, 1, std::vector<uint8_t>(8, 255)}));
        // A failed parse becomes a null pointer here, so the next line reports it instead of a
        // dereference crashing.
        auto tpl = GameObjectTemplate::Parse("Assets/AssetsPackage/UI/UpdateScreen.prefab", kScreen).value_or(nullptr);
        ASSERT_TRUE(tpl);
        root_ =
            tpl->Instantiate(nullptr, [this](const std::string& path, AssetType) -> std::shared_ptr<Asset> {
                // Resolves the one "$ref" in kScreen. Handing out the same shared sprite each time
                // lets a test compare pointers to prove that the reference was resolved.
                return path == "UI/Launch/logo.png" ? logo_ : nullptr;
            });
        ASSERT_TRUE(root_);
    }
    // Gives null both when the path leads nowhere and when the object there has no T, so callers
    // assert on the result before using it. Paths are relative to the root object, whose own name
    // is left out.
    template <class T>
    T* At(const char* path) {
        Transform* t = root_->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    std::shared_ptr<Sprite> logo_;
    GameObject* root_ = nullptr;
};

TEST_F(UITest, TemplateFieldsReachTheWidgets) {
    auto* canvas = root_->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_EQ(canvas->sortingOrder(), 10);

    auto* tip = At<Text>("_Root/_Text_UpdateTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), "检查更新");
    EXPECT_EQ(tip->fontSize(), 28);
    EXPECT_EQ(tip->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(tip->alignment(), TextAnchor::MiddleCenter);
    // The text sits two levels below the canvas object, so the lookup has to climb past _Root.
    EXPECT_EQ(tip->canvas(), canvas);

    auto* logo = At<Image>("_Root/Image_Logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->sprite(), logo_);
    EXPECT_EQ(logo->type(), Image::Type::Sliced);
    // The alpha digits 80 in "#FFFFFF80" are hexadecimal, so 128 of 255, about 0.502.
    EXPECT_FLOAT_EQ(logo->color().a, 128.0f / 255.0f);
    EXPECT_FALSE(logo->hasBorder());  // the sprite has none, so it draws as simple
    logo->SetNativeSize();
    EXPECT_EQ(logo->rectTransform()->sizeDelta(), (Vector2{2, 1}));

    auto* bg = At<Image>("_Root/_Slider_UpdatePro/Background");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->type(), Image::Type::Filled);
    EXPECT_EQ(bg->fillMethod(), Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bg->fillAmount(), 1.0f);  // clamped
}

TEST_F(UITest, SliderMovesItsFillAndClampsItsValue) {
    auto* slider = At<Slider>("_Root/_Slider_UpdatePro");
    ASSERT_TRUE(slider);
    ASSERT_TRUE(slider->fillRect());
    EXPECT_EQ(slider->fillRect()->gameObject()->name(), "Fill");
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The template gives the fill an anchorMax.x of 0, so 0.25 here can only come from the slider
    // placing its fill when the screen was built.
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.25f);

    std::vector<float> seen;
    // Records each notified value in order, so that missing, extra and unclamped events all show
    // up in one comparison.
    slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    slider->set_value(0.75f);
    slider->set_value(3);  // above max
    slider->set_value(1);  // no change: no event
    slider->SetValueWithoutNotify(0);
    // 0.75 is reported as given and 3 is reported as the clamped 1. Setting 1 again changes
    // nothing, and the last call moves the value to 0 silently, which leaves two events.
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 1.0f}));
    // Skipping the event does not skip the visual update: the fill still follows the value down to
    // 0.
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.0f);
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().y, 1.0f);  // the other axis is left alone

    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    slider->set_value(2.6f);
    // With the range now 0 to 10 and whole numbers on, 2.6 rounds to 3 rather than being cut to 2.
    // The normalized value is then (3 - 0) / (10 - 0) = 0.3.
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

TEST_F(UITest, ButtonClicksReachListenersOnlyWhenInteractable) {
    auto* button = At<Button>("_Root/_Button_Select1");
    ASSERT_TRUE(button);
    std::vector<std::string> calls;
    int first = button->onClick().AddListener([&] { calls.push_back("a"); });
    button->onClick().AddListener([&] { calls.push_back("b"); });
    EXPECT_TRUE(button->Click());
    // Listeners run in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(button->onClick().RemoveListener(first));
    // An id works once; removing it again reports false and leaves the other listener in place.
    EXPECT_FALSE(button->onClick().RemoveListener(first));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    calls.clear();
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(button->Click());
    // The object is made active again first, so that the next refusal can only be due to the
    // interactable flag.
    button->gameObject()->SetActive(true);
    button->set_interactable(false);
    EXPECT_FALSE(button->Click());
    EXPECT_TRUE(calls.empty());

    auto* off = At<Button>("_Root/_Button_Off");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->interactable());
}

TEST_F(UITest, AListenerMayRemoveEveryListenerWhileTheClickRuns) {
    // The notice dialog's handler hides the dialog and strips both buttons' handlers from inside a click.
    auto* button = At<Button>("_Root/_Button_Select1");
    ASSERT_TRUE(button);
    int runs = 0;
    button->onClick().AddListener([&] {
        // This closure still uses its captured button after removing itself, so the event has to
        // keep a running listener alive until it returns.
        ++runs;
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener([&] { runs += 100; });  // added during the click: runs next time
    });
    button->onClick().AddListener([&] { runs += 10; });  // removed before its turn: does not run
    button->Click();
    // Running the removed listener as well would give 11, and running the newly added one within
    // the same click would give 101.
    EXPECT_EQ(runs, 1);
    button->Click();
    // Only the listener added during the first click is left, so the total goes from 1 to 1 + 100.
    EXPECT_EQ(runs, 101);
}

}  // namespace
