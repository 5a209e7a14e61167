/*
 * Shows scripts the inverted hit test and the rectangle it uses, so both can be queried without a
 * pointer event.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/MaskHole.h"

namespace zelua::ui {

using vanto::scriptengine::AddComponentFactory;

void BindMaskHole(vanto::script::Registry& reg) {
    reg.Class<MaskHole, vanto::Behaviour>("MaskHole")
        .Method("IsHitAt", &MaskHole::IsHitAt, {"screenPoint"})
        .Method("ScreenRect", &MaskHole::ScreenRect);
    AddComponentFactory<MaskHole>();
}

}  // namespace zelua::ui
