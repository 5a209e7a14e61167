/*
 * Lets scripts obtain an object's listener through Get and assign their handlers to its six
 * callback slots. The C++ event handlers that call those slots are not bound.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/EventTriggerListener.h"

namespace zelua::ui {

using vanto::scriptengine::AddComponentFactory;

void BindEventTriggerListener(vanto::script::Registry& reg) {
    using L = EventTriggerSystem::EventTriggerListener;
    // Assigning a slot replaces the handler it held.
    reg.Class<L, vanto::Behaviour>("EventTriggerSystem.EventTriggerListener")
        .StaticFunction("Get", &L::Get, {"go"})
        .Field("onClick", &L::onClick)
        .Field("onDown", &L::onDown)
        .Field("onUp", &L::onUp)
        .Field("onBeginDrag", &L::onBeginDrag)
        .Field("onDrag", &L::onDrag)
        .Field("onEndDrag", &L::onEndDrag);
    AddComponentFactory<L>();
}

}  // namespace zelua::ui
