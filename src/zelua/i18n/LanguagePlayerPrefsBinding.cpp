// The chosen language and the language enumeration.
#include "zelua/i18n/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/i18n/LanguageManager.h"

namespace zelua::i18n {

// Registers the enumeration together with the class whose static field has that type. The field is
// bound by its address, so scripts and C++ code share one variable and no second copy needs
// updating.
void BindLanguagePlayerPrefs(vanto::script::Registry& reg) {
    using namespace LanguageUtil;
    reg.Enum<LanguageType>("LanguageUtil.LanguageType")
        .Value("Default", LanguageType::Default)
        .Value("CN", LanguageType::CN)
        .Value("TCN", LanguageType::TCN)
        .Value("EN", LanguageType::EN)
        .Value("RUSSIAN", LanguageType::RUSSIAN);
    reg.Class<LanguagePlayerPrefs>("LanguageUtil.LanguagePlayerPrefs")
        .StaticField("Language", &LanguagePlayerPrefs::Language);
}

}  // namespace zelua::i18n
