/*
 * Gives scripts the nested scroll view: its two flags as plain fields, its parent as a property,
 * and the three drag handlers as methods, so a script can pass a drag event on to the view itself.
 * Each handler passes its argument through Required to get the event the C++ method takes.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/ScrollRect.h"
#include "zelua/ui/PointerEventArg.h"
#include "zelua/ui/VHScrollRect.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;

void BindVHScrollRect(vanto::script::Registry& reg) {
    using namespace App::UI;
    // Assigning parentScroll runs InitScroll, the same path as the method of that name; a bare
    // write to the member would leave the private parentHandle_ as it was.
    reg.Class<VHScrollRect, vanto::ui::ScrollRect>("App.UI.VHScrollRect")
        .Property(
            "parentScroll", [](Self<const VHScrollRect> s) { return s->parentScroll; },
            [](Self<VHScrollRect> s, vanto::ui::ScrollRect* p) { s->InitScroll(p); })
        .Field("isVertical", &VHScrollRect::isVertical)
        .Field("isSelf", &VHScrollRect::isSelf)
        .StaticFunction("GetScroll", &VHScrollRect::GetScroll, {"transform"})
        .Method("InitScroll", &VHScrollRect::InitScroll, {"parent"})
        .Method("OnBeginDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnBeginDrag(Required(e)); },
                {"eventData"})
        .Method("OnDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnDrag(Required(e)); }, {"eventData"})
        .Method("OnEndDrag", [](Self<VHScrollRect> s, PointerEvent e) { s->OnEndDrag(Required(e)); },
                {"eventData"});
    AddComponentFactory<VHScrollRect>();
}

}  // namespace zelua::ui
