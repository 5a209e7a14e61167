#include "zelua/i18n/ClassBindings.h"

#include <map>

#include "vanto/script/Bind.h"
#include "zelua/i18n/LanguageManager.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::i18n {

using vanto::script::Self;

void BindLanguageManager(vanto::script::Registry& reg) {
    using namespace LanguageUtil;
    using Info = std::shared_ptr<LanguageInfo>;
    // Rows cross as copies: a script that keeps one cannot be left holding a row of a replaced table.
    auto m = reg.Class<LanguageManager>("LanguageUtil.LanguageManager");
    zelua::singleton::BindSingleton(m)
        .StaticProperty("tJson",
                        [] {
                            std::map<int32_t, Info> out;
                            for (const auto& [k, v] : LanguageManager::tJson)
                                out.emplace(k, std::make_shared<LanguageInfo>(v));
                            return out;
                        })
        .StaticProperty("sLanguagePath", [] { return LanguageManager::sLanguagePath; })
        .StaticField("OnLocalize", &LanguageManager::OnLocalize)
        .Field("bInitJson", &LanguageManager::bInitJson)
        // No text is a file that does not parse: the load ends silently and the table stays.
        .Method("InitJson",
                [](Self<LanguageManager> m, const std::optional<std::string>& json) {
                    m->InitJson(json.value_or(""));
                },
                {"sJson"})
        .StaticFunction("GetData",
                        [](int32_t id) -> Info {
                            const LanguageInfo* row = LanguageManager::GetData(id);
                            return row ? std::make_shared<LanguageInfo>(*row) : nullptr;
                        },
                        {"nId"})
        .Method("InitEditor", &LanguageManager::InitEditor);
}

}  // namespace zelua::i18n
