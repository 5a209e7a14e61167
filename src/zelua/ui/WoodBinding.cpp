// The screw puzzle's board; layer masks cross as their integer value.
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/Wood.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

void BindWood(vanto::script::Registry& reg) {
    reg.Class<Wood, vanto::Behaviour>("Wood")
        .Property(
            "m_Layer", [](Self<const Wood> w) { return w->m_Layer.value; },
            [](Self<Wood> w, int v) { w->m_Layer = vanto::LayerMask(v); })
        .Method("CreateNail", &Wood::CreateNail, {"transform"});
    AddComponentFactory<Wood>();
    Wood::RegisterTemplateFactory();
}

}  // namespace zelua::ui
