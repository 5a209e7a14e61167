#include "zelua/config/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/config/PathTools.h"

namespace zelua::config {

void BindPathTools(vanto::script::Registry& reg) {
    using App::UI::PathTools;
    reg.Class<PathTools>("App.UI.PathTools")
        .StaticProperty(
            "sufTypes",
            [] { return std::vector<std::string>(PathTools::sufTypes.begin(), PathTools::sufTypes.end()); })
        .StaticField("platName", &PathTools::platName)
        .StaticProperty("dataPath", &PathTools::dataPath)
        .StaticProperty("persistentPath", &PathTools::persistentPath)
        .StaticProperty("StreamPath", &PathTools::StreamPath)
        .StaticFunction("GetSuffix", [](const std::string& u) { return PathTools::GetSuffix(u); }, {"url"})
        .StaticFunction("GetFileName", [](const std::string& u) { return PathTools::GetFileName(u); },
                        {"url"})
        .StaticFunction("GetSavePath",
                        [](const std::string& u, const std::optional<std::string>& v) {
                            return PathTools::GetSavePath(u, v);
                        },
                        {"url", "sVersion"})
        .StaticFunction("GetLoadPath", [](const std::string& u) { return PathTools::GetLoadPath(u); },
                        {"url"})
        .StaticFunction("GetDownPath", [](const std::string& p) { return PathTools::GetDownPath(p); },
                        {"path"})
        .StaticFunction("SafeClearDir", [](const std::string& p) { return PathTools::SafeClearDir(p); },
                        {"sPath"})
        .StaticFunction("CreatePath", [](const std::string& p) { PathTools::CreatePath(p); }, {"path"})
        .StaticFunction("GetAssetOutPath", &PathTools::GetAssetOutPath, {"target"});
}

}  // namespace zelua::config
