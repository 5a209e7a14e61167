// The notice dialog templates a game starts from (the sample game's and the one `zelua-pack new`
// writes), laid out on a phone-sized screen: a press on each button reaches that button; and the
// launch screen a new game starts from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pack/NewTemplates.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"

namespace {

using vanto::ui::RectGeometry;

// Instantiates the dialog and launch screen templates in a running engine and checks them as a
// player or the updater would meet them. The notice dialogs are laid out for one frame, then a
// press is cast at the middle of each button and followed to the object that handles it. The
// launch screens of the sample and of a new game are compared text by text along fixed object
// paths. The UI components have to be registered before a template is parsed.
class NoticeTemplateTest : public zelua_test::EngineTest {
  protected:
    // The engine comes up first. The reset keeps one test's event system state from deciding where
    // the next test's presses go.
    void SetUp() override {
        EngineTest::SetUp();
        vanto::ui::RegisterUIComponents();
        vanto::ui::EventSystem::Reset();
    }
};

TEST_F(NoticeTemplateTest, BothButtonsAreOnScreenAndEachPressReachesItsOwnButton) {
    const std::string sample = zelua_test::ReadFile(
        std::string(ZELUA_SAMPLES_DIR) + "/game/AssetsPackage/Prefabs/CommonView/NoticeTip.prefab");
    const std::vector<std::pair<std::string, std::string>> templates = {
        {"the sample game's", sample}, {"zelua-pack new's", zelua::pack::templates::NoticeTipPrefab()}};
    // Set before the dialog exists, so the layout is worked out for this size; the right-hand
    // limit of 540 below is the same width.
    vanto::Screen::SetResolution(540, 1200);
    for (const auto& [label, text] : templates) {
        auto tpl = vanto::GameObjectTemplate::Parse("NoticeTip.prefab", text).value_or(nullptr);
        ASSERT_TRUE(tpl) << label;
        vanto::GameObject* dialog = tpl->Instantiate(nullptr, nullptr);
        ASSERT_NE(dialog, nullptr) << label;
        // The dialog has to be active for the frame that follows, since the rectangles and hits
        // are read from the layout after it.
        dialog->SetActive(true);
        Frames(1);
        for (const char* name : {"_Button_Select1", "_Button_Select2"}) {
            auto* button = dialog->transform()->Find(std::string("_Root/_GroupButton/") + name);
            ASSERT_NE(button, nullptr) << label << " " << name;
            // The cast is unchecked: a template must give its buttons a RectTransform.
            const vanto::Rect r = RectGeometry::ScreenRect(static_cast<vanto::RectTransform*>(button));
            EXPECT_GE(r.x, 0) << label << " " << name;
            EXPECT_LE(r.x + r.width, 540) << label << " " << name;
            // Casts at the centre: a button at x 300 and 200 wide is pressed at 400.
            const auto hits = vanto::ui::EventSystem::RaycastAll({r.x + r.width / 2, r.y + r.height / 2});
            ASSERT_FALSE(hits.empty()) << label << " " << name;
            // What is hit first may be a child of the button, such as its label, so the comparison
            // is on the object that would take the click.
            EXPECT_EQ(vanto::ui::GetEventHandler<vanto::ui::IPointerClickHandler>(hits.front().gameObject),
                      button->gameObject())
                << label << ": a press on the middle of " << name << " reaches another object";
        }
        // Destroyed at once, or the first dialog would still be on screen and could take the
        // presses meant for the second.
        vanto::Object::DestroyImmediate(dialog);
    }
}

// The updater finds its texts by name under the launch screen's Language object.
TEST_F(NoticeTemplateTest, ANewGamesLaunchScreenCarriesTheSampleGamesUpdateTextsUnderTheSameNames) {
    const std::string sample = zelua_test::ReadFile(
        std::string(ZELUA_SAMPLES_DIR) + "/game/AssetsPackage/Prefabs/SceneLaunch/Launch.prefab");
    auto sampleTpl = vanto::GameObjectTemplate::Parse("Launch.prefab", sample).value_or(nullptr);
    auto newTpl = vanto::GameObjectTemplate::Parse("Launch.prefab", zelua::pack::templates::LaunchPrefab()).value_or(nullptr);
    ASSERT_TRUE(sampleTpl && newTpl);
    vanto::GameObject* sampleScreen = sampleTpl->Instantiate(nullptr, nullptr);
    vanto::GameObject* newScreen = newTpl->Instantiate(nullptr, nullptr);
    // Gives no value when the object or its Text is missing, which keeps that case apart from a
    // text that is empty.
    auto textAt = [](vanto::GameObject* screen, const std::string& path) -> std::optional<std::string> {
        auto* t = screen->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<vanto::ui::Text>() : nullptr;
        return text ? std::optional<std::string>(text->text()) : std::nullopt;
    };
    int compared = 0;
    // Stops at the first number the sample lacks: without Language5, `compared` would end at 4.
    // The count checked below therefore also proves there is no gap.
    for (int i = 1; textAt(sampleScreen, "_Root/Language/Language" + std::to_string(i)); ++i, ++compared) {
        const std::string path = "_Root/Language/Language" + std::to_string(i);
        EXPECT_EQ(textAt(newScreen, path), textAt(sampleScreen, path)) << path;
    }
    EXPECT_EQ(compared, 12) << "the sample's launch screen lost its update texts";
    // These must exist in the new screen, but their wording is not compared.
    for (const char* path : {"_Root/_Text_UpdateTip", "_Root/_Text_UpdateNum", "_Root/_Top/_Text_VersionNumber"})
        EXPECT_TRUE(textAt(newScreen, path)) << path;
    vanto::Object::DestroyImmediate(sampleScreen);
    vanto::Object::DestroyImmediate(newScreen);
}

}  // namespace
