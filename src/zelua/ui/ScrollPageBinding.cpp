/*
 * Exposes the pager component to scripts: its settings and running state as plain fields, its
 * paging calls as methods, and its page-change event through a proxy. Scripts read and write the
 * very members the component works with, so a write during a drag or a glide takes effect on the
 * live state. The drag handlers are bound too, so a script can pass on a drag event it received
 * itself.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "zelua/ui/PointerEventArg.h"
#include "zelua/ui/ScrollPage.h"

namespace zelua::ui {

using vanto::script::Self;
using vanto::scriptengine::AddComponentFactory;
using vanto::scriptengine::BindUIEvent;
using vanto::scriptengine::ProxyOf;

void BindScrollPage(vanto::script::Registry& reg) {
    using namespace App::UI;
    BindUIEvent<ScrollPage, int>(reg, "App.UI.ScrollPage.PageChangedEvent");
    // The return type is written out because a plain lambda would deduce a value, not a reference,
    // and listeners have to land on the component's own event.
    std::function<vanto::ui::UIEvent<int>&(ScrollPage&)> changed =
        [](ScrollPage& p) -> vanto::ui::UIEvent<int>& { return p.OnPageChanged; };
    // rect has a getter and no setter, so scripts can use the scroll view but not replace the
    // pointer.
    reg.Class<ScrollPage, vanto::Behaviour>("App.UI.ScrollPage")
        .Property("rect", [](Self<const ScrollPage> p) { return p->rect; })
        .Field("targethorizontal", &ScrollPage::targethorizontal)
        .Field("isDrag", &ScrollPage::isDrag)
        .Field("posList", &ScrollPage::posList)
        .Field("currentPageIndex", &ScrollPage::currentPageIndex)
        .Property("OnPageChanged", [changed](Self<ScrollPage> p) { return ProxyOf(p.p, changed); })
        .Field("stopMove", &ScrollPage::stopMove)
        .Field("smooting", &ScrollPage::smooting)
        .Field("sensitivity", &ScrollPage::sensitivity)
        .Field("startTime", &ScrollPage::startTime)
        .Field("startDragHorizontal", &ScrollPage::startDragHorizontal)
        .StaticFunction("GetScrollPage", &ScrollPage::GetScrollPage, {"transform"})
        .Method("Init", &ScrollPage::Init, {"nNewSmooting", "nNewSensitivity"})
        .Method("PageTo", &ScrollPage::PageTo, {"index"})
        .Method("SetPageIndex", &ScrollPage::SetPageIndex, {"index"})
        .Method("OnBeginDrag", [](Self<ScrollPage> p, PointerEvent e) { p->OnBeginDrag(Required(e)); },
                {"eventData"})
        .Method("OnEndDrag", [](Self<ScrollPage> p, PointerEvent e) { p->OnEndDrag(Required(e)); },
                {"eventData"});
    AddComponentFactory<ScrollPage>();
}

}  // namespace zelua::ui
