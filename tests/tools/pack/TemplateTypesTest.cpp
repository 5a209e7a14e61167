// The component types of templates: what docs/pack.md lists, what the check accepts and what a game's
// templates load are the same list.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "pack/Commands.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Rigidbody2D.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/InputField.h"
#include "zelua/launch/LaunchScene.h"

namespace {

using zelua_test::ReadFile;

// The `type` column of the template component table.
std::set<std::string> DocumentedTypes() {
    // The path goes through the samples folder to the docs beside it, so the test reads the page
    // as it stands in the source tree.
    const std::string doc = ReadFile(std::string(ZELUA_SAMPLES_DIR) + "/../docs/pack.md");
    const size_t start = doc.find("| `type` | fields |");
    EXPECT_NE(start, std::string::npos);
    std::set<std::string> types;
    std::istringstream rows(doc.substr(start));
    std::string row;
    std::getline(rows, row);  // header
    std::getline(rows, row);  // rule
    // The first line that does not start with a backquoted cell ends the table, so later text of
    // the page adds no types.
    while (std::getline(rows, row) && row.rfind("| `", 0) == 0) {
        // The first cell runs from index 2 to the next " |". For "| `Text` | x |" that is found at
        // 8, so six characters are left: Text and its two backquotes.
        const std::string first = row.substr(2, row.find(" |", 2) - 2);
        static const std::regex name("`([A-Za-z0-9]+)`");
        // A cell may name several types, so every backquoted name in it is taken, not just the
        // first.
        for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
            types.insert((*it)[1].str());
    }
    return types;
}

class TemplateTypesTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        // The base set-up comes first and the framework services go in after it, before a test
        // body reads the component registry.
        EngineTest::SetUp();
        zelua::launch::InstallFrameworkServices();
    }
};

TEST_F(TemplateTypesTest, TheDocumentedTypesAreTheLoadedOnesAndTheCheckPassesThem) {
    const auto names = vanto::ComponentRegistry::Names();
    // Compared as sets, so order does not matter, and a difference on either side fails: a type
    // documented but not registered, or registered but not documented.
    EXPECT_EQ(DocumentedTypes(), std::set<std::string>(names.begin(), names.end()));

    const std::string text = R"({"name": "Crate", "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [2, 3], "isTrigger": true}],
      "children": [{"name": "Name", "rect": {"sizeDelta": [300, 60]},
        "components": [{"type": "Image"}, {"type": "InputField", "text": "Ada Lovelace", "characterLimit": 3,
                        "textComponent": "Label", "placeholder": "Hint"}],
        "children": [{"name": "Label", "components": [{"type": "Text"}]},
                     {"name": "Hint", "components": [{"type": "Text", "text": "your name"}]}]}]})";

    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    std::ostringstream out, err;
    ASSERT_EQ(zelua::pack::ToolMain({"new", game}, out, err), 0) << err.str();
    zelua_test::WriteFile(game + "/AssetsPackage/Prefabs/Crate.prefab", text);
    // The same text goes through the tool's check here and the engine's parser below, so the two
    // cannot agree on different input.
    EXPECT_EQ(zelua::pack::ToolMain({"check", game}, out, err), 0) << err.str();

    auto tpl = vanto::GameObjectTemplate::Parse("Crate.prefab", text).value_or(nullptr);
    ASSERT_TRUE(tpl);
    vanto::GameObject* crate = tpl->Instantiate(nullptr, nullptr);
    ASSERT_NE(crate, nullptr);
    auto* body = crate->GetComponent<vanto::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), vanto::RigidbodyType2D::Kinematic);
    auto* box = crate->GetComponent<vanto::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size().y, 3);
    auto* field = crate->transform()->Find("Name")->gameObject()->GetComponent<vanto::ui::InputField>();
    ASSERT_NE(field, nullptr);
    // The template gives "Ada Lovelace" with a characterLimit of 3, so the field keeps the first
    // three characters.
    EXPECT_EQ(field->text(), "Ada");
    ASSERT_EQ(field->textComponent(),
              crate->transform()->Find("Name/Label")->gameObject()->GetComponent<vanto::ui::Text>());
    // Label has no text of its own in the template, so the "Ada" it shows comes from the field.
    EXPECT_EQ(field->textComponent()->text(), "Ada");
    EXPECT_EQ(field->placeholder(),
              crate->transform()->Find("Name/Hint")->gameObject()->GetComponent<vanto::ui::Text>());
}

}  // namespace
