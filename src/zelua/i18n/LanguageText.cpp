/*
 * Writes the current language's text for nKey into the UI text on the same object and compares
 * before and after to report a change.
 */
#include "zelua/i18n/LanguageText.h"

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Graphic.h"
#include "zelua/i18n/LanguageManager.h"

namespace LanguageUtil {

void LanguageText::Localize() { CheckHasLocalize(); }

bool LanguageText::CheckHasLocalize() {
    if (nKey == 0) return false;
    auto* text = GetComponent<vanto::ui::Text>();
    if (!text) return false;
    std::string before = text->text();
    // A nonzero key without a row yields "", which blanks the text.
    text->set_text(LanguageData::Get(nKey));
    return text->text() != before;
}

void LanguageText::RegisterTemplateFactory() {
    vanto::ComponentRegistry::Register(
        "LanguageText", [](vanto::GameObject& go, const vanto::TemplateFields& f, const vanto::TemplateContext&) {
            go.AddComponent<LanguageText>()->nKey = f.GetInt("nKey", 0);
        });
}

}  // namespace LanguageUtil
