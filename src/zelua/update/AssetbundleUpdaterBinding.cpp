// The updater screen's operations; the update flow itself is not driven from scripts.
#include "zelua/update/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/update/AssetbundleUpdater.h"

namespace zelua::update {

using vanto::script::Self;

// Registers the updater component for scripts, with its methods forwarding to the object that
// screen() returns; the lambdas capture nothing, so the binding keeps no state of its own.
// GetLanguageText alone takes a const Self and hands a value back, while the others only act on
// the screen.
void BindAssetbundleUpdater(vanto::script::Registry& reg) {
    // The quoted strings are the names scripts see, so renaming a C++ method must leave them as
    // they are. The names in braces follow the order of the lambda's parameters after Self.
    reg.Class<AssetbundleUpdater, vanto::Behaviour>("AssetbundleUpdater")
        .Method("SetRootActive",
                [](Self<AssetbundleUpdater> u, bool bActive) { u->screen().SetRootActive(bActive); },
                {"bActive"})
        .Method("SetVersionNumber",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetVersionNumber(s); },
                {"sVersionNumber"})
        .Method("SetUpdateTip",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetUpdateTip(s); },
                {"sTip"})
        .Method("SetUpdateNum",
                [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetUpdateNum(s); },
                {"sNum"})
        .Method("SetSliderNormalizedValue",
                [](Self<AssetbundleUpdater> u, float v) { u->screen().SetSliderNormalizedValue(v); },
                {"nValue"})
        .Method("SetTip2", [](Self<AssetbundleUpdater> u, const std::string& s) { u->screen().SetTip2(s); },
                {"sVer"})
        .Method("GetLanguageText",
                [](Self<const AssetbundleUpdater> u, int id) { return u->screen().GetLanguageText(id); },
                {"nId"})
        .Method("SetImage", [](Self<AssetbundleUpdater> u) { u->screen().SetImage(); })
        .Method("onAIHelp", [](Self<AssetbundleUpdater> u) { u->screen().onAIHelp(); });
}

}  // namespace zelua::update
