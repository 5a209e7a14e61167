// Language tables for scripts.
#include "zelua/i18n/Bindings.h"

#include "zelua/i18n/ClassBindings.h"

namespace zelua::i18n {

// One call registers every language class, as the same registry passes through each binder in
// turn.
void RegisterBindings(vanto::script::Registry& reg) {
    BindLanguagePlayerPrefs(reg);
    BindLanguageInfo(reg);
    BindLanguageManager(reg);
    BindLanguageData(reg);
    BindLanguageText(reg);
}

}  // namespace zelua::i18n
