/*
 * Checks that a LanguageText component built from a JSON template puts the text for its key into
 * the Text component of the same object, and only when one of its methods is called. SetUp loads a
 * one-entry table and selects CN, the test moves the shared language to EN, and TearDown undoes
 * both.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/i18n/LanguageManager.h"
#include "zelua/i18n/LanguageText.h"

using namespace LanguageUtil;

namespace {

class LanguageTextTest : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vanto::ui::RegisterUIComponents();
        LanguageText::RegisterTemplateFactory();
        // Entry 2 fills only text1 and text3, which the test meets as the CN text and the EN text.
        LanguageManager::instance()->InitJson(
            R"({"tData":[{"id":2,"text1":["开始"],"text2":[],"text3":["Start"],"text4":[]}]})");
        LanguagePlayerPrefs::Language = LanguageType::CN;
    }
    void TearDown() override {
        // Table and language are static, so what a test leaves in them would reach the next one in
        // the process.
        LanguageManager::tJson.clear();
        LanguagePlayerPrefs::Language = LanguageType::CN;
        EngineTest::TearDown();
    }
};

// A template names the component and its key; the text follows the language when the scripts ask.
TEST_F(LanguageTextTest, TemplateKeyLocalizesItsTextOnRequest) {
    auto parsed = vanto::GameObjectTemplate::Parse(
        "Button", R"({"name":"Label","rect":{},"components":[{"type":"Text","text":"?"},
                      {"type":"LanguageText","nKey":2}]})");
    ASSERT_TRUE(parsed) << parsed.reason();
    auto tpl = *parsed;
    vanto::GameObject* go = tpl->Instantiate();
    auto* lt = go->GetComponent<LanguageText>();
    auto* text = go->GetComponent<vanto::ui::Text>();
    ASSERT_TRUE(lt && text);
    EXPECT_EQ(lt->nKey, 2);
    EXPECT_EQ(text->text(), "?") << "nothing runs by itself";

    EXPECT_TRUE(lt->CheckHasLocalize());
    EXPECT_EQ(text->text(), "开始");
    EXPECT_FALSE(lt->CheckHasLocalize()) << "the same language changes nothing";
    LanguagePlayerPrefs::Language = LanguageType::EN;
    lt->Localize();
    EXPECT_EQ(text->text(), "Start");

    lt->nKey = 0;
    text->set_text("kept");
    EXPECT_FALSE(lt->CheckHasLocalize());
    lt->Localize();
    EXPECT_EQ(text->text(), "kept") << "key 0 never touches the text";
}

}  // namespace
