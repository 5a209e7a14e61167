#include "zelua/i18n/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/i18n/LanguageText.h"

namespace zelua::i18n {

void BindLanguageText(vanto::script::Registry& reg) {
    using namespace LanguageUtil;
    reg.Class<LanguageText, vanto::Behaviour>("LanguageUtil.LanguageText")
        .Field("nKey", &LanguageText::nKey)
        .Method("Localize", &LanguageText::Localize)
        .Method("CheckHasLocalize", &LanguageText::CheckHasLocalize);
    vanto::scriptengine::AddComponentFactory<LanguageText>();
    // Templates name it too; they are built by the same program that binds the scripts.
    LanguageText::RegisterTemplateFactory();
}

}  // namespace zelua::i18n
