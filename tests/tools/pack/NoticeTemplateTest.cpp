// The notice dialog templates a game starts from (the sample game's and the one `zelua-pack new`
// writes), laid out on a phone-sized screen: a press on each button reaches that button.
#include <gtest/gtest.h>

#include "pack/NewTemplates.h"
#include "support/EngineFixture.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/UIModule.h"

namespace {

using vanto::ui::RectGeometry;

class NoticeTemplateTest : public zelua_test::EngineTest {
  protected:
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
        {"the sample game's", sample}, {"zelua-pack new's", zelua::pack::templates::kNoticeTipPrefab}};
    vanto::Screen::SetResolution(540, 1200);
    for (const auto& [label, text] : templates) {
        auto tpl = vanto::GameObjectTemplate::Parse("NoticeTip.prefab", text).value_or(nullptr);
        ASSERT_TRUE(tpl) << label;
        vanto::GameObject* dialog = tpl->Instantiate(nullptr, nullptr);
        ASSERT_NE(dialog, nullptr) << label;
        dialog->SetActive(true);
        Frames(1);
        for (const char* name : {"_Button_Select1", "_Button_Select2"}) {
            auto* button = dialog->transform()->Find(std::string("_Root/_GroupButton/") + name);
            ASSERT_NE(button, nullptr) << label << " " << name;
            const vanto::Rect r = RectGeometry::ScreenRect(static_cast<vanto::RectTransform*>(button));
            EXPECT_GE(r.x, 0) << label << " " << name;
            EXPECT_LE(r.x + r.width, 540) << label << " " << name;
            const auto hits = vanto::ui::EventSystem::RaycastAll({r.x + r.width / 2, r.y + r.height / 2});
            ASSERT_FALSE(hits.empty()) << label << " " << name;
            EXPECT_EQ(vanto::ui::GetEventHandler<vanto::ui::IPointerClickHandler>(hits.front().gameObject),
                      button->gameObject())
                << label << ": a press on the middle of " << name << " reaches another object";
        }
        vanto::Object::DestroyImmediate(dialog);
    }
}

}  // namespace
