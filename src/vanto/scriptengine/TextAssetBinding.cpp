// Assets are engine objects shared with their bundle; a script that keeps one is one of its holders.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/Asset.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindTextAsset(Registry& reg) {
    reg.Class<TextAsset, Asset>("VantoEngine.TextAsset")
        .Property("text", &TextAsset::text)
        .Property("bytes", [](Self<const TextAsset> t) { return t->bytes(); });
}

}  // namespace vanto::scriptengine
