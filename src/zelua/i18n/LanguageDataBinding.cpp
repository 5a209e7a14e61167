/*
 * Lets scripts look up a key's text through LanguageUtil.LanguageData.Get, bound directly to the
 * native function.
 */
#include "zelua/i18n/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/i18n/LanguageManager.h"

namespace zelua::i18n {

void BindLanguageData(vanto::script::Registry& reg) {
    using namespace LanguageUtil;
    reg.Class<LanguageData>("LanguageUtil.LanguageData").StaticFunction("Get", &LanguageData::Get, {"nId"});
}

}  // namespace zelua::i18n
