// Update classes for scripts: the manifest comparison, the notice dialog and the updater screen.
#include "zelua/update/Bindings.h"

#include "zelua/update/ClassBindings.h"

namespace zelua::update {

void RegisterBindings(vanto::script::Registry& reg) {
    BindManifest(reg);
    BindNoticeTip(reg);
    BindAssetbundleUpdater(reg);
}

}  // namespace zelua::update
