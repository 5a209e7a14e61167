#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::i18n {

void BindLanguagePlayerPrefs(vanto::script::Registry& reg);
void BindLanguageInfo(vanto::script::Registry& reg);
void BindLanguageManager(vanto::script::Registry& reg);
void BindLanguageData(vanto::script::Registry& reg);
void BindLanguageText(vanto::script::Registry& reg);

}  // namespace zelua::i18n
